/*
 * Compares each implementation of the two text loops, finding name spans and lower-casing, with
 * the plain model in FilterModel. A data row names the path (scalar, SSE2 or AVX2), the test picks
 * the matching function and feeds it 4000 random texts. A path that was not built, or that the CPU
 * cannot run, is skipped. The alphabets favour characters that are close to a match, because
 * purely random units would seldom form a name.
 */
#include "core/text_scan.h"
#include "filter_model.h"

#include <QList>
#include <QRandomGenerator>
#include <QString>
#include <QTest>

#include <utility>

using namespace Qt::StringLiterals;

namespace {

using Spans = QList<std::pair<qsizetype, qsizetype>>;

// Copies the model's spans into the list type namesBy returns, so that the two can be compared
// directly.
Spans modelNames(const QString &Text)
{
    Spans names;
    for (const auto &span : FilterModel::nameSpans(Text))
        names.append(span);
    return names;
}

// Spans are stored in the order the callback receives them, so the comparison also covers order
// and repeats. The cast works because a QChar holds exactly one 16-bit unit.
template <typename Scan> Spans namesBy(const QString &Text, Scan scan)
{
    Spans names;
    scan(reinterpret_cast<const char16_t *>(Text.constData()), Text.size(),
         [&](qsizetype Start, qsizetype End) {
             names.append({Start, End});
         });
    return names;
}

QString modelLower(const QString &Text)
{
    return FilterModel::lowered(Text);
}

template <typename Lower> QString lowerBy(const QString &Text, Lower lower)
{
    // The output starts uninitialized, so a unit the function fails to write holds garbage and
    // will most likely differ from the model.
    QString out(Text.size(), Qt::Uninitialized);
    lower(reinterpret_cast<const char16_t *>(Text.constData()), reinterpret_cast<char16_t *>(out.data()),
          Text.size());
    return out;
}

// One in AnyUnitOdds units is any unit at all; 0 for none.
QString randomText(QRandomGenerator &Random, const QList<char16_t> &Alphabet, qsizetype Length,
                   int AnyUnitOdds = 16)
{
    QString text;
    for (qsizetype i = 0; i < Length; ++i) {
        // Testing the odds first means that 0 draws only from the alphabet and does not call
        // bounded with 0. The upper bound 0x10000 is exclusive, so 0xFFFF and lone surrogates can
        // occur.
        text.append(AnyUnitOdds && Random.bounded(AnyUnitOdds) == 0
                        ? QChar(char16_t(Random.bounded(0x10000)))
                        : QChar(Alphabet[Random.bounded(Alphabet.size())]));
    }
    return text;
}

constexpr quint32 Seed = 77031;

} // namespace

class TestTextScan : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this once before the first test, so the seed is in the output even if a later
    // test fails.
    void initTestCase() { qInfo("seed %u", Seed); }
    void names_everyPathMatchesModel_data();
    void names_everyPathMatchesModel();
    void lowerCase_everyPathMatchesModel_data();
    void lowerCase_everyPathMatchesModel();
};

// The rows exist on every machine; the test itself decides whether a path can run. A missing one
// is then reported as skipped instead of dropping out of sight.
void TestTextScan::names_everyPathMatchesModel_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("scalar") << u"scalar"_s;
    QTest::newRow("sse2") << u"sse2"_s;
    QTest::newRow("avx2") << u"avx2"_s;
}

void TestTextScan::names_everyPathMatchesModel()
{
    QFETCH(QString, path);
    using Scan = Spans (*)(const QString &);
    // Stays null unless a branch below fills it. The lambdas capture nothing, which lets them
    // convert to this plain function pointer.
    Scan scan = nullptr;
    if (path == u"scalar"_s) {
        scan = [](const QString &T) {
            return namesBy(
                T, [](const char16_t *P, qsizetype N, auto &&F) { TextScan::forEachNameScalar(P, N, F); });
        };
    }
#if ZORVANE_HAVE_SSE2
    if (path == u"sse2"_s) {
        scan = [](const QString &T) {
            return namesBy(
                T, [](const char16_t *P, qsizetype N, auto &&F) { TextScan::forEachNameSse2(P, N, F); });
        };
    }
#endif
#if ZORVANE_HAVE_AVX2
    // The macro only says that the code was compiled in. The CPU has to be asked as well, since
    // running AVX2 instructions without support would end the whole test program.
    if (path == u"avx2"_s && TextScan::cpuHasAvx2()) {
        scan = [](const QString &T) {
            return namesBy(
                T, [](const char16_t *P, qsizetype N, auto &&F) { TextScan::forEachNameAvx2(P, N, F); });
        };
    }
#endif
    if (!scan)
        QSKIP("not built for this CPU, or the CPU lacks it");

    QRandomGenerator random(Seed);
    // g and space appear twice to make complete names likelier. U+0120, U+010A, U+010D and U+8020
    // have a separator as low byte and U+0167 has 'g', so a comparison that drops the high byte
    // would find false names or ends.
    const QList<char16_t> alphabet{u'.',      u'j',      u'p',      u'g',      u'g',      u'a',
                                   u' ',      u' ',      u'\n',     u'\r',     u'\t',     u'G',
                                   u'\u0120', u'\u0167', u'\u010A', u'\u010D', u'\uFF47', u'\u8020'};
    for (int round = 0; round < 4000; ++round) {
        // Cut from inside a longer text so the start is not always aligned.
        const QString whole = randomText(random, alphabet, random.bounded(400) + 8);
        // The text has at least 8 units and at most 7 are cut off, so the offset is valid and at
        // least one unit is left.
        const QString text = whole.sliced(random.bounded(8));
        const Spans got = scan(text);
        const Spans model = modelNames(text);
        if (got != model)
            qInfo("round %d: %s", round, qPrintable(text.toHtmlEscaped()));
        QCOMPARE(got, model);
    }
}

void TestTextScan::lowerCase_everyPathMatchesModel_data()
{
    // Both tests share one list of paths, so a row added there also needs a branch in each of
    // them.
    names_everyPathMatchesModel_data();
}

void TestTextScan::lowerCase_everyPathMatchesModel()
{
    QFETCH(QString, path);
    // The lower-casing functions share this signature and need no callback, so they can be
    // assigned without a wrapper.
    void (*lower)(const char16_t *, char16_t *, qsizetype) = nullptr;
    if (path == u"scalar"_s)
        lower = TextScan::lowerCaseScalar;
#if ZORVANE_HAVE_SSE2
    if (path == u"sse2"_s)
        lower = TextScan::lowerCaseSse2;
#endif
#if ZORVANE_HAVE_AVX2
    if (path == u"avx2"_s && TextScan::cpuHasAvx2())
        lower = TextScan::lowerCaseAvx2;
#endif
    if (!lower)
        QSKIP("not built for this CPU, or the CPU lacks it");

    QRandomGenerator random(Seed + 1);
    // The 128 ASCII units must go in first: the rounds below take them with first(128).
    QList<char16_t> alphabet;
    for (char16_t c = 0; c < 0x80; ++c)
        alphabet.append(c);
    // Includes capitals from several scripts, U+0130 with its special mapping, and 0xD801 and
    // 0xDC00, which form a surrogate pair when they meet.
    for (char16_t c : {u'\u00C0', u'\u00DE', u'\u0130', u'\u0391', u'\u0410', u'\uFF21', char16_t(0xD801),
                       char16_t(0xDC00), u'\u0080', u'\u00FF'})
        alphabet.append(c);
    for (int round = 0; round < 4000; ++round) {
        // Mostly ASCII, so whole vector blocks take the fast way too.
        const bool ascii = round % 2 == 0;
        // Even rounds pass odds of 0 and stay pure ASCII; odd rounds mix in the other letters and
        // arbitrary units. Lengths from 1 to 167 after the cut cover texts shorter than a vector
        // block as well as leftovers behind the last full one.
        QString whole = randomText(random, ascii ? alphabet.first(128) : alphabet, random.bounded(160) + 8,
                                   ascii ? 0 : 16);
        const QString text = whole.sliced(random.bounded(8));
        QCOMPARE(lowerBy(text, lower), modelLower(text));
    }
}

QTEST_GUILESS_MAIN(TestTextScan)
#include "tst_text_scan.moc"
