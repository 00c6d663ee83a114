// Generate and Paste in the real window, to be run under an X server (see
// README). Prints microseconds per located name for Generate beside
// BuildFilters alone on the same text, and the time of a Paste of a 20 MB
// text put on the clipboard by another process.
#include "clipboard_owner.h"
#include "core/filter_builder.h"
#include "ui/main/main_window.h"
#include "ui/main/status_throttle.h"
#include "core/module1.h"
#include "core/text_scan.h"
#include "process_memory.h"
#include "recording_desktop_services.h"
#include "ui/controls/text_box.h"

#include "ui/about/about_window.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QWindow>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <malloc.h>

#include <algorithm>
#include <array>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

constexpr int Runs = 11;

class CountingSink final : public FilterSink
{
public:
    void FilesLocated(qint32, QStringView Last) override { characters += Last.size(); }
    void FilterFinished(qint16, const QString &Filter) override { characters += Filter.size(); }
    void CapacityExceeded() override { ++capacity; }

    qsizetype characters = 0;
    int capacity = 0;
};

class CollectingSink final : public FilterSink
{
public:
    void FilesLocated(qint32, QStringView) override { }
    void FilterFinished(qint16, const QString &Filter) override { filters.append(Filter); }
    void CapacityExceeded() override { }

    QStringList filters;
};

// What Generate's sink does per located name, with no copy area to write:
// the status line and the pumps alone.
class StatusAndPumpSink final : public FilterSink
{
public:
    StatusAndPumpSink(StatusThrottle &Status, DesktopServices &Services) : status(Status), services(Services)
    { }
    void FilesLocated(qint32, QStringView Last) override
    {
        status.set(u"Located:", Last);
        services.PumpEvents();
    }
    void FilterFinished(qint16, const QString &) override { }
    void CapacityExceeded() override { }

private:
    StatusThrottle &status;
    DesktopServices &services;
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
    GapWatch(QLabel &Status, const ControlArray<QPlainTextEdit, Main::CopySlots> &Areas) : status(Status)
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

double median(QList<double> Values)
{
    std::nth_element(Values.begin(), Values.begin() + Values.size() / 2, Values.end());
    return Values.at(Values.size() / 2);
}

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

void benchGenerate(Main &Window, Module1 &Pasted, RecordingDesktopServices &Services, int Names,
                   const QString &Text = {})
{
    const QString text = Text.isEmpty() ? wantedList(Names) : Text;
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
    // writes them, and painted. The share of the status line and the pumps
    // is the median of the runs' differences: a few milliseconds beside tens
    // of the copy areas, it would be lost in their spread.
    double ui = 1e300;
    double areas = 1e300;
    QList<double> differences;
    GapWatch gaps(*Window.lblStatus, Window.txtOut);
    for (int run = 0; run < Runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        gaps.start();
        Window.cmdGenerate->click();
        gaps.stop();
        QCoreApplication::processEvents();
        const double generate = static_cast<double>(timer.nsecsElapsed()) / 1000.0;
        timer.start();
        for (qsizetype slot = 0; slot < collected.filters.size(); ++slot)
            TextBox::of(*Window.txtOut[static_cast<int>(slot)]).setText(collected.filters[slot]);
        QCoreApplication::processEvents();
        const double written = static_cast<double>(timer.nsecsElapsed()) / 1000.0;
        ui = std::min(ui, generate);
        areas = std::min(areas, written);
        differences.push_back(generate - written);
    }
    const double statusAndPumps = median(differences) - core;
    const QString located = Window.lblStatus->text();
    const double alone = bestMicroseconds([&] {
        StatusThrottle status(*Window.lblStatus);
        StatusAndPumpSink sink(status, Services);
        BuildFilters(text, sink);
        status.flush();
    });
    std::printf(
        "Generate, %6d names (%s, %d capacity message(s) per run):\n"
        "    BuildFilters alone %7.3f us/name, Generate in the window %7.3f us/name\n"
        "    UI overhead %7.3f us/name: %lld copy areas %7.3f us/name, status line and "
        "pumps %7.3f us/name (alone, without the copy areas: %7.3f us/name)\n"
        "    longest without a look for events %.2f ms, without a status repaint %.2f ms\n"
        "    (across a filter written into a copy area: %.2f ms and %.2f ms)\n",
        Names, qPrintable(located), static_cast<int>(Services.messages.size()) / Runs, core / Names,
        ui / Names, (ui - core) / Names, static_cast<long long>(collected.filters.size()), areas / Names,
        statusAndPumps / Names, (alone - core) / Names, static_cast<double>(gaps.longestLook[0]) / 1e6,
        static_cast<double>(gaps.longestPaint[0]) / 1e6, static_cast<double>(gaps.longestLook[1]) / 1e6,
        static_cast<double>(gaps.longestPaint[1]) / 1e6);
}

void benchRepaintEach(Main &Window, int Names)
{
    const QString text = wantedList(Names);
    settle();
    QElapsedTimer timer;
    timer.start();
    // What Generate once did for every name: write the status line and pump,
    // one repaint each time.
    QLabel &label = *Window.lblStatus;
    const auto *units = reinterpret_cast<const char16_t *>(text.constData());
    TextScan::forEachName(units, text.size(), [&](qsizetype Start, qsizetype End) {
        label.setText(u"Located:"_s + QStringView(units + Start, End - Start).toString());
        QCoreApplication::processEvents();
    });
    std::printf("Reference, %5d names, status line painted for every name: %7.3f us/name\n", Names,
                static_cast<double>(timer.nsecsElapsed()) / 1000.0 / Names);
}

// The same job as a shell user might do it, with Debian's own awk: the
// clipboard through xclip, split at space, CR and LF, lower-cased, the
// ".jpg" names joined into filters that each grow past 32000 characters, at
// most five, each ended by a NUL. (Unlike the program it would take a name
// with no separator after it; the list ends with a line break.)
const char *const OneLiner
    = R"(xclip -o -selection clipboard | LC_ALL=C mawk 'BEGIN { RS = "[ \r\n]"; f = "Subject: "; first = 1 }
{ t = tolower($0); n = length(t) }
n >= 4 && substr(t, n - 3) == ".jpg" {
    if (slot >= 5) next
    if (first) { f = f t; first = 0 } else f = f " | " t
    if (length(f) > 32000) { out[slot++] = f; f = "Subject: "; first = 1 }
}
END { if (slot < 5 && !first) out[slot++] = f; for (i = 0; i < slot; i++) printf "%s%c", out[i], 0 }')";

// Paste and Generate in the window against the one-liner on the same
// clipboard, in turns, and whether both give the same filters.
void benchWholeJob(Main &Window, Module1 &Pasted)
{
    if (QStandardPaths::findExecutable(u"xclip"_s).isEmpty()
        || QStandardPaths::findExecutable(u"mawk"_s).isEmpty()) {
        std::printf("Whole job: xclip or mawk is missing, no comparison\n");
        return;
    }
    double window = 1e300;
    double shell = 1e300;
    QByteArray fromWindow;
    QByteArray fromShell;
    for (int run = 0; run < Runs; ++run) {
        Pasted.ClearPastedText();
        for (QPlainTextEdit *area : Window.txtOut)
            TextBox::of(*area).setText(QString());
        settle();
        QElapsedTimer timer;
        timer.start();
        Window.cmdPaste->click();
        Window.cmdGenerate->click();
        QCoreApplication::processEvents();
        window = std::min(window, static_cast<double>(timer.nsecsElapsed()) / 1e6);
        fromWindow.clear();
        for (QPlainTextEdit *area : Window.txtOut) {
            const QString filter = TextBox::of(*area).text();
            if (!filter.isEmpty())
                fromWindow += filter.toUtf8() + '\0';
        }

        QProcess pipeline;
        timer.start();
        pipeline.start(u"sh"_s, {u"-c"_s, QString::fromUtf8(OneLiner)});
        pipeline.waitForFinished(120000);
        shell = std::min(shell, static_cast<double>(timer.nsecsElapsed()) / 1e6);
        fromShell = pipeline.readAllStandardOutput();
    }
    std::printf("Whole job on the 20 MB list, Paste and Generate %.0f ms, the shell one-liner on the same "
                "clipboard %.0f ms: ratio %.2f; the filters %s\n",
                window, shell, window / shell,
                fromWindow == fromShell && !fromWindow.isEmpty() ? "equal, byte for byte" : "DIFFER");
}

// The most resident memory Run adds, per byte of Bytes; 0 where the peak cannot be reset.
double peakPerByte(const std::function<void()> &Run, qint64 Bytes)
{
    malloc_trim(0);
    if (!resetPeak())
        return 0;
    const qint64 before = residentBytes("VmRSS:");
    Run();
    return static_cast<double>(residentBytes("VmHWM:") - before) / static_cast<double>(Bytes);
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

    const qint64 bytes = text.toUtf8().size();
    // The first Paste, into an empty buffer.
    Pasted.ClearPastedText();
    settle();
    const double pastePeak = peakPerByte(
        [&] {
            Window.cmdPaste->click();
            QCoreApplication::processEvents();
        },
        bytes);
    double best = 1e300;
    for (int i = 0; i < Runs; ++i) {
        Pasted.ClearPastedText();
        settle();
        QElapsedTimer timer;
        timer.start();
        Window.cmdPaste->click();
        QCoreApplication::processEvents();
        best = std::min(best, static_cast<double>(timer.nsecsElapsed()) / 1e6);
        if (Pasted.GetPastedText().size() != text.size()) {
            std::printf("Paste brought %lld characters, not %lld\n",
                        static_cast<long long>(Pasted.GetPastedText().size()),
                        static_cast<long long>(text.size()));
            return 1;
        }
    }
    RecordingDesktopServices services;
    Pasted.ClearPastedText();
    const double transferPeak
        = peakPerByte([&services] { const QString got = services.ClipboardGetText(); }, bytes);
    const double transfer = bestMicroseconds([&services] { services.ClipboardGetText(); }) / 1000.0;
    benchWholeJob(Window, Pasted);
    std::printf("Paste of 20 MB through the clipboard: %.1f ms (the clipboard transfer alone: %.1f ms)\n"
                "    peak memory of the first Paste: %.2f bytes a pasted byte (the transfer alone: %.2f)\n",
                best, transfer, pastePeak, transferPeak);

    return 0;
}

// A dialog with the About window's controls, built plainly: what opening
// About costs at the least.
class BareAbout final : public QDialog
{
public:
    explicit BareAbout(QWidget *Parent) : QDialog(Parent)
    {
        setFixedSize(382, 237);
        const auto label = [this](const QString &Text, QRect At) {
            auto *l = new QLabel(Text, this);
            l->setWordWrap(true);
            l->setGeometry(At);
        };
        auto *icon = new QLabel(this);
        icon->setGeometry(16, 16, 36, 36);
        icon->setPixmap(QPixmap(32, 32));
        label(u"Zorvane"_s, {70, 16, 259, 32});
        label(u"Version 1.0.3"_s, {70, 52, 259, 15});
        label(u"Uses the Clipboard to generate a Watch filter from a Wanted list"_s, {70, 75, 259, 78});
        label(u"One day I'll write some help. I sometimes bother to read mail at help@example.org but "
              u"don't hold your breath."_s,
              {17, 175, 258, 55});
        auto *ok = new QPushButton(u"OK"_s, this);
        ok->setGeometry(283, 175, 84, 23);
        connect(ok, &QPushButton::clicked, this, &QDialog::accept);
        (new QPushButton(u"&System Info..."_s, this))->setGeometry(284, 205, 83, 23);
        (new QWidget(this))->setGeometry(6, 163, 371, 1);
        (new QWidget(this))->setGeometry(7, 164, 370, 2);
    }
};

// Milliseconds from the press to the dialog's window on the screen; the
// first opening, which builds the window, apart from the median of the rest.
struct Opened
{
    double first = 0;
    double median = 0;
};

constexpr int Openings = 21;

double timeOpening(const std::function<void()> &Press, const std::function<QDialog *()> &Shown)
{
    settle();
    QElapsedTimer timer;
    double took = -1;
    // Runs inside the dialog's own modal loop until it is on the screen.
    std::function<void()> watch = [&] {
        QDialog *dialog = Shown();
        if (dialog && dialog->windowHandle() && dialog->windowHandle()->isExposed()) {
            took = static_cast<double>(timer.nsecsElapsed()) / 1e6;
            dialog->accept();
            return;
        }
        QTimer::singleShot(0, qApp, watch);
    };
    QTimer::singleShot(0, qApp, watch);
    timer.start();
    Press();
    return took;
}

Opened summary(QList<double> Times)
{
    const double first = Times.takeFirst();
    return {first, median(Times)};
}

void benchAbout(Main &Window)
{
    BareAbout *bare = nullptr;
    QList<double> about;
    QList<double> plain;
    // In turns, so that the machine's load hits both alike.
    for (int run = 0; run <= Openings; ++run) {
        about.append(timeOpening([&Window] { Window.cmdAbout->click(); },
                                 [&Window] { return Window.findChild<frmAbout *>(); }));
        plain.append(timeOpening(
            [&] {
                if (!bare)
                    bare = new BareAbout(&Window);
                bare->exec();
            },
            [&] { return bare; }));
    }
    const Opened a = summary(about);
    const Opened b = summary(plain);
    std::printf("About, press to window on the screen: first %.2f ms, then %.2f ms (median of %d);\n"
                "    a bare dialog with the same controls: first %.2f ms, then %.2f ms; ratio %.2f\n",
                a.first, a.median, Openings, b.first, b.median, a.median / b.median);
    delete bare;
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
    // Names with nowhere to wrap, each a filter of its own: the status line's
    // and the copy areas' text layout at its worst.
    benchGenerate(window, pasted, services, 200, (QString(100'000, u'n') + u".jpg\n"_s).repeated(200));
    benchAbout(window);
    return benchPaste(window, pasted, QStringLiteral(ZORVANE_CLIPBOARD_HELPER));
}
