/*
 * Compares the complete list of reports a sink gets from BuildFilters, in order, with lists
 * written by hand, with an earlier run on the same text, or with the plain model of
 * filter_model.h. Fixed texts cover token rules, the length limit, the five slots and the blocks
 * of sixteen names. Further tests cover what a sink may do: keep a filter it was handed, start
 * another BuildFilters, or change the buffer being scanned. The randomised test comes last and
 * also checks that its own texts were large enough to fill all slots.
 */
#include "core/filter_builder.h"
#include "core/module1.h"
#include "filter_model.h"
#include "recording_sink.h"

#include <QRandomGenerator>
#include <QTest>

namespace {

// The plain model of the builder, its reports written as the recording sink writes them.
qint32 modelBuildFilters(const QString &Text, QStringList &Log)
{
    // The model gives structured reports, while the sink logs strings. Writing both through the
    // same helpers lets a single list comparison cover kind, order, number and text. Log is
    // appended to, so a caller passes an empty list.
    std::vector<FilterModel::Report> reports;
    const qint32 count = FilterModel::buildFilters(Text, reports);
    for (const FilterModel::Report &r : reports) {
        switch (r.kind) {
        case FilterModel::Report::Located:
            Log.append(located(r.count, r.text));
            break;
        case FilterModel::Report::Finished:
            Log.append(finished(r.slot, r.text));
            break;
        case FilterModel::Report::Capacity:
            Log.append(Capacity);
            break;
        }
    }
    return count;
}

// Uses a new sink for each call, so neither the log nor its running number carries over. Result
// may be null when the caller needs just the reports.
QStringList reportsOf(const QString &Text, qint32 *Result = nullptr)
{
    RecordingSink sink;
    const qint32 result = BuildFilters(Text, sink);
    if (Result)
        *Result = result;
    return sink.log;
}

QString prefixed(const QString &Names)
{
    return u"Subject: "_s + Names;
}

} // namespace

// QTest runs a slot once per row of the slot with the same name plus _data, so the two names must
// stay in step.
class TestFilterBuilder : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void reports_followTheText_data();
    void reports_followTheText();
    void keptFilters_stayAsReported();
    void secondCall_startsAtSlotZero();
    void nestedCall_fromSink_leavesOuterScanAlone();
    void sinkChangingCallersBuffer_scanGoesOnOverStart_data();
    void sinkChangingCallersBuffer_scanGoesOnOverStart();
    void randomTexts_matchPlainModel();
};

// A row holds the text, the expected log and the expected number of names. That number equals the
// sum of the located counts, since names past the capacity point count too.
void TestFilterBuilder::reports_followTheText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("reports");
    QTest::addColumn<qint32>("result");

    QTest::newRow("empty") << QString() << QStringList{} << 0;
    QTest::newRow("no jpg") << u"cat.gif dog.png "_s << QStringList{} << 0;
    QTest::newRow("example") << u"a.jpg b.jpg\nx.png d.jpg\r\n"_s
                             << QStringList{located(3, u"d.jpg"_s),
                                            finished(0, u"Subject: a.jpg | b.jpg | d.jpg"_s)}
                             << 3;
    // A name counts once a separator follows it, so b.jpg at the very end is left out of the
    // count, the block and the filter.
    QTest::newRow("no separator after last name")
        << u"a.jpg b.jpg"_s << QStringList{located(1, u"a.jpg"_s), finished(0, u"Subject: a.jpg"_s)} << 1;
    QTest::newRow("name alone without separator") << u"a.jpg"_s << QStringList{} << 0;
    // CR and LF are a separator each. The empty token between them is no name, so the result is 2.
    QTest::newRow("CR LF") << u"a.jpg\r\nb.jpg\r\n"_s
                           << QStringList{located(2, u"b.jpg"_s), finished(0, u"Subject: a.jpg | b.jpg"_s)}
                           << 2;
    // The builder matches the suffix by exact case. Lower-casing is done earlier, when Module1
    // takes in the pasted text.
    QTest::newRow("upper case suffix") << u"a.JPG "_s << QStringList{} << 0;
    QTest::newRow("TAB inside a token")
        << u"a.jpg\tb.jpg "_s
        << QStringList{located(1, u"a.jpg\tb.jpg"_s), finished(0, u"Subject: a.jpg\tb.jpg"_s)} << 1;
    QTest::newRow("space cuts a name")
        << u"my photo.jpg\n"_s
        << QStringList{located(1, u"photo.jpg"_s), finished(0, u"Subject: photo.jpg"_s)} << 1;
    // The suffix must be the token's last four units: "a.jpg," ends in a comma and "(a.jpg)" in a
    // bracket, which leaves "[a].jpg" alone.
    QTest::newRow("punctuation stays in the token")
        << u"a.jpg, (a.jpg) [a].jpg "_s
        << QStringList{located(1, u"[a].jpg"_s), finished(0, u"Subject: [a].jpg"_s)} << 1;
    QTest::newRow(".jpeg and .jpg2") << u"a.jpeg a.jpg2 "_s << QStringList{} << 0;
    QTest::newRow(".jpg alone and doubled")
        << u".jpg a.jpg.jpg "_s
        << QStringList{located(2, u"a.jpg.jpg"_s), finished(0, u"Subject: .jpg | a.jpg.jpg"_s)} << 2;
    // These tokens have one to three units. Looking back four units from the separator would leave
    // the token, and for the leading "g" even the start of the text.
    QTest::newRow("tokens shorter than the suffix") << u"g pg jpg\r\r  "_s << QStringList{} << 0;
    QTest::newRow("repeated name counts twice")
        << u"a.jpg a.jpg "_s << QStringList{located(2, u"a.jpg"_s), finished(0, u"Subject: a.jpg | a.jpg"_s)}
        << 2;
    // Units whose low byte is a separator or 'g' are neither.
    QTest::newRow("look-alike units")
        << u"x.jpg\u0120y.jp\u0167 z.jpg\u010Aw.jpg\u010D.jpg \u3000.jpg\uFF20 \u8020.jpg\r"_s
        << QStringList{located(2, u"\u8020.jpg"_s),
                       finished(0, u"Subject: z.jpg\u010Aw.jpg\u010D.jpg | \u8020.jpg"_s)}
        << 2;

    // "Subject: " + 31991 characters is exactly the limit.
    const QString fills = jpgName(31991);
    // 9 + 31991 = 32000 is not past the limit, so the filter stays open and takes " | b.jpg",
    // reaching 32008. That finishes it, and c.jpg opens slot 1.
    QTest::newRow("exactly 32000 is not finished during the scan")
        << fills + u" b.jpg c.jpg "_s
        << QStringList{located(2, u"b.jpg"_s), finished(0, prefixed(fills + u" | b.jpg"_s)),
                       located(1, u"c.jpg"_s), finished(1, u"Subject: c.jpg"_s)}
        << 3;
    QTest::newRow("exactly 32000 finished after the scan")
        << fills + u" "_s << QStringList{located(1, fills), finished(0, prefixed(fills))} << 1;

    // 9 + 31992 = 32001, so this name finishes a filter by itself, whatever slot it lands in. The
    // rows below use it to force that point.
    const QString over = jpgName(31992);
    QTest::newRow("one name just past the limit")
        << over + u" b.jpg "_s
        << QStringList{located(1, over), finished(0, prefixed(over)), located(1, u"b.jpg"_s),
                       finished(1, u"Subject: b.jpg"_s)}
        << 2;
    // A filter still within the limit takes the next name whole, however long. "Subject: a.jpg"
    // has 14 units, so the first huge name joins it and the second one fills slot 1 alone.
    const QString huge = jpgName(300000, u'h');
    QTest::newRow("single huge name")
        << u"a.jpg "_s + huge + u"\n"_s + huge + u"\n"_s
        << QStringList{located(2, huge), finished(0, prefixed(u"a.jpg | "_s + huge)), located(1, huge),
                       finished(1, prefixed(huge))}
        << 3;

    // Five names of 31992 units, each finishing its own filter at 32001 units. The fill letter
    // differs per slot, so a mix-up of names would show.
    QString five;
    QStringList fiveReports;
    for (int slot = 0; slot < 5; ++slot) {
        const QString name = jpgName(31992, QChar(u'a' + slot));
        five += name + u"\r\n"_s;
        fiveReports << located(1, name) << finished(slot, prefixed(name));
    }
    // tail.jpg has no separator after it and is no name, yet the capacity report still comes, at
    // the end of the call, because all five slots were used during the scan.
    QTest::newRow("exactly five filters")
        << five + u"tail.jpg"_s << (QStringList(fiveReports) << Capacity) << 5;
    // The capacity point is told once, at the name that finds no slot.
    QTest::newRow("more than five filters")
        << five + u"e.jpg "_s + over + u" d.jpg f.jpg a.gif "_s
        << (QStringList(fiveReports) << located(2, over) << Capacity << located(2, u"f.jpg"_s)) << 9;

    // Blocks of sixteen names, cut short by a finished filter and by the end.
    QString blocks;
    // Built beside the text with " | " before each name but the first. The 40 names give 396
    // units, far below the limit, so one filter is finished after the scan and the blocks are 16 +
    // 16 + 8.
    QString joined;
    for (int i = 0; i < 40; ++i) {
        blocks += u"n%1.jpg\n"_s.arg(i);
        joined += (i ? u" | n%1.jpg"_s : u"n%1.jpg"_s).arg(i);
    }
    QTest::newRow("blocks of sixteen") << blocks
                                       << QStringList{located(16, u"n15.jpg"_s), located(16, u"n31.jpg"_s),
                                                      located(8, u"n39.jpg"_s), finished(0, prefixed(joined))}
                                       << 40;
    // The first three names give 30 units; the long one brings the filter to 32025 and finishes
    // it. The block is reported at 4 names then, so that its last name is known before the filter
    // that ends with it.
    QTest::newRow("a filter ends a block")
        << u"a.jpg b.jpg c.jpg "_s + over + u" d.jpg "_s
        << QStringList{located(4, over), finished(0, prefixed(u"a.jpg | b.jpg | c.jpg | "_s + over)),
                       located(1, u"d.jpg"_s), finished(1, u"Subject: d.jpg"_s)}
        << 5;
}

// Repeats the row's text behind different numbers of spaces and expects identical reports. A
// failing comparison leaves the function, so later shifts of that row are not tried.
void TestFilterBuilder::reports_followTheText()
{
    QFETCH(QString, text);
    QFETCH(QStringList, reports);
    QFETCH(qint32, result);

    // Leading separators add only empty tokens; they move every report across
    // the scan's block boundaries.
    for (int shift : {0, 1, 3, 7, 15, 16, 31, 60, 63, 64, 65, 127}) {
        qint32 got = -1;
        QCOMPARE(reportsOf(QString(shift, u' ') + text, &got), reports);
        QCOMPARE(got, result);
    }
}

void TestFilterBuilder::keptFilters_stayAsReported()
{
    // A sink that keeps the QString it was given shares the builder's
    // buffer; the next filters must not write into it.
    struct KeepingSink : FilterSink
    {
        // kept holds implicitly shared strings, copies holds separately allocated ones. A write
        // into a shared buffer would change the first list and not the second.
        QStringList kept, copies;
        void FilesLocated(qint32, QStringView) override { }
        void FilterFinished(qint16, const QString &Filter) override
        {
            kept.append(Filter);
            copies.append(QString(Filter.constData(), Filter.size()));
        }
        void CapacityExceeded() override { }
    } sink;

    QString text;
    // Six-unit names make a filter of 6 + 9k units for k names, so k = 3555 gives 32001 and
    // finishes it. Five filters take 17775 names; the other 2225 find no slot but are still in the
    // result of 20000.
    for (int i = 0; i < 20000; ++i)
        text += u"n%1.jpg\n"_s.arg(i % 10);
    QCOMPARE(BuildFilters(text, sink), 20000);
    QCOMPARE(sink.kept.size(), 5);
    QCOMPARE(sink.kept, sink.copies);
}

// The text uses slot 0 during the scan and slot 1 after it. Any slot number or open filter left
// over from the first call would change the second log.
void TestFilterBuilder::secondCall_startsAtSlotZero()
{
    const QString text = jpgName(31992) + u" b.jpg "_s;
    const QStringList first = reportsOf(text);
    QCOMPARE(reportsOf(text), first);
    QCOMPARE(first.last(), finished(1, u"Subject: b.jpg"_s));
}

void TestFilterBuilder::nestedCall_fromSink_leavesOuterScanAlone()
{
    const QString text = u"a.jpg "_s + jpgName(31992) + u"\nb.jpg\r\nc.jpg d.jpg"_s;
    const QStringList plain = reportsOf(text);

    QList<QStringList> inner;
    RecordingSink outer;
    // Runs a whole call inside the outer one's report. The inner sink has no callback of its own,
    // so nesting stops at one level.
    outer.onLocated = [&](int) { inner.append(reportsOf(text)); };
    QCOMPARE(BuildFilters(text, outer), 4);
    QCOMPARE(outer.log, plain);
    QCOMPARE(inner.size(), 2); // one block up to the big name, one after it
    for (const QStringList &log : inner)
        QCOMPARE(log, plain);
}

void TestFilterBuilder::sinkChangingCallersBuffer_scanGoesOnOverStart_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("bufferAfter");

    QTest::newRow("clear") << u"clear"_s << QString();
    QTest::newRow("append") << u"append"_s << u"a.jpg b.jpg c.jpg z.jpg "_s;
    QTest::newRow("clear then append") << u"clear append"_s << u"z.jpg "_s;
}

// The callback changes the very buffer whose text is being processed. Three names form one block,
// so the change falls between the located and the finished report, and the filter must still hold
// the names as they were at the start.
void TestFilterBuilder::sinkChangingCallersBuffer_scanGoesOnOverStart()
{
    QFETCH(QString, change);
    QFETCH(QString, bufferAfter);

    Module1 buffer;
    // Upper case on purpose: the names are found because the buffer stores them lower-cased, which
    // bufferAfter shows as well.
    buffer.AppendPastedText(u"A.jpg B.jpg C.jpg "_s);
    const QStringList plain = reportsOf(buffer.GetPastedText());

    RecordingSink sink;
    sink.onLocated = [&](int count) {
        if (count != 1)
            return;
        // Clearing goes first, so "clear append" leaves just "z.jpg ". In the other order the
        // buffer would end up empty.
        if (change.contains(u"clear"_s))
            buffer.ClearPastedText();
        if (change.contains(u"append"_s))
            buffer.AppendPastedText(u"Z.jpg "_s);
    };
    QCOMPARE(BuildFilters(buffer.GetPastedText(), sink), 3);
    QCOMPARE(sink.log, plain);
    QCOMPARE(buffer.GetPastedText(), bufferAfter);
}

void TestFilterBuilder::randomTexts_matchPlainModel()
{
    // A fixed seed gives the same texts on each run, so a failing round can be repeated. Adding or
    // removing a random draw changes all texts after it.
    constexpr quint32 Seed = 20261222;
    qInfo("seed %u", Seed);
    QRandomGenerator random(Seed);

    // Pieces that make names, near-names, look-alikes and separators likely.
    const QStringList pieces{u".jpg"_s,     u".jpg"_s,   u".jpeg"_s,  u".jp"_s,   u"g"_s,  u"a"_s,
                             u"photo_01"_s, u"\t"_s,     u" "_s,      u" "_s,     u"\n"_s, u"\r\n"_s,
                             u"\u0120"_s,   u"\u0167"_s, u"\uFF47"_s, u"\u00E9"_s};
    // Counts rounds in which the model reports the capacity point. 15 of the 300 rounds are big,
    // and at least 3 rounds must get there.
    int fullRounds = 0;
    for (int round = 0; round < 300; ++round) {
        // Mostly short texts; some long enough to fill all five slots.
        const bool big = round % 20 == 0;
        const int count = int(random.bounded(big ? 100000 : 200));
        const int longName = big ? int(random.bounded(20000)) : 0;
        QString text;
        for (int i = 0; i < count; ++i) {
            // In short rounds longName is 0 and no number is drawn here. In big ones about one
            // piece in 500 gets a run of q before it, which lets filters pass the limit by a wide
            // margin.
            if (longName && random.bounded(500) == 0)
                text += QString(longName, u'q');
            // ".jpg" and the space stand in the list twice and so come up twice as often as the
            // others. Pieces also join up: ".jp" followed by "g" makes a valid suffix.
            text += pieces[random.bounded(pieces.size())];
        }

        QStringList model;
        const qint32 modelResult = modelBuildFilters(text, model);
        qint32 result = -1;
        const QStringList got = reportsOf(text, &result);
        if (model.contains(Capacity))
            ++fullRounds;
        // Compared by hand first so that the round and text size are printed before QCOMPARE ends
        // the test.
        if (got != model || result != modelResult) {
            qInfo("round %d, text of %lld units", round, qlonglong(text.size()));
            QCOMPARE(got, model);
            QCOMPARE(result, modelResult);
        }
    }
    // Otherwise the texts never reach the capacity reports at all.
    QVERIFY2(fullRounds >= 3, qPrintable(u"%1 rounds filled all slots"_s.arg(fullRounds)));
}

// The Q_OBJECT class is defined in this .cpp, so its moc output has to be included here, after the
// class.
QTEST_GUILESS_MAIN(TestFilterBuilder)
#include "tst_filter_builder.moc"
