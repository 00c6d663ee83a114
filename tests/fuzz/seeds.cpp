// The seed corpus: one input per edge case of the buffer and the builder,
// sized for the limit the build has. The files in seeds/ are the output of
// `tst_fuzz_filter_core --seeds DIR`, those in seeds-small/ that of
// `tst_fuzz_filter_core_small --seeds DIR`.
#include "fuzz_input.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>

using FuzzInput::Writer;
using namespace FuzzInput;
using namespace std::literals;

namespace {

// Names of five eighths of the limit: two fill a filter, each alone does not.
constexpr int L = int(FilterModel::Limit);
constexpr int Half = L * 5 / 8;

std::string sized(const char *Case, int Units)
{
    return Case + std::to_string(Units);
}

std::vector<std::pair<std::string, Writer>> seeds()
{
    std::vector<std::pair<std::string, Writer>> s;
    const auto add = [&s](std::string Name, Writer W) { s.emplace_back(std::move(Name), std::move(W)); };

    add("empty", Writer());
    add("example", Writer().appendLatin1("a.jpg b.jpg\nx.png d.jpg\r\n"));
    add("no-names", Writer().appendLatin1("cat.gif dog.png "));
    add("last-name-bare", Writer().appendLatin1("a.jpg b.jpg"));
    add("lone-name-bare", Writer().appendLatin1("a.jpg"));
    add("crlf", Writer().appendLatin1("a.jpg\r\nb.jpg\r\n"));
    add("upper-case", Writer().appendLatin1("Holiday 01.JPG a.Jpg "));
    add("look-alikes",
        Writer().appendLatin1(
            ".jpg a.jpg.jpg a.jpeg a.jpg2 [a].jpg (a.jpg) a.jpg, a\tb.jpg my photo.jpg jpg "));
    add("appends-run-together", Writer().appendLatin1("a.jpg").appendLatin1("b.jpg "));
    add("empty-append", Writer().appendLatin1("").appendLatin1("a.jpg "));
    // Lone surrogates, NUL, a pair, letters whose lower case is ASCII.
    add("units",
        Writer().units(u"\xD800.JPG \0x.jpg\r\u0130.JPG\n\xDC00 \u00C9\u0391.JPG "
                       u"\xD83D\xDE00.jpg \uFF47.jpg \u212A.jpg\t "sv));
    add(sized("view-", L), Writer().appendNames(1, L - 1, 'v', 8).appendLatin1("Q"));
    add(sized("view-", L + 1), Writer().appendNames(1, L - 1, 'v', 8).appendLatin1("QR"));
    add("view-two-appends", Writer().appendNames(1, Half, 'a').appendNames(1, Half, 'b'));
    // "Subject: " and a name of L - 9 units: exactly the limit, not finished yet.
    add(sized("filter-", L), Writer().appendNames(1, L - 9).appendNames(3, 5, 'y'));
    add(sized("filter-", L + 1), Writer().appendNames(1, L - 8).appendNames(3, 5, 'y'));
    add("one-huge-name", Writer().appendNames(1, L * 5 / 4).appendNames(2, 6, 'z'));
    // Slot 1 is not kept by the sink: its buffer, grown past twice a
    // filter's room, is dropped rather than reused.
    add("huge-name-unkept",
        Writer().appendNames(1, L).appendNames(1, 4 + L * 5 / 4, 'h', 32 | 2).appendNames(3, Half));
    add("out-of-memory",
        Writer()
            .appendLatin1("a.jpg ")
            .appendNames(3, 9, 'm', 128)
            .appendLatin1("b.jpg ")
            .onReport(0, ActAppendNames)
            .nameOperands(2, 20, 'o', 128 | 2));
    add("five-filters", Writer().appendNames(5, L));
    add("five-filters-and-bare", Writer().appendNames(5, L).appendLatin1("tail.jpg"));
    add("slot-4-after-scan", Writer().appendNames(4, L).appendLatin1("a.jpg "));
    add("saturated", Writer().appendNames(14, Half, 'x', 2));
    // Past five filters a pending filter of exactly the limit is not full yet.
    add(sized("tail-", L),
        Writer().appendNames(5, L).appendNames(1, L - 9, 't').appendLatin1("a.jpg b.jpg "));
    add("many-small", Writer().appendNames(4096, std::max(5, L / 800), 'm', 6));
    add("clear-between-builds",
        Writer().appendNames(7, Half).op(Build).op(Clear).appendLatin1("a.jpg b.jpg "));
    add("rebuild-starts-at-slot-0", Writer().appendNames(3, Half).op(Build).op(Build));
    add("sink-clears", Writer().appendNames(20, Half / 2).onReport(0, ActClear).onReport(3, ActClear));
    add("sink-appends",
        Writer().appendLatin1("a.jpg b.jpg c.jpg ").onReport(1, ActAppendLatin1).latin1("NEW.JPG "));
    add("sink-appends-names",
        Writer().appendNames(6, Half).onReport(2, ActAppendNames).nameOperands(9, L * 15 / 32, 'n', 0));
    add("sink-nested-build",
        Writer()
            .appendNames(12, Half)
            .onReport(4, ActNestedBuild)
            .onReport(5, ActClear)
            .onReport(6, ActNestedBuild));
    add("sink-acts-when-full",
        Writer()
            .appendNames(14, Half)
            .onReport(10, ActClear)
            .onReport(11, ActNestedBuild)
            .onReport(12, ActAppendLatin1)
            .latin1("late.jpg "));
    return s;
}

} // namespace

int WriteSeeds(const QString &Dir)
{
    QDir().mkpath(Dir);
    for (const auto &[name, writer] : seeds()) {
        QFile file(QDir(Dir).filePath(QString::fromStdString(name)));
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
            || file.write(writer.bytes.data(), qint64(writer.bytes.size())) != qint64(writer.bytes.size())) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(file.fileName()));
            return 2;
        }
    }
    return 0;
}
