#include "filter_builder.h"

namespace {

bool isSeparator(QChar c)
{
    const char16_t u = c.unicode();
    return u == u' ' || u == u'\n' || u == u'\r';
}

} // namespace

qint32 BuildFilters(QString Text, FilterSink &Sink)
{
    const QString text = std::move(Text);
    const qsizetype end = text.size();

    QString pending = FilterPrefix.toString();
    bool firstName = true;
    qint16 nextSlot = 0;
    qint32 located = 0;

    qsizetype tokenStart = 0;
    for (qsizetype p = 0; p < end; ++p) {
        if (!isSeparator(text.at(p)))
            continue;
        const QStringView token = QStringView(text).sliced(tokenStart, p - tokenStart);
        tokenStart = p + 1;
        if (!token.endsWith(NameSuffix))
            continue;

        Sink.FileLocated(token);
        ++located;
        if (!firstName)
            pending.append(FilterJoiner);
        pending.append(token);
        firstName = false;
        if (pending.size() > FilterLimit) {
            if (nextSlot >= FilterSlots) {
                Sink.CapacityExceeded();
            } else {
                Sink.FilterFinished(nextSlot, pending);
                pending = FilterPrefix.toString();
                firstName = true;
                ++nextSlot;
            }
        }
    }

    if (nextSlot >= FilterSlots)
        Sink.CapacityExceeded();
    else if (!firstName)
        Sink.FilterFinished(nextSlot, pending);
    return located;
}
