/*
 * Checks the buffer that pasted text is gathered in: each append is lower-cased unit by unit and
 * joined to what is there, GetPastedText returns the whole and GetPastedView at most the first
 * 32000 units. IsPastedTruncated tells whether that view leaves something out. FailingModule1
 * stands in where a test has to see or refuse a memory request, which shows when an append
 * allocates and that a failed one changes nothing. Several tests hold a QString from GetPastedText
 * across later calls to show that such snapshots stay as they were.
 */
#include "core/module1.h"

#include <QTest>

#include <new>

using namespace Qt::StringLiterals;

namespace {

// A Module1 whose next appends can be made to run out of memory.
class FailingModule1 : public Module1
{
public:
    // While set, each request for memory throws. Clearing it lets the same object be used again,
    // so a test can go on after a failure.
    bool failNext = false;
    QList<qsizetype> requested;

protected:
    QString allocateBuffer(qsizetype Capacity) override
    {
        // Recorded before the throw, so refused requests are in the list too.
        requested.append(Capacity);
        if (failNext)
            throw std::bad_alloc();
        return Module1::allocateBuffer(Capacity);
    }
};

} // namespace

// A new Module1 is made in every test, and for each data row, so no text carries over between
// them.
class TestModule1 : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fresh_isEmptyAndNotTruncated();
    void append_lowerCasesAndConcatenates_data();
    void append_lowerCasesAndConcatenates();
    void append_everyUnitMapsOnItsOwn();
    void append_ownText_doublesIt();
    void view_cutsAtLimit_data();
    void view_cutsAtLimit();
    void clear_emptiesAfterAppends();
    void snapshot_survivesAppendAndClear();
    void failedAppend_leavesBufferUntouched();
    void append_asksHookOnlyWhenItNeedsRoom();
    void append_takesOverATextNobodyNeeds();
    void failedAppend_ofATextNobodyNeeds_leavesBufferUntouched();
};

void TestModule1::fresh_isEmptyAndNotTruncated()
{
    Module1 m;
    QVERIFY(m.GetPastedText().isEmpty());
    QVERIFY(m.GetPastedView().isEmpty());
    QVERIFY(!m.IsPastedTruncated());
}

void TestModule1::append_lowerCasesAndConcatenates_data()
{
    QTest::addColumn<QStringList>("appends");
    QTest::addColumn<QString>("expected");

    QTest::newRow("upper name") << QStringList{u"Holiday 01.JPG"_s} << u"holiday 01.jpg"_s;
    // Append puts no separator between two texts. The caller must supply one, otherwise two names
    // run together as here.
    QTest::newRow("nothing put between") << QStringList{u"a.jpg"_s, u"b.jpg"_s} << u"a.jpgb.jpg"_s;
    QTest::newRow("lines") << QStringList{u"A.jpg\r\n"_s, u"B.jpg"_s} << u"a.jpg\r\nb.jpg"_s;
    QTest::newRow("empty append") << QStringList{u"a.jpg"_s, QString()} << u"a.jpg"_s;
    // '@' and '[' stand just before A and just after Z, '`' and '{' just before a and just after
    // z. A range test that is off by one, or a case bit set on everything, would change one of
    // them.
    QTest::newRow("only non-letters") << QStringList{u"09 @[`{\t\r\n|"_s} << u"09 @[`{\t\r\n|"_s;
    // QString::toLower would give "i" plus U+0307 here.
    QTest::newRow("U+0130 keeps length") << QStringList{u"\u0130X.JPG"_s} << u"ix.jpg"_s;
    QTest::newRow("non-ASCII letters")
        << QStringList{u"\u00C0\u00C9\u03A3\u0416\u00DF"_s} << u"\u00E0\u00E9\u03C3\u0436\u00DF"_s;
    // Each half of a pair is mapped alone: neither changes.
    QTest::newRow("surrogate pair unchanged") << QStringList{u"\U00010400A"_s} << u"\U00010400a"_s;
    // One non-ASCII letter follows 26 ASCII ones and 25 more come after it. Code that handles many
    // units at once must get both the letter and its ASCII neighbours right.
    QTest::newRow("non-ASCII inside long ASCII runs")
        << QStringList{u"ABCDEFGHIJKLMNOPQRSTUVWXYZ\u00C4BCDEFGHIJKLMNOPQRSTUVWXYZ.JPG "_s}
        << u"abcdefghijklmnopqrstuvwxyz\u00E4bcdefghijklmnopqrstuvwxyz.jpg "_s;
}

void TestModule1::append_lowerCasesAndConcatenates()
{
    QFETCH(QStringList, appends);
    QFETCH(QString, expected);

    Module1 m;
    for (const QString &text : appends)
        m.AppendPastedText(text);
    QCOMPARE(m.GetPastedText(), expected);
}

void TestModule1::append_everyUnitMapsOnItsOwn()
{
    // All 65536 units, offset by one so no run starts on a block boundary.
    QString all;
    // Built beside the input, one unit for one unit, so the same index in both strings means the
    // same source character.
    QString expected;
    all.append(u'A');
    expected.append(u'a');
    for (int u = 0; u <= 0xFFFF; ++u) {
        all.append(QChar(char16_t(u)));
        // Unicode's simple mapping; Qt withholds only U+0130's.
        const char32_t lower = u == 0x0130 ? U'i' : QChar::toLower(char32_t(u));
        // The buffer keeps its length, so a mapping that does not fit in 16 bits would have to
        // leave the unit as it was. Lone surrogates go through here as well and are expected back
        // unchanged.
        expected.append(QChar(char16_t(lower <= 0xFFFF ? lower : char32_t(u))));
    }
    Module1 m;
    m.AppendPastedText(all);
    const QString got = m.GetPastedText();
    // Must come before the loop, which uses one index for both strings.
    QCOMPARE(got.size(), expected.size());
    // Compared one by one so that a failure names the unit and both results, instead of printing
    // two strings of 65537 units.
    for (qsizetype i = 0; i < got.size(); ++i) {
        if (got[i] != expected[i])
            QFAIL(qPrintable(u"unit %1 became %2, want %3"_s.arg(all[i].unicode(), 4, 16)
                                 .arg(got[i].unicode(), 4, 16)
                                 .arg(expected[i].unicode(), 4, 16)));
    }
}

void TestModule1::append_ownText_doublesIt()
{
    Module1 m;
    m.AppendPastedText(u"A.jpg "_s);
    // The view points into the very buffer that is being extended. If the append released or
    // overwrote the old characters before copying them, the second half would be wrong.
    m.AppendPastedText(m.GetPastedView());
    QCOMPARE(m.GetPastedText(), u"a.jpg a.jpg "_s);
}

void TestModule1::view_cutsAtLimit_data()
{
    QTest::addColumn<QList<qsizetype>>("appendSizes");
    QTest::addColumn<qsizetype>("viewSize");
    QTest::addColumn<bool>("truncated");

    QTest::newRow("one below") << QList<qsizetype>{31999} << qsizetype(31999) << false;
    QTest::newRow("exactly the limit") << QList<qsizetype>{32000} << qsizetype(32000) << false;
    QTest::newRow("one above") << QList<qsizetype>{32001} << qsizetype(32000) << true;
    // Neither append passes 32000 alone; their sum of 40000 does. The limit applies to the whole
    // buffer, not to a single append.
    QTest::newRow("two appends together above") << QList<qsizetype>{20000, 20000} << qsizetype(32000) << true;
}

void TestModule1::view_cutsAtLimit()
{
    QFETCH(QList<qsizetype>, appendSizes);
    QFETCH(qsizetype, viewSize);
    QFETCH(bool, truncated);

    Module1 m;
    QString all;
    for (qsizetype size : appendSizes) {
        // Distinct digits make a wrong cut point visible.
        QString text;
        // all.size() carries the digit sequence on into the second append. Digits have no lower
        // case, so the stored text must equal what was put in.
        for (qsizetype i = 0; i < size; ++i)
            text.append(QChar(u'0' + char16_t((all.size() + i) % 10)));
        m.AppendPastedText(text);
        all += text;
    }
    QCOMPARE(m.GetPastedView(), all.left(viewSize));
    QCOMPARE(m.IsPastedTruncated(), truncated);
    // The limit shortens only the view; the full text stays available.
    QCOMPARE(m.GetPastedText(), all);
}

void TestModule1::clear_emptiesAfterAppends()
{
    Module1 m;
    // 40000 units put the buffer past the limit, so the truncated flag is set before the clear and
    // has to be reset by it.
    m.AppendPastedText(QString(40000, u'x'));
    m.AppendPastedText(u"a.jpg "_s);
    m.ClearPastedText();
    QVERIFY(m.GetPastedText().isEmpty());
    QVERIFY(m.GetPastedView().isEmpty());
    QVERIFY(!m.IsPastedTruncated());
    m.AppendPastedText(u"B.JPG"_s);
    QCOMPARE(m.GetPastedText(), u"b.jpg"_s);
}

void TestModule1::snapshot_survivesAppendAndClear()
{
    // The snapshots are taken at 6 and at 12 units. An append that wrote into shared data would
    // damage the first, a clear that emptied it in place would damage both.
    Module1 m;
    m.AppendPastedText(u"a.jpg "_s);
    const QString snapshot = m.GetPastedText();
    m.AppendPastedText(u"b.jpg "_s);
    QCOMPARE(snapshot, u"a.jpg "_s);
    const QString second = m.GetPastedText();
    m.ClearPastedText();
    QCOMPARE(snapshot, u"a.jpg "_s);
    QCOMPARE(second, u"a.jpg b.jpg "_s);
}

void TestModule1::failedAppend_leavesBufferUntouched()
{
    FailingModule1 m;
    // 31990 + 6 = 31996 units, just below the limit. The next 6 would make 32002, so a length or
    // flag updated before the allocation succeeded would show after the failure.
    const QString before = QString(31990, u'x') + u"A.jpg "_s;
    m.AppendPastedText(before);
    const QString lowered = m.GetPastedText();
    // As long as these two strings share the buffer, the next append cannot write into it and has
    // to ask for a new one. That makes sure the failing hook is reached.
    const QString snapshot = m.GetPastedText();

    m.failNext = true;
    QVERIFY_THROWS_EXCEPTION(std::bad_alloc, m.AppendPastedText(u"B.JPG "_s));
    QCOMPARE(m.GetPastedText(), lowered);
    QCOMPARE(m.GetPastedView(), lowered.left(Module1::PasteViewLimit));
    QVERIFY(!m.IsPastedTruncated());
    QCOMPARE(snapshot, lowered);

    // The same append now succeeds and joins once: 32002 units, now truncated. Nothing of the
    // failed attempt was left in the buffer.
    m.failNext = false;
    m.AppendPastedText(u"B.JPG "_s);
    QCOMPARE(m.GetPastedText(), lowered + u"b.jpg "_s);
    QVERIFY(m.IsPastedTruncated());
}

void TestModule1::append_asksHookOnlyWhenItNeedsRoom()
{
    // Other tests inject failures through this hook and count on it being
    // reached by every append that needs memory: it asks for half again as
    // much as the buffer holds, so that most appends need none.
    FailingModule1 m;
    // Passing views keeps these appends on the copying path; an unshared QString moved into the
    // empty buffer would be taken over without a request.
    m.AppendPastedText(QStringView(u"abc"));
    m.AppendPastedText(QString());
    m.AppendPastedText(QStringView(u"de"));
    m.AppendPastedText(QStringView(u"f"));
    m.AppendPastedText(QStringView(u"g"));
    // "abc" asks for 3 and the empty append for nothing. "de" needs 5, more than half again of 3,
    // so it asks for 5. "f" needs 6 but asks for 7, half again of 5 rounded down, and "g" fits
    // into that room.
    QCOMPARE(m.requested, (QList<qsizetype>{3, 5, 7}));
    QCOMPARE(m.GetPastedText(), u"abcdefg"_s);

    // A snapshot shares the buffer: the next append makes a buffer of its own.
    const QString snapshot = m.GetPastedText();
    m.AppendPastedText(QStringView(u"H"));
    QCOMPARE(m.requested.size(), 4);
    QCOMPARE(snapshot, u"abcdefg"_s);
    QCOMPARE(m.GetPastedText(), u"abcdefgh"_s);
}

void TestModule1::append_takesOverATextNobodyNeeds()
{
    // The clipboard's text becomes the buffer, lower-cased where it stands.
    FailingModule1 m;
    // As the clipboard hands it over: fresh from UTF-8, nobody else's.
    QString pasted = QString::fromUtf8("A.JPG \xC3\x84.JPG");
    // The address is noted before the move, since pasted must not be relied on afterwards. Finding
    // it again below proves that the characters were not copied.
    const QChar *where = pasted.constData();
    m.AppendPastedText(std::move(pasted));
    QCOMPARE(m.GetPastedText(), u"a.jpg \u00E4.jpg"_s);
    QCOMPARE(m.GetPastedText().constData(), where);
    QVERIFY(m.requested.isEmpty());

    // Onto a buffer that holds text it is appended as any other.
    m.AppendPastedText(u" B.JPG"_s);
    // The takeover works only for an empty buffer. This append needs room for more text, which
    // accounts for the single request.
    QCOMPARE(m.GetPastedText(), u"a.jpg \u00E4.jpg b.jpg"_s);
    QCOMPARE(m.requested.size(), 1);

    // A text someone else still holds is copied, not changed for them.
    Module1 other;
    const QString kept = u"C.JPG"_s;
    QString shared = kept;
    other.AppendPastedText(std::move(shared));
    QCOMPARE(kept, u"C.JPG"_s);
    QCOMPARE(other.GetPastedText(), u"c.jpg"_s);
}

void TestModule1::failedAppend_ofATextNobodyNeeds_leavesBufferUntouched()
{
    FailingModule1 m;
    m.AppendPastedText(u"A.jpg "_s);
    // The buffer must hold text here: into an empty one the moved string would be taken over and
    // the failing hook not reached.
    const QString before = m.GetPastedText();
    m.failNext = true;
    // 6 + 40 = 46 units are far more than the buffer has used so far, so the append must ask for
    // memory.
    QString more(40, u'B');
    QVERIFY_THROWS_EXCEPTION(std::bad_alloc, m.AppendPastedText(std::move(more)));
    QCOMPARE(m.GetPastedText(), before);
}

QTEST_GUILESS_MAIN(TestModule1)
#include "tst_module1.moc"
