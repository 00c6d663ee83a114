// Both limits of the core library this test links: the program's own core
// must have 32000, the small-limit build for the fuzzer 64. EXPECTED_LIMIT
// comes from the test's build; the checks look at the headers' constants and
// at what the compiled library does on either side of the limit.
#include "core/filter_builder.h"
#include "core/module1.h"
#include "recording_sink.h"

#include <QTest>

static_assert(Module1::PasteViewLimit == EXPECTED_LIMIT);
static_assert(FilterLimit == EXPECTED_LIMIT);

class TestCoreLimits : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void view_cutsAtTheLimit_data();
    void view_cutsAtTheLimit();
    void filter_finishedOnlyPastTheLimit_data();
    void filter_finishedOnlyPastTheLimit();
};

void TestCoreLimits::view_cutsAtTheLimit_data()
{
    QTest::addColumn<qsizetype>("length");
    QTest::addColumn<bool>("truncated");

    QTest::newRow("one below") << qsizetype(EXPECTED_LIMIT - 1) << false;
    QTest::newRow("at the limit") << qsizetype(EXPECTED_LIMIT) << false;
    QTest::newRow("one past") << qsizetype(EXPECTED_LIMIT + 1) << true;
}

void TestCoreLimits::view_cutsAtTheLimit()
{
    QFETCH(qsizetype, length);
    QFETCH(bool, truncated);

    QString text;
    for (qsizetype i = 0; i < length; ++i)
        text.append(QChar(char16_t(u'a' + i % 26)));
    Module1 m;
    m.AppendPastedText(text);
    QCOMPARE(m.IsPastedTruncated(), truncated);
    QCOMPARE(m.GetPastedView(), text.left(EXPECTED_LIMIT));
}

void TestCoreLimits::filter_finishedOnlyPastTheLimit_data()
{
    QTest::addColumn<qsizetype>("filterLength");

    QTest::newRow("at the limit") << qsizetype(EXPECTED_LIMIT);
    QTest::newRow("one past") << qsizetype(EXPECTED_LIMIT + 1);
}

void TestCoreLimits::filter_finishedOnlyPastTheLimit()
{
    QFETCH(qsizetype, filterLength);

    // "Subject: " and one name of the rest; the second name shows whether
    // the first filter was finished during the scan.
    const QString name = jpgName(filterLength - FilterPrefix.size());
    RecordingSink sink;
    QCOMPARE(BuildFilters(name + u" b.jpg "_s, sink), 2);
    const QString first = u"Subject: "_s + name;
    const QStringList expected = filterLength > EXPECTED_LIMIT
        ? QStringList{located(1, name), finished(0, first), located(1, u"b.jpg"_s),
                      finished(1, u"Subject: b.jpg"_s)}
        : QStringList{located(2, u"b.jpg"_s), finished(0, first + u" | b.jpg"_s)};
    QCOMPARE(sink.log, expected);
}

QTEST_APPLESS_MAIN(TestCoreLimits)
#include "tst_core_limits.moc"
