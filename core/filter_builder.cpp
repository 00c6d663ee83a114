#include "filter_builder.h"

#include "text_scan.h"

#include <algorithm>

namespace {

// Room for a full filter and the name that takes it past the limit, so the
// usual scan allocates once.
constexpr qsizetype PendingCapacity = FilterLimit + 1024;

// The filter being filled. Once the five slots are used its text can never
// be reported again, so from then on only its length is kept.
class PendingFilter
{
public:
    PendingFilter() { restart(); }

    void add(QStringView Name)
    {
        const qsizetype grown = length + (firstName ? 0 : FilterJoiner.size()) + Name.size();
        if (keepText) {
            if (grown > text.capacity() || !text.isDetached())
                text.reserve(std::max(grown, PendingCapacity));
            if (!firstName)
                text.append(FilterJoiner);
            text.append(Name);
        }
        length = grown;
        firstName = false;
    }

    bool isFull() const { return length > FilterLimit; }
    bool isEmpty() const { return firstName; }
    const QString &filter() const { return text; }

    void restart()
    {
        // A sink that kept the finished filter shares this buffer, and a huge
        // name may have grown it: start a new one then.
        if (keepText && text.isDetached() && text.capacity() <= 2 * PendingCapacity) {
            text.truncate(FilterPrefix.size());
        } else if (keepText) {
            text = QString();
            text.reserve(PendingCapacity);
            text.append(FilterPrefix);
        }
        length = FilterPrefix.size();
        firstName = true;
    }

    void dropText()
    {
        keepText = false;
        text = QString();
    }

private:
    QString text;
    qsizetype length = 0;
    bool firstName = true;
    bool keepText = true;
};

} // namespace

qint32 BuildFilters(QString Text, FilterSink &Sink)
{
    // Text is this call's own reference: the sink may clear or append to the
    // caller's buffer, and the scan goes on over what it had at the start.
    const char16_t *const text = reinterpret_cast<const char16_t *>(Text.constData());
    PendingFilter pending;
    qint16 nextSlot = 0;
    qint32 located = 0;

    TextScan::forEachName(text, Text.size(), [&](qsizetype Start, qsizetype End) {
        const QStringView name(text + Start, End - Start);
        Sink.FileLocated(name);
        ++located;
        // Past the limit with all slots used, nothing depends on the pending
        // filter growing any further.
        if (!pending.isFull())
            pending.add(name);
        if (!pending.isFull())
            return;
        if (nextSlot >= FilterSlots) {
            Sink.CapacityExceeded();
            return;
        }
        Sink.FilterFinished(nextSlot, pending.filter());
        ++nextSlot;
        if (nextSlot >= FilterSlots)
            pending.dropText();
        pending.restart();
    });

    if (nextSlot >= FilterSlots)
        Sink.CapacityExceeded();
    else if (!pending.isEmpty())
        Sink.FilterFinished(nextSlot, pending.filter());
    return located;
}
