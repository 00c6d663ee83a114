// The seed corpus: one input per edge case of the buffer and the builder,
// written by `tst_fuzz_filter_core --seeds DIR`; the files in seeds/ are
// its output.
#include "fuzz_input.h"

#include <QDir>
#include <QFile>

#include <cstdio>
#include <utility>

using FuzzInput::Writer;
using namespace FuzzInput;
using namespace std::literals;

namespace {

std::vector<std::pair<const char *, Writer>> seeds()
{
    std::vector<std::pair<const char *, Writer>> s;
    const auto add = [&s](const char *Name, Writer W) { s.emplace_back(Name, std::move(W)); };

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
    add("view-32000", Writer().appendNames(1, 31999, 'v', 8).appendLatin1("Q"));
    add("view-32001", Writer().appendNames(1, 31999, 'v', 8).appendLatin1("QR"));
    add("view-two-appends", Writer().appendNames(1, 20000, 'a').appendNames(1, 20000, 'b'));
    // "Subject: " and a name of 31991 units: exactly 32000, not finished yet.
    add("filter-32000", Writer().appendNames(1, 31991).appendNames(3, 5, 'y'));
    add("filter-32001", Writer().appendNames(1, 31992).appendNames(3, 5, 'y'));
    add("one-huge-name", Writer().appendNames(1, 40000).appendNames(2, 6, 'z'));
    // Slot 1 is not kept by the sink: its buffer, grown past twice a
    // filter's room, is dropped rather than reused.
    add("huge-name-unkept",
        Writer().appendNames(1, 32000).appendNames(1, 4 + 40000, 'h', 32 | 2).appendNames(3, 20000));
    add("out-of-memory",
        Writer()
            .appendLatin1("a.jpg ")
            .appendNames(3, 9, 'm', 128)
            .appendLatin1("b.jpg ")
            .onReport(0, ActAppendNames)
            .nameOperands(2, 20, 'o', 128 | 2));
    add("five-filters", Writer().appendNames(5, 32000));
    add("five-filters-and-bare", Writer().appendNames(5, 32000).appendLatin1("tail.jpg"));
    add("slot-4-after-scan", Writer().appendNames(4, 32000).appendLatin1("a.jpg "));
    add("saturated", Writer().appendNames(14, 20000, 'x', 2));
    add("many-small", Writer().appendNames(4096, 40, 'm', 6));
    add("clear-between-builds",
        Writer().appendNames(7, 20000).op(Build).op(Clear).appendLatin1("a.jpg b.jpg "));
    add("rebuild-starts-at-slot-0", Writer().appendNames(3, 20000).op(Build).op(Build));
    add("sink-clears", Writer().appendNames(20, 10000).onReport(0, ActClear).onReport(3, ActClear));
    add("sink-appends",
        Writer().appendLatin1("a.jpg b.jpg c.jpg ").onReport(1, ActAppendLatin1).latin1("NEW.JPG "));
    add("sink-appends-names",
        Writer().appendNames(6, 20000).onReport(2, ActAppendNames).nameOperands(9, 15000, 'n', 0));
    add("sink-nested-build",
        Writer()
            .appendNames(12, 20000)
            .onReport(4, ActNestedBuild)
            .onReport(5, ActClear)
            .onReport(6, ActNestedBuild));
    add("sink-acts-when-full",
        Writer()
            .appendNames(14, 20000)
            .onReport(11, ActClear)
            .onReport(12, ActNestedBuild)
            .onReport(13, ActAppendLatin1)
            .latin1("late.jpg "));
    return s;
}

} // namespace

int WriteSeeds(const QString &Dir)
{
    QDir().mkpath(Dir);
    for (const auto &[name, writer] : seeds()) {
        QFile file(QDir(Dir).filePath(QString::fromLatin1(name)));
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
            || file.write(writer.bytes.data(), qint64(writer.bytes.size())) != qint64(writer.bytes.size())) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(file.fileName()));
            return 2;
        }
    }
    return 0;
}
