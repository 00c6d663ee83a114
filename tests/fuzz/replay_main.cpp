// Runs the fuzz target over every file in the folders given, as libFuzzer
// would run one input: the seed corpus and every crash input ever found
// replay as an ordinary test in every build. A broken promise aborts.
//
//   tst_fuzz_filter_core DIR...          replays every file in each DIR
//   tst_fuzz_filter_core --seeds DIR     writes the seed corpus into DIR
//
// tst_fuzz_filter_core_small does the same against the small-limit core.
#include "fuzz_input.h"

#include <QDir>
#include <QFile>
#include <QString>

#include <cstdint>
#include <cstdio>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *Data, std::size_t Size);
int WriteSeeds(const QString &Dir);

int main(int argc, char *argv[])
{
    if (argc == 3 && std::strcmp(argv[1], "--seeds") == 0)
        return WriteSeeds(QString::fromLocal8Bit(argv[2]));
    int inputs = 0;
    for (int i = 1; i < argc; ++i) {
        const QDir dir(QString::fromLocal8Bit(argv[i]));
        for (const QString &name : dir.entryList(QDir::Files, QDir::Name)) {
            QFile file(dir.filePath(name));
            if (!file.open(QIODevice::ReadOnly)) {
                std::fprintf(stderr, "cannot read %s\n", qPrintable(file.fileName()));
                return 2;
            }
            const QByteArray bytes = file.readAll();
            std::printf("%s (%lld bytes): ", qPrintable(file.fileName()), qlonglong(bytes.size()));
            std::fflush(stdout);
            Stats = {};
            LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t *>(bytes.constData()),
                                   std::size_t(bytes.size()));
            std::printf("%ld builds, %ld names, %ld filters, %ld capacity, %ld sink actions\n", Stats.builds,
                        Stats.located, Stats.filters, Stats.capacity, Stats.actions);
            ++inputs;
        }
    }
    std::printf("%d inputs replayed\n", inputs);
    return inputs > 0 ? 0 : 1;
}
