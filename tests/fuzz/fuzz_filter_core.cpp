// Fuzz target for the filter core: the input becomes appends and clears on
// one Module1 and BuildFilters runs over it, with a sink that appends,
// clears or starts a nested BuildFilters from inside its reports. Every
// promise is checked against the plain model of filter_model.h and, for
// the reports, also one by one as properties of their own; the vector and
// scalar inner loops the CPU does not pick are held against the model too.
// A broken promise prints what differs and aborts.
#include "core/filter_builder.h"
#include "filter_model.h"
#include "fuzz_input.h"
#include "core/module1.h"
#include "core/text_scan.h"

#include <QStringList>

#include <cstdio>
#include <cstdlib>
#include <new>
#include <utility>
#include <vector>

using namespace Qt::StringLiterals;
using FilterModel::Report;

static_assert(FilterModel::Limit == FilterLimit && FilterModel::ViewLimit == Module1::PasteViewLimit,
              "the model is built with the core's limits");

// What the inputs reached, for the replay to print.
FuzzInput::FuzzStats Stats;

namespace {

QString describe(const Report &R);

// The reports of the call being checked, shown when a check fails.
const std::vector<Report> *Checking = nullptr;

[[noreturn]] void fail(const char *What, const QString &Detail = {})
{
    std::fprintf(stderr, "filter core promise broken: %s\n", What);
    if (!Detail.isEmpty())
        std::fprintf(stderr, "  %s\n", qPrintable(Detail.left(300)));
    if (Checking) {
        const std::size_t n = Checking->size();
        std::fprintf(stderr, "  the call's %zu reports, last ones:\n", n);
        for (std::size_t i = n > 12 ? n - 12 : 0; i < n; ++i)
            std::fprintf(stderr, "  %zu %s\n", i, qPrintable(describe((*Checking)[i])));
    }
    std::abort();
}

void check(bool Holds, const char *What)
{
    if (!Holds)
        fail(What);
}

// Detail() makes the text shown on failure; it runs only then.
template <typename Detail> void check(bool Holds, const char *What, Detail &&Describe)
{
    if (!Holds)
        fail(What, Describe());
}

QString describe(const Report &R)
{
    switch (R.kind) {
    case Report::Located:
        return u"FilesLocated(%1, last %2 units: %3)"_s.arg(R.count).arg(R.text.size()).arg(R.text.left(40));
    case Report::Finished:
        return u"FilterFinished(%1, %2 units)"_s.arg(R.slot).arg(R.text.size());
    case Report::Capacity:
        return u"CapacityExceeded"_s;
    }
    return {};
}

// A Module1 whose next append can be made to run out of memory, if it
// needs any: one that fits the room the buffer has takes none.
class FailingModule1 final : public Module1
{
public:
    bool failNext = false;
    bool asked = false;

protected:
    QString allocateBuffer(qsizetype Capacity) override
    {
        asked = true;
        if (std::exchange(failNext, false))
            throw std::bad_alloc();
        return Module1::allocateBuffer(Capacity);
    }
};

// The buffer and what it must hold.
struct Buffer
{
    FailingModule1 real;
    QString model; // the lower-cased appends since the last clear

    void append(const FuzzInput::Step &Append)
    {
        const QString text = Append.text.left(FuzzInput::MaxUnits - model.size());
        if (Append.outOfMemory && !text.isEmpty()) {
            real.failNext = true;
            real.asked = false;
            bool thrown = false;
            try {
                real.AppendPastedText(text);
            } catch (const std::bad_alloc &) {
                thrown = true;
            }
            real.failNext = false;
            check(thrown == real.asked, "an append that runs out of memory says so, and only then");
            if (thrown) {
                verify(); // and leaves the buffer as it was
                return;
            }
        } else {
            real.AppendPastedText(text);
        }
        const QString lower = FilterModel::lowered(text);
        model += lower;
        verify();
        checkLowerCasePaths(text, lower);
    }

    // The paths this CPU does not pick must agree as well.
    static void checkLowerCasePaths(const QString &Text, const QString &Lower)
    {
        const auto *in = reinterpret_cast<const char16_t *>(Text.constData());
        QString out(Text.size(), Qt::Uninitialized);
        auto *to = reinterpret_cast<char16_t *>(out.data());
        TextScan::lowerCaseScalar(in, to, Text.size());
        check(out == Lower, "the scalar lower-casing gives the model's text");
#if ZORVANE_HAVE_SSE2
        TextScan::lowerCaseSse2(in, to, Text.size());
        check(out == Lower, "the SSE2 lower-casing gives the model's text");
#endif
    }

    void clear()
    {
        real.ClearPastedText();
        model.clear();
        verify();
    }

    void verify() const
    {
        const QString text = real.GetPastedText();
        if (text != model) {
            qsizetype at = 0;
            while (at < text.size() && at < model.size() && text[at] == model[at])
                ++at;
            fail("the buffer holds the lower-cased appends since the last clear",
                 u"%1 units, model %2; first difference at %3: %4 against %5"_s.arg(text.size())
                     .arg(model.size())
                     .arg(at)
                     .arg(at < text.size() ? text[at].unicode() : -1)
                     .arg(at < model.size() ? model[at].unicode() : -1));
        }
        check(real.GetPastedView() == QStringView(model).left(FilterModel::ViewLimit),
              "the view is the buffer up to the view limit");
        check(real.IsPastedTruncated() == (model.size() > FilterModel::ViewLimit),
              "truncated exactly when longer than the view limit",
              [&] { return u"%1 units"_s.arg(model.size()); });
    }
};

bool isName(const QString &Name)
{
    if (!Name.endsWith(FilterModel::Suffix))
        return false;
    const auto *units = reinterpret_cast<const char16_t *>(Name.constData());
    for (qsizetype i = 0; i < Name.size(); ++i)
        if (FilterModel::isSeparator(units[i]))
            return false;
    return true;
}

// The promises about the reports of one call, each on its own.
void checkProperties(const std::vector<Report> &Got, qint32 Result)
{
    qint32 located = 0;
    int nextSlot = 0;
    qint32 run = 0; // names since the last finished filter
    int capacity = 0;
    for (std::size_t i = 0; i < Got.size(); ++i) {
        const Report &r = Got[i];
        const bool last = i + 1 == Got.size();
        const auto where = [&] { return u"report %1: "_s.arg(i) + describe(r); };
        switch (r.kind) {
        case Report::Located: {
            check(r.count >= 1 && r.count <= FilterModel::Block, "a located block tells of 1 to 16 names",
                  where);
            check(isName(r.text), "a located name ends in \".jpg\" and holds no space, LF or CR", where);
            // Only a finished filter, the capacity point or the end cut a block short.
            const bool cut = last || Got[i + 1].kind != Report::Located;
            check(r.count == FilterModel::Block || cut,
                  "a block of fewer than 16 names ends at a report of "
                  "another kind or at the end",
                  where);
            located += r.count;
            run += r.count;
            break;
        }
        case Report::Finished: {
            check(r.slot == nextSlot && nextSlot < FilterModel::Slots,
                  "slots come in order from 0, none left out, none past 4", where);
            ++nextSlot;
            check(r.text.startsWith(FilterModel::Prefix), "a filter begins \"Subject: \"", where);
            // Names hold no space, so the joiners count them.
            check(r.text.count(FilterModel::Joiner) + 1 == run, "a filter joins its run's located names",
                  where);
            check(i > 0 && Got[i - 1].kind == Report::Located && r.text.endsWith(Got[i - 1].text),
                  "a filter comes right after the block with its last name", where);
            const bool afterScan = last && r.text.size() <= FilterModel::Limit;
            if (!afterScan) {
                check(r.text.size() > FilterModel::Limit,
                      "a filter finished during the scan is longer than the limit", where);
                const qsizetype without = run == 1
                    ? FilterModel::Prefix.size()
                    : r.text.size() - FilterModel::Joiner.size() - Got[i - 1].text.size();
                check(without <= FilterModel::Limit,
                      "without its last name a filter finished during the scan is at most the limit", where);
            }
            run = 0;
            break;
        }
        case Report::Capacity:
            ++capacity;
            check(capacity == 1, "CapacityExceeded comes once at most", where);
            check(nextSlot == FilterModel::Slots, "CapacityExceeded only once all slots are used", where);
            check(last || (i > 0 && Got[i - 1].kind == Report::Located),
                  "CapacityExceeded follows a name block, or ends the call", where);
            break;
        }
    }
    // Slot 4 may also be the filter finished after the scan, which uses up
    // no slot that a later name could have wanted.
    const bool closingFilter
        = !Got.empty() && Got.back().kind == Report::Finished && Got.back().text.size() <= FilterModel::Limit;
    check((nextSlot == FilterModel::Slots && !closingFilter) == (capacity == 1),
          "a call tells of the capacity point exactly when five filters were finished during the scan");
    check(Result == located, "the result is the number of names the located blocks tell of",
          [&] { return u"%1 against %2"_s.arg(Result).arg(located); });
}

class Run;

// Records every report, copying what it is lent, and does the queued
// actions after the report with their running number.
class CheckingSink final : public FilterSink
{
public:
    CheckingSink(Buffer &B, const std::vector<FuzzInput::Step> &A, int Depth)
        : buffer(B), actions(A), depth(Depth)
    { }

    std::vector<Report> got;
    std::vector<QString> kept; // the filters as the sink was handed them
    std::vector<QString> keptCopy; // deep copies, to see the kept ones stay

    void FilesLocated(qint32 Count, QStringView Last) override
    {
        got.push_back({Report::Located, -1, Last.toString(), Count});
        after();
    }
    void FilterFinished(qint16 Slot, const QString &Filter) override
    {
        const QString copy(Filter.constData(), Filter.size());
        got.push_back({Report::Finished, Slot, copy});
        // Keeping some and not others: the builder reuses its buffer only
        // when no one holds it.
        if (Slot % 2 == 0) {
            kept.push_back(Filter);
            keptCopy.push_back(copy);
        }
        after();
    }
    void CapacityExceeded() override
    {
        got.push_back({Report::Capacity, -1, {}});
        after();
    }

private:
    void after();

    Buffer &buffer;
    const std::vector<FuzzInput::Step> &actions;
    int depth;
};

// The name scans this CPU does not pick must find the model's names too.
void checkScanPaths(const QString &Text)
{
    QStringList names;
    for (const auto &[start, end] : FilterModel::nameSpans(Text))
        names.append(Text.mid(start, end - start));
    const auto *text = reinterpret_cast<const char16_t *>(Text.constData());
    const auto collect = [text](QStringList &Into) {
        return [text, &Into](qsizetype Start, qsizetype End) {
            Into.append(QStringView(text + Start, End - Start).toString());
        };
    };
    QStringList scalar;
    TextScan::forEachNameScalar(text, Text.size(), collect(scalar));
    check(scalar == names, "the scalar name scan finds the model's names");
#if ZORVANE_HAVE_SSE2
    QStringList sse2;
    TextScan::forEachNameSse2(text, Text.size(), collect(sse2));
    check(sse2 == names, "the SSE2 name scan finds the model's names");
#endif
}

void build(Buffer &B, const std::vector<FuzzInput::Step> &Actions, int Depth)
{
    const QString start = B.model;
    std::vector<Report> want;
    const qint32 wantResult = FilterModel::buildFilters(start, want);
    checkScanPaths(start);

    CheckingSink sink(B, Actions, Depth);
    const qint32 result = BuildFilters(B.real.GetPastedText(), sink);
    B.verify();

    ++Stats.builds;
    for (const Report &r : sink.got) {
        Stats.located += r.kind == Report::Located ? r.count : 0;
        Stats.filters += r.kind == Report::Finished;
        Stats.capacity += r.kind == Report::Capacity;
    }
    Checking = &sink.got;
    checkProperties(sink.got, result);
    for (std::size_t i = 0; i < sink.got.size() && i < want.size(); ++i)
        check(sink.got[i] == want[i], "the reports follow the text as it was at the start", [&] {
            return u"report %1: %2, model %3"_s.arg(i).arg(describe(sink.got[i]), describe(want[i]));
        });
    check(sink.got.size() == want.size(), "as many reports as the model gives",
          [&] { return u"%1 against %2"_s.arg(sink.got.size()).arg(want.size()); });
    check(result == wantResult, "the result is the model's");
    for (std::size_t i = 0; i < sink.kept.size(); ++i)
        check(sink.kept[i] == sink.keptCopy[i], "a filter the sink keeps stays as reported",
              [&] { return u"slot %1"_s.arg(i); });
    Checking = nullptr;
}

void CheckingSink::after()
{
    const int index = int(got.size()) - 1;
    for (const FuzzInput::Step &a : actions) {
        if (a.at != index)
            continue;
        switch (a.kind) {
        case FuzzInput::Step::Kind::Append:
            ++Stats.actions;
            buffer.append(a);
            break;
        case FuzzInput::Step::Kind::Clear:
            ++Stats.actions;
            buffer.clear();
            break;
        case FuzzInput::Step::Kind::NestedBuild:
            ++Stats.actions;
            if (depth == 0)
                build(buffer, {}, depth + 1);
            break;
        case FuzzInput::Step::Kind::Build:
            break;
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *Data, std::size_t Size)
{
    Buffer buffer;
    buffer.verify();
    std::vector<FuzzInput::Step> actions;
    for (const FuzzInput::Step &s : FuzzInput::decode(Data, Size)) {
        if (s.at >= 0) {
            actions.push_back(s);
            continue;
        }
        switch (s.kind) {
        case FuzzInput::Step::Kind::Append:
            buffer.append(s);
            break;
        case FuzzInput::Step::Kind::Clear:
            buffer.clear();
            break;
        case FuzzInput::Step::Kind::Build:
        case FuzzInput::Step::Kind::NestedBuild:
            build(buffer, actions, 0);
            actions.clear();
            break;
        }
    }
    return 0;
}
