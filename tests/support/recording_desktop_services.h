// The program's own desktop services, except that message boxes are recorded
// instead of shown: a real modal box would hold a test or a benchmark that has
// nobody to close it. Clipboard, event pump and the rest are the real ones.
#pragma once

#include "forwarding_desktop_services.h"
#include "platform/qt_desktop_services.h"

#include <QStringList>

class RecordingDesktopServices final : public ForwardingDesktopServices
{
public:
    // The base only keeps the reference; qt is built before any call.
    explicit RecordingDesktopServices(std::chrono::nanoseconds PumpInterval
                                      = QtDesktopServices::DefaultPumpInterval)
        : ForwardingDesktopServices(qt), qt(PumpInterval)
    { }

    QStringList messages;

    void ShowMessage(const QString &Text, QWidget &) override
    {
        if (real.IsEnding())
            throw ProgramEnding{};
        messages.append(Text);
    }

private:
    QtDesktopServices qt;
};
