// The status line's frames keep their own beat: a flush between two frames
// writes at once but does not put the next frame off.
#include "ui/main/status_throttle.h"

#include <QLabel>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

class TestStatusThrottle : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void flush_keepsTheNextFrameOnItsBeat();
};

void TestStatusThrottle::flush_keepsTheNextFrameOnItsBeat()
{
    QLabel label;
    StatusThrottle status(label);
    status.set(u"Located:", u"a.jpg"); // written: the first frame starts now
    status.set(u"Located:", u"b.jpg");
    // Some way into the frame (no events run meanwhile, however long it takes),
    // a frame from now is later than the frame's own end.
    QTest::qSleep(StatusThrottle::FrameMs / 2);
    QTimer aFrameFromNow;
    aFrameFromNow.setTimerType(Qt::PreciseTimer);
    aFrameFromNow.setSingleShot(true);
    QString shownThen;
    connect(&aFrameFromNow, &QTimer::timeout, this, [&] { shownThen = label.text(); });
    aFrameFromNow.start(StatusThrottle::FrameMs);

    status.flush();
    QCOMPARE(label.text(), u"Located:b.jpg"_s);
    status.set(u"Located:", u"c.jpg");
    // Timers fire in the order they fall due, so this holds on any machine:
    // the frame that started with a.jpg writes c.jpg before the later timer.
    QTRY_VERIFY(!aFrameFromNow.isActive());
    QCOMPARE(shownThen, u"Located:c.jpg"_s);
}

QTEST_MAIN(TestStatusThrottle)
#include "tst_status_throttle.moc"
