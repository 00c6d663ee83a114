// Generate and Paste in the real window, to be run under an X server (see
// README). Prints microseconds per located name for Generate beside
// BuildFilters alone on the same text, and the time of a Paste of a 20 MB
// text put on the clipboard by another process.
#include "clipboard_owner.h"
#include "filter_builder.h"
#include "main_window.h"
#include "module1.h"
#include "recording_desktop_services.h"
#include "text_box.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <malloc.h>

#include <algorithm>
#include <array>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

constexpr int Runs = 7;

class CountingSink final : public FilterSink
{
public:
    void FileLocated(QStringView Name) override { characters += Name.size(); }
    void FilterFinished(qint16, const QString &Filter) override { characters += Filter.size(); }
    void CapacityExceeded() override { ++capacity; }

    qsizetype characters = 0;
    int capacity = 0;
};

class CollectingSink final : public FilterSink
{
public:
    void FileLocated(QStringView) override {}
    void FilterFinished(qint16, const QString &Filter) override { filters.append(Filter); }
    void CapacityExceeded() override {}

    QStringList filters;
};

// What Generate used to do per name: write the status line and pump, one
// repaint each time.
class RepaintEachSink final : public FilterSink
{
public:
    explicit RepaintEachSink(QLabel &Label) : label(Label) {}
    void FileLocated(QStringView Name) override
    {
        label.setText(u"Located:"_s + Name.toString());
        QCoreApplication::processEvents();
    }
    void FilterFinished(qint16, const QString &) override {}
    void CapacityExceeded() override {}

private:
    QLabel &label;
};

QString wantedList(int Names)
{
    QString text;
    for (int i = 0; i < Names; ++i)
        text += u"p"_s + QString::number(i) + u".jpg\r\n"_s;
    return text;
}

// The longest stretches, while Generate runs, without a look for events and
// without a repaint of the status line; apart, those in which a filter was
// written into a copy area, a text layout that no look can break into.
class GapWatch final : public QObject
{
public:
    GapWatch(QLabel &Status, const std::array<QPlainTextEdit *, Main::CopySlots> &Areas) : status(Status)
    {
        connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::awake, this,
                [this] { note(lastLook, longestLook, areaInLook); });
        status.installEventFilter(this);
        for (QPlainTextEdit *area : Areas) {
            connect(area, &QPlainTextEdit::textChanged, this, [this] { areaInLook = areaInPaint = true; });
            area->viewport()->installEventFilter(this);
            viewports.append(area->viewport());
        }
    }

    void start()
    {
        clock.start();
        lastLook = lastPaint = 0;
        running = true;
    }
    void stop()
    {
        note(lastLook, longestLook, areaInLook);
        note(lastPaint, longestPaint, areaInPaint);
        running = false;
    }

    // Nanoseconds: [0] with no copy area written in the stretch, [1] with one.
    std::array<qint64, 2> longestLook{};
    std::array<qint64, 2> longestPaint{};

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override
    {
        if (Event->type() == QEvent::Paint) {
            if (Watched == &status)
                note(lastPaint, longestPaint, areaInPaint);
            else if (viewports.contains(Watched)) // its first paint lays the filter out
                areaInLook = areaInPaint = true;
        }
        return false;
    }

private:
    void note(qint64 &Last, std::array<qint64, 2> &Longest, bool &AreaWritten)
    {
        if (!running)
            return;
        const qint64 now = clock.nsecsElapsed();
        qint64 &longest = Longest[AreaWritten ? 1 : 0];
        longest = std::max(longest, now - Last);
        Last = now;
        AreaWritten = false;
    }

    bool areaInLook = false;
    bool areaInPaint = false;
    QObjectList viewports;

    QLabel &status;
    QElapsedTimer clock;
    qint64 lastLook = 0;
    qint64 lastPaint = 0;
    bool running = false;
};

double bestMicroseconds(const std::function<void()> &Run)
{
    double best = 1e300;
    for (int i = 0; i < Runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        Run();
        best = std::min(best, static_cast<double>(timer.nsecsElapsed()) / 1000.0);
    }
    return best;
}

void settle()
{
    for (int i = 0; i < 10; ++i) {
        QCoreApplication::processEvents();
        QTest::qWait(5);
    }
}

void benchGenerate(Main &Window, Module1 &Pasted, RecordingDesktopServices &Services, int Names)
{
    const QString text = wantedList(Names);
    const double core = bestMicroseconds([&text] {
        CountingSink sink;
        BuildFilters(text, sink);
    });

    Pasted.ClearPastedText();
    Pasted.AppendPastedText(text);
    CollectingSink collected;
    BuildFilters(text, collected);
    settle();
    Services.messages.clear();
    // Generate is timed with the paint of what it left (the copy areas and the
    // final status); beside it, in turns so that the machine's load hits both
    // alike, the share of the copy areas: the same filters written, as Generate
    // writes them, and painted.
    double ui = 1e300;
    double areas = 1e300;
    GapWatch gaps(*Window.lblStatus, Window.txtOut);
    for (int run = 0; run < Runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        gaps.start();
        Window.cmdGenerate->click();
        gaps.stop();
        QCoreApplication::processEvents();
        ui = std::min(ui, static_cast<double>(timer.nsecsElapsed()) / 1000.0);
        timer.start();
        for (qsizetype slot = 0; slot < collected.filters.size(); ++slot)
            TextBox::of(*Window.txtOut.at(static_cast<std::size_t>(slot))).setText(collected.filters[slot]);
        QCoreApplication::processEvents();
        areas = std::min(areas, static_cast<double>(timer.nsecsElapsed()) / 1000.0);
    }
    std::printf("Generate, %6d names (%s, %d capacity message(s) per run):\n"
                "    BuildFilters alone %7.3f us/name, Generate in the window %7.3f us/name\n"
                "    UI overhead %7.3f us/name: %lld copy areas %7.3f us/name, status line and "
                "pumps %7.3f us/name\n"
                "    longest without a look for events %.2f ms, without a status repaint %.2f ms\n"
                "    (across a filter written into a copy area: %.2f ms and %.2f ms)\n",
                Names, qPrintable(Window.lblStatus->text()),
                static_cast<int>(Services.messages.size()) / Runs, core / Names, ui / Names,
                (ui - core) / Names, static_cast<long long>(collected.filters.size()),
                areas / Names, (ui - core - areas) / Names, static_cast<double>(gaps.longestLook[0]) / 1e6,
                static_cast<double>(gaps.longestPaint[0]) / 1e6, static_cast<double>(gaps.longestLook[1]) / 1e6,
                static_cast<double>(gaps.longestPaint[1]) / 1e6);
}

void benchRepaintEach(Main &Window, int Names)
{
    const QString text = wantedList(Names);
    settle();
    QElapsedTimer timer;
    timer.start();
    RepaintEachSink sink(*Window.lblStatus);
    BuildFilters(text, sink);
    std::printf("Reference, %5d names, status line painted for every name: %7.3f us/name\n", Names,
                static_cast<double>(timer.nsecsElapsed()) / 1000.0 / Names);
}

// The process's resident memory now, or its peak since the last reset, in bytes.
qint64 residentBytes(const char *Field)
{
    QFile status(u"/proc/self/status"_s);
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(Field))
            return line.mid(qstrlen(Field)).trimmed().split(' ').first().toLongLong() * 1024;
    return -1;
}

bool resetPeak()
{
    QFile refs(u"/proc/self/clear_refs"_s);
    return refs.open(QIODevice::WriteOnly) && refs.write("5") == 1;
}

int benchPaste(Main &Window, Module1 &Pasted, const QString &Helper)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"wanted.txt"_s);
    QString text;
    for (int i = 0; text.size() < 20'000'000; ++i)
        text += u"IMG_"_s + QString::number(i).rightJustified(7, u'0') + u".JPG\r\n"_s;
    text.truncate(20'000'000);
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) != text.size())
            return 1;
    }
    ClipboardOwner owner(Helper, 60000);
    if (!owner.start(path)) {
        std::printf("the clipboard helper did not start\n");
        return 1;
    }

    double best = 1e300;
    double peakPerByte = 0;
    const qint64 bytes = text.toUtf8().size();
    for (int i = 0; i < Runs; ++i) {
        Pasted.ClearPastedText();
        settle();
        malloc_trim(0);
        const bool peakKnown = resetPeak();
        const qint64 before = residentBytes("VmRSS:");
        QElapsedTimer timer;
        timer.start();
        Window.cmdPaste->click();
        QCoreApplication::processEvents();
        best = std::min(best, static_cast<double>(timer.nsecsElapsed()) / 1e6);
        if (peakKnown && i == 0)
            peakPerByte = static_cast<double>(residentBytes("VmHWM:") - before) / static_cast<double>(bytes);
        if (Pasted.GetPastedText().size() != text.size()) {
            std::printf("Paste brought %lld characters, not %lld\n",
                        static_cast<long long>(Pasted.GetPastedText().size()),
                        static_cast<long long>(text.size()));
            return 1;
        }
    }
    RecordingDesktopServices services;
    Pasted.ClearPastedText();
    malloc_trim(0);
    double transferPeak = 0;
    if (resetPeak()) {
        const qint64 before = residentBytes("VmRSS:");
        const QString got = services.ClipboardGetText();
        transferPeak = static_cast<double>(residentBytes("VmHWM:") - before) / static_cast<double>(bytes);
    }
    const double transfer = bestMicroseconds([&services] { services.ClipboardGetText(); }) / 1000.0;
    std::printf("Paste of 20 MB through the clipboard: %.1f ms (the clipboard transfer alone: %.1f ms)\n"
                "    peak memory of the first Paste: %.2f bytes a pasted byte (the transfer alone: %.2f)\n",
                best, transfer, peakPerByte, transferPeak);

    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (QGuiApplication::platformName() != u"xcb"_s)
        std::printf("warning: platform %s, not xcb: no real painting or clipboard\n",
                    qPrintable(QGuiApplication::platformName()));
    RecordingDesktopServices services;
    Module1 pasted;
    Main window(services, pasted);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) {
        std::printf("the window was not exposed\n");
        return 1;
    }

    benchRepaintEach(window, 10'000);
    benchGenerate(window, pasted, services, 10'000);
    benchGenerate(window, pasted, services, 100'000);
    benchGenerate(window, pasted, services, 1'000'000);
    return benchPaste(window, pasted, QStringLiteral(ZORVANE_CLIPBOARD_HELPER));
}
