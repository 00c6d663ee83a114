#include "core/filter_builder.h"

#include "core/text_scan.h"

#include <algorithm>

namespace {

// Room for a full filter and the name that takes it past the limit, so the
// usual scan allocates once. The margin shrinks with a small limit, so that
// short names there still reach the drop of a grown buffer.
constexpr qsizetype PendingCapacity = FilterLimit + std::min<qsizetype>(1024, FilterLimit / 4);

// The filter being filled, written straight into a QString kept at its full
// capacity; its size is cut to the filter only while a sink looks at it.
// Once the five slots are used its text can never be reported again, so
// from then on only its length is kept.
class PendingFilter
{
public:
    PendingFilter() { restart(); }

    void add(QStringView Name)
    {
        const qsizetype joiner = firstName ? 0 : FilterJoiner.size();
        const qsizetype grown = length + joiner + Name.size();
        if (keepText) {
            if (grown > room)
                grow(grown);
            std::copy_n(FilterJoiner.utf16(), joiner, out + length);
            std::copy_n(Name.utf16(), Name.size(), out + length + joiner);
        }
        length = grown;
        firstName = false;
    }

    bool isFull() const { return length > FilterLimit; }
    bool isEmpty() const { return firstName; }

    const QString &filter()
    {
        text.resize(length);
        room = length;
        return text;
    }

    void restart()
    {
        length = FilterPrefix.size();
        firstName = true;
        if (!keepText)
            return;
        // A sink that kept the finished filter shares this buffer, and a huge
        // name may have grown it: start a new one then.
        if (!text.isDetached() || text.capacity() > 2 * PendingCapacity) {
            text = QString();
            text.reserve(PendingCapacity);
        }
        open();
        std::copy_n(FilterPrefix.utf16(), FilterPrefix.size(), out);
    }

    void dropText()
    {
        keepText = false;
        text = QString();
        out = nullptr;
        room = 0;
    }

private:
    void grow(qsizetype Needed)
    {
        text.resize(length);
        text.reserve(std::max(Needed, PendingCapacity));
        open();
    }

    // Makes the whole capacity writable; the filter's units stay in place.
    void open()
    {
        text.resize(text.capacity());
        out = reinterpret_cast<char16_t *>(text.data());
        room = text.size();
    }

    QString text;
    char16_t *out = nullptr;
    qsizetype room = 0;
    qsizetype length = 0;
    bool firstName = true;
    bool keepText = true;
};

// What happens at each located name.
struct NameStep
{
    const char16_t *text;
    FilterSink *sink;
    PendingFilter *pending;
    qint32 located = 0;
    qint16 nextSlot = 0;
    // All slots used and the pending filter past the limit: from here on
    // names are only counted, and nothing needs to grow.
    bool saturated = false;
    // The names not reported yet, and the last of them.
    qint32 unreported = 0;
    qsizetype lastStart = 0;
    qsizetype lastEnd = 0;

    void operator()(qsizetype Start, qsizetype End)
    {
        ++located;
        ++unreported;
        lastStart = Start;
        lastEnd = End;
        if (!saturated)
            take(QStringView(text + Start, End - Start));
        if (unreported == FilterSink::LocatedBlock)
            report();
    }

    void report()
    {
        if (unreported == 0)
            return;
        const qint32 count = unreported;
        unreported = 0;
        sink->FilesLocated(count, QStringView(text + lastStart, lastEnd - lastStart));
    }

private:
    void take(QStringView Name)
    {
        pending->add(Name);
        if (!pending->isFull())
            return;
        report();
        if (nextSlot >= FilterSlots) {
            saturated = true;
            sink->CapacityExceeded();
            return;
        }
        sink->FilterFinished(nextSlot, pending->filter());
        ++nextSlot;
        if (nextSlot >= FilterSlots)
            pending->dropText();
        pending->restart();
    }
};

} // namespace

qint32 BuildFilters(QString Text, FilterSink &Sink)
{
    // Text is this call's own reference: the sink may clear or append to the
    // caller's buffer, and the scan goes on over what it had at the start.
    const char16_t *const text = reinterpret_cast<const char16_t *>(Text.constData());
    PendingFilter pending;
    NameStep done = TextScan::forEachName(text, Text.size(), NameStep{text, &Sink, &pending});

    done.report();
    if (done.nextSlot >= FilterSlots) {
        // A saturated scan reported it at the name that found no slot.
        if (!done.saturated)
            Sink.CapacityExceeded();
    } else if (!pending.isEmpty()) {
        Sink.FilterFinished(done.nextSlot, pending.filter());
    }
    return done.located;
}
