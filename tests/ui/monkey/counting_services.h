// The real desktop services, passed straight through, counting how deep the
// program is inside Generate's pumps, message boxes and modal windows and
// keeping every message shown: the monkey learns from it when no handler is
// running, and which messages the program showed.
#pragma once

#include "forwarding_desktop_services.h"

#include <QStringList>

#include <algorithm>
#include <functional>

class CountingServices final : public ForwardingDesktopServices
{
public:
    explicit CountingServices(DesktopServices &Real) : ForwardingDesktopServices(Real) { }

    int pumpDepth = 0; // nested pumps: one per Generate scan in progress
    int modalDepth = 0; // message boxes and modal windows up
    int maxPumpDepth = 0;
    long pumps = 0;
    long modalShows = 0; // the About window's openings
    QStringList messages;
    // Whether another process changed the clipboard a moment ago, and how
    // many reads failed then: a Paste within that moment may meet the owner
    // that was there before, which refuses it.
    std::function<bool()> clipboardInFlux;
    long readsFailedInFlux = 0;

    bool idle() const { return pumpDepth == 0 && modalDepth == 0; }

    QString ClipboardGetText() override
    {
        const bool inFlux = clipboardInFlux && clipboardInFlux();
        try {
            return real.ClipboardGetText();
        } catch (...) {
            readsFailedInFlux += inFlux;
            throw;
        }
    }
    void ShowMessage(const QString &Text, QWidget &Owner) override
    {
        messages.append(Text);
        const Depth d(modalDepth);
        real.ShowMessage(Text, Owner);
    }
    void PumpEvents() override
    {
        ++pumps;
        const Depth d(pumpDepth);
        maxPumpDepth = std::max(maxPumpDepth, pumpDepth);
        real.PumpEvents();
    }
    void ShowModal(QDialog &Window) override
    {
        ++modalShows;
        const Depth d(modalDepth);
        real.ShowModal(Window);
    }

private:
    // Also unwinds when ProgramEnding passes through.
    struct Depth
    {
        explicit Depth(int &D) : d(++D) { }
        ~Depth() { --d; }
        int &d;
    };
};
