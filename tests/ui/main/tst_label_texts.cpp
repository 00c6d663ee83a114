// Every text the program writes into the guidance line and the status line,
// laid out in its label as the label draws it, at the default font under a
// real X server at 96 dpi, fits inside the label: the user reads it whole.
#include "fake_desktop_services.h"
#include "program_texts.h"
#include "core/filter_builder.h"
#include "ui/main/main_window.h"
#include "core/module1.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include <limits>

using namespace Qt::StringLiterals;

namespace {

struct Written
{
    QLabel *label;
    QString text;
};

// The rectangle the label's text takes, drawn as QLabel draws plain text.
QRect textRect(const QLabel &Label, const QString &Text)
{
    const int flags = int(Label.alignment()) | (Label.wordWrap() ? Qt::TextWordWrap : 0);
    return Label.fontMetrics().boundingRect(Label.contentsRect(), flags, Text);
}

} // namespace

class TestLabelTexts : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void everyText_fitsItsLabel();

private:
    // Runs the commands as a user would and records every text they leave in the two lines.
    QList<Written> textsTheCommandsWrite();

    FakeDesktopServices services;
    Module1 pasted;
    Main window{services, pasted};
};

void TestLabelTexts::initTestCase()
{
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(window.screen()->logicalDotsPerInch(), 96.0);
    QVERIFY(!window.lblFeedback->testAttribute(Qt::WA_SetFont));
    QVERIFY(!window.lblStatus->testAttribute(Qt::WA_SetFont));
    QCOMPARE(window.lblFeedback->font(), QApplication::font());
}

QList<Written> TestLabelTexts::textsTheCommandsWrite()
{
    QLabel *feedback = window.lblFeedback;
    QLabel *status = window.lblStatus;
    QList<Written> texts{{feedback, feedback->text()}, {status, status->text()}};

    // Names of ordinary length, as cameras and phones write them. A name is
    // one word: one much longer than these has nowhere to wrap.
    const QStringList names{u"dsc_0001.jpg"_s, u"img_20231224_093512.jpg"_s, u"pxl_20231224_093512345.jpg"_s};
    // Each sixteen times, a block of names of its own: each is the last name
    // of a block, which the status line shows.
    QString list;
    for (const QString &name : names)
        list += (name + u"\r\n"_s).repeated(FilterSink::LocatedBlock);
    services.clipboard = list;
    window.cmdPaste->click();
    texts.append({feedback, feedback->text()});
    // At each block's pump the test waits for the next frame, as long as it
    // takes and no longer: the status line then shows the block's name.
    qsizetype located = 0;
    services.onPump = [&] {
        const QString name = ProgramText::LocatedName(names.at(located++));
        QVERIFY2(QTest::qWaitFor([&] { return status->text() == name; }), qPrintable(name));
        texts.append({status, status->text()});
    };
    window.cmdGenerate->click();
    services.onPump = nullptr;
    texts.append({status, status->text()});
    texts.append({feedback, feedback->text()});

    // Five full copy areas, so that Copy 1 to Copy 4 each name the next one.
    services.clipboard = QString(34000, u'x') + u".jpg\n"_s;
    window.cmdClear->click();
    texts.append({feedback, feedback->text()});
    for (int i = 0; i < 6; ++i)
        window.cmdPaste->click();
    texts.append({status, status->text()});
    window.cmdGenerate->click();
    for (QPushButton *copy : window.cmdCopy) {
        copy->click();
        texts.append({feedback, feedback->text()});
    }

    // The largest count Generate can report, ten digits.
    texts.append({status, ProgramText::Located(std::numeric_limits<qint32>::max())});
    return texts;
}

void TestLabelTexts::everyText_fitsItsLabel()
{
    const QList<Written> texts = textsTheCommandsWrite();
    QStringList seen;
    for (const Written &w : texts)
        seen.append(w.text);
    for (const QString &expected :
         {ProgramText::AtStart, ProgramText::StatusAtStart, ProgramText::AfterPaste,
          ProgramText::AfterGenerate, ProgramText::AfterClear, ProgramText::LocatedName(u"dsc_0001.jpg"_s),
          ProgramText::LocatedName(u"img_20231224_093512.jpg"_s),
          ProgramText::LocatedName(u"pxl_20231224_093512345.jpg"_s),
          ProgramText::Located(3 * FilterSink::LocatedBlock), ProgramText::Truncated,
          ProgramText::AfterCopyThen(2), ProgramText::AfterCopyThen(5), ProgramText::AfterCopy})
        QVERIFY2(seen.contains(expected), qPrintable(u"never written: "_s + expected));

    QStringList misfits;
    for (const Written &w : texts) {
        const QRect box = w.label->contentsRect();
        const QRect needed = textRect(*w.label, w.text);
        if (!box.contains(needed))
            misfits.append(
                u"%1 \"%2\" takes %3 x %4 pixels, the label has %5 x %6"_s.arg(w.label->objectName(), w.text)
                    .arg(needed.width())
                    .arg(needed.height())
                    .arg(box.width())
                    .arg(box.height()));
    }
    QVERIFY2(misfits.isEmpty(), qPrintable(misfits.join(u'\n')));
}

QTEST_MAIN(TestLabelTexts)
#include "tst_label_texts.moc"
