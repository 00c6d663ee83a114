// Throughput of the filter core on wanted lists of 1 MiB and 64 MiB of
// UTF-16, next to what the machine gives for the same bytes: memchr reading
// them once, memcpy into a fresh buffer reading and writing them once, and a
// plain loop looking at one character at a time.
#include "core/filter_builder.h"
#include "malloc_counter.h"
#include "core/module1.h"
#include "core/text_scan.h"
#include "wanted_list.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <map>
#include <memory>
#include <utility>

namespace {

const QString &rawList(qsizetype Bytes)
{
    static std::map<qsizetype, QString> lists;
    auto &list = lists[Bytes];
    if (list.isEmpty())
        list = makeWantedList(Bytes / qsizetype(sizeof(char16_t)));
    return list;
}

// What Generate scans: the list after Paste lower-cased it.
const QString &pastedList(qsizetype Bytes)
{
    static std::map<qsizetype, QString> lists;
    auto &list = lists[Bytes];
    if (list.isEmpty()) {
        Module1 buffer;
        buffer.AppendPastedText(rawList(Bytes));
        list = buffer.GetPastedText();
    }
    return list;
}

class CountingSink : public FilterSink
{
public:
    qint64 located = 0;
    qint64 finished = 0;
    qint64 capacity = 0;
    void FilesLocated(qint32 Count, QStringView Last) override { located += Last.size() > 0 ? Count : 0; }
    void FilterFinished(qint16, const QString &Filter) override { finished += Filter.size() > 0; }
    void CapacityExceeded() override { ++capacity; }
};

void setBytes(benchmark::State &State, qsizetype Bytes)
{
    State.SetBytesProcessed(State.iterations() * Bytes);
}

void Memchr(benchmark::State &State)
{
    const qsizetype bytes = State.range(0);
    const auto *data = reinterpret_cast<const char *>(pastedList(bytes).constData());
    for (auto _ : State) {
        // 0xFF occurs in no byte of an ASCII list.
        benchmark::DoNotOptimize(std::memchr(data, 0xFF, size_t(bytes)));
    }
    setBytes(State, bytes);
}

void Memcpy(benchmark::State &State)
{
    const qsizetype bytes = State.range(0);
    const auto *data = reinterpret_cast<const char *>(rawList(bytes).constData());
    for (auto _ : State) {
        std::unique_ptr<char[]> fresh(new char[size_t(bytes)]);
        std::memcpy(fresh.get(), data, size_t(bytes));
        benchmark::DoNotOptimize(fresh.get());
        benchmark::ClobberMemory();
    }
    setBytes(State, bytes);
}

void CharByCharScan(benchmark::State &State)
{
    const qsizetype bytes = State.range(0);
    const QString &text = pastedList(bytes);
    for (auto _ : State) {
        qint64 names = 0;
        TextScan::forEachNameScalar(reinterpret_cast<const char16_t *>(text.constData()), text.size(),
                                    [&](qsizetype, qsizetype) { ++names; });
        benchmark::DoNotOptimize(names);
    }
    setBytes(State, bytes);
}

// The name scan alone, without a sink or a pending filter.
void NameScan(benchmark::State &State)
{
    const qsizetype bytes = State.range(0);
    const QString &text = pastedList(bytes);
    for (auto _ : State) {
        qint64 names = 0;
        TextScan::forEachName(reinterpret_cast<const char16_t *>(text.constData()), text.size(),
                              [&](qsizetype Start, qsizetype End) { names += End - Start; });
        benchmark::DoNotOptimize(names);
    }
    setBytes(State, bytes);
}

void AppendPastedText(benchmark::State &State)
{
    const qsizetype bytes = State.range(0);
    const QString &text = rawList(bytes);
    Module1 buffer;
    for (auto _ : State) {
        buffer.ClearPastedText();
        buffer.AppendPastedText(text);
        benchmark::ClobberMemory();
    }
    setBytes(State, bytes);
}

void BuildFilters(benchmark::State &State)
{
    const qsizetype bytes = State.range(0);
    const QString &text = pastedList(bytes);
    CountingSink sink;
    qint32 located = 0;
    for (auto _ : State)
        benchmark::DoNotOptimize(located = ::BuildFilters(text, sink));
    setBytes(State, bytes);
    State.counters["located"] = double(located);
    State.counters["filters"] = double(sink.finished) / double(State.iterations());
}

// Names of one length, one a line, the worst case for the pending filter:
// each one that finishes a filter is nearly as long as the filter itself.
const QString &longNameList(qsizetype Bytes, qsizetype NameLength)
{
    static std::map<std::pair<qsizetype, qsizetype>, QString> lists;
    auto &list = lists[{Bytes, NameLength}];
    if (list.isEmpty()) {
        QString line(NameLength - 4, u'n');
        line.append(QStringView(u".jpg\n"));
        while (list.size() < Bytes / qsizetype(sizeof(char16_t)))
            list += line;
    }
    return list;
}

// Everything BuildFilters allocates for itself, at its highest. Second
// argument: 0 for the wanted list, else the length of every name.
void BuildFiltersPeakMemory(benchmark::State &State)
{
    const qsizetype bytes = State.range(0);
    const qsizetype nameLength = State.range(1);
    const QString &text = nameLength ? longNameList(bytes, nameLength) : pastedList(bytes);
    std::int64_t worst = 0;
    for (auto _ : State) {
        CountingSink sink;
        const std::int64_t before = MallocCounter::liveBytes();
        MallocCounter::resetPeak();
        benchmark::DoNotOptimize(::BuildFilters(text, sink));
        worst = std::max(worst, MallocCounter::peakBytes() - before);
    }
    State.SetBytesProcessed(State.iterations() * text.size() * qsizetype(sizeof(char16_t)));
    State.counters["peak_extra_KiB"] = double(worst) / 1024.0;
}

constexpr qsizetype MiB = 1024 * 1024;

} // namespace

BENCHMARK(Memchr)->Arg(MiB)->Arg(64 * MiB)->Unit(benchmark::kMicrosecond);
BENCHMARK(Memcpy)->Arg(MiB)->Arg(64 * MiB)->Unit(benchmark::kMicrosecond);
BENCHMARK(CharByCharScan)->Arg(MiB)->Arg(64 * MiB)->Unit(benchmark::kMicrosecond);
BENCHMARK(NameScan)->Arg(MiB)->Arg(64 * MiB)->Unit(benchmark::kMicrosecond);
BENCHMARK(AppendPastedText)->Arg(MiB)->Arg(64 * MiB)->Unit(benchmark::kMicrosecond);
BENCHMARK(BuildFilters)->Arg(MiB)->Arg(64 * MiB)->Unit(benchmark::kMicrosecond);
BENCHMARK(BuildFiltersPeakMemory)
    ->Args({MiB, 0})
    ->Args({64 * MiB, 0})
    ->Args({64 * MiB, 31000})
    ->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
