#include "ui/controls/text_box.h"

#include "ui/controls/idle_tail.h"
#include "ui/controls/long_line_painter.h"

#include <QGlyphRun>
#include <QPlainTextEdit>
#include <QScopedValueRollback>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>
#include <array>

namespace {

constexpr char16_t BlockBreak = u'\u2029'; // how the document shows a block break
constexpr char16_t LineSeparator = u'\u2028';

bool isBreak(char16_t C)
{
    return C == u'\n' || C == u'\r';
}

QList<QGlyphRun> glyphsOf(const QString &Text, const QFont &Font)
{
    QTextLayout layout(Text, Font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    return layout.glyphRuns();
}

// Kerning and ligatures act on pairs of characters, so a text of ASCII is
// drawn the same without shaping when each of its pairs is. What a font
// does with a pair is learned the first time a text brings it.
class UnshapedPairs
{
public:
    bool drawSame(const QFont &Font, QStringView Text)
    {
        if (Font.key() != fontKey) {
            fontKey = Font.key();
            pairs.fill(Unknown);
        }
        for (qsizetype i = 0; i < Text.size(); ++i) {
            const char16_t c = Text[i].unicode();
            if (c >= 128)
                return false;
            if (i == 0 || isBreak(c) || isBreak(Text[i - 1].unicode()))
                continue; // a line break ends the block: no pair across it
            quint8 &known = pairs[std::size_t{Text[i - 1].unicode()} * 128 + c];
            if (known == Unknown)
                known = probe(Font, Text.sliced(i - 1, 2)) ? Same : Differs;
            if (known == Differs)
                return false;
        }
        return true;
    }

private:
    enum : quint8 { Unknown, Same, Differs };

    static bool probe(QFont Font, QStringView Pair)
    {
        const QString text = Pair.toString();
        Font.setStyleStrategy(QFont::PreferDefault);
        const QList<QGlyphRun> shaped = glyphsOf(text, Font);
        Font.setStyleStrategy(QFont::PreferNoShaping);
        const QList<QGlyphRun> unshaped = glyphsOf(text, Font);
        return std::equal(shaped.begin(), shaped.end(), unshaped.begin(), unshaped.end(),
                          [](const QGlyphRun &A, const QGlyphRun &B) {
                              return A.glyphIndexes() == B.glyphIndexes() && A.positions() == B.positions();
                          });
    }

    QString fontKey;
    std::array<quint8, 128 * 128> pairs{};
};

UnshapedPairs &unshapedPairs()
{
    static UnshapedPairs known;
    return known;
}

// The document's characters from Position, Length of them; a block break
// reads as U+2029.
QString documentText(QTextDocument &Document, int Position, int Length)
{
    QTextCursor cursor(&Document);
    cursor.setPosition(Position);
    cursor.setPosition(Position + Length, QTextCursor::KeepAnchor);
    return cursor.selectedText();
}

// Document characters as the user sees them: a line break is a line feed.
QString asShown(QString Text)
{
    std::replace_if(
        Text.begin(), Text.end(), [](QChar C) { return C == BlockBreak || C == LineSeparator; },
        QChar(u'\n'));
    return Text;
}

// How the document shows a character the program wrote.
char16_t inDocument(QChar C)
{
    switch (C.unicode()) {
    case u'\n':
    case u'\r':
    case BlockBreak:
    case u'\ufdd0':
    case u'\ufdd1':
        return BlockBreak;
    default:
        return C.unicode();
    }
}

} // namespace

TextBox::TextBox(QPlainTextEdit &Box) : QObject(&Box), box(Box)
{
    new LongLinePainter(Box);
    tail = new IdleTail(Box, [this](const QString &Shown) { show(Shown); });
    QTextDocument *document = Box.document();
    connect(document, &QTextDocument::contentsChange, this, &TextBox::applyEdit);
    // After the document's layout has taken the edit in: a new font lays it out again.
    connect(document, &QTextDocument::contentsChanged, this, [this] {
        if (editedUnshaped) {
            editedUnshaped = false;
            setShaped(true);
        }
    });
}

TextBox &TextBox::of(const QPlainTextEdit &Box)
{
    return *Box.findChild<TextBox *>(QString(), Qt::FindDirectChildrenOnly);
}

void TextBox::setUp(QPlainTextEdit &Box)
{
    Box.setLineWrapMode(QPlainTextEdit::NoWrap);
    Box.setWordWrapMode(QTextOption::NoWrap);
    Box.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Box.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Box.setTabChangesFocus(true);
    new TextBox(Box);
}

void TextBox::setText(const QString &Text)
{
    exact = Text; // first: what listens to the document reads it back
    // Decided once a write: a head and the rest that follows are shown alike.
    shapeWritten = !unshapedPairs().drawSame(box.document()->defaultFont(), exact);
    tail->write(Text);
}

bool TextBox::restWaits() const
{
    return tail->waiting();
}

void TextBox::show(const QString &Shown)
{
    const QScopedValueRollback<bool> write(writing, true);
    if (!exact.isEmpty() && shapeWritten != shaped()) {
        box.clear(); // or the old text is laid out again in the new font
        setShaped(shapeWritten);
    }
    box.setPlainText(Shown);
}

void TextBox::keepShapes(int Position)
{
    // Comes before the layout takes the write in (see the header): a short
    // block is cheap to shape again.
    for (QTextBlock block = box.document()->findBlock(Position); block.isValid(); block = block.next())
        if (block.length() > LongBlock)
            block.layout()->setCacheEnabled(true);
}

bool TextBox::shaped() const
{
    return !(box.document()->defaultFont().styleStrategy() & QFont::PreferNoShaping);
}

void TextBox::setShaped(bool Shaped)
{
    QFont font = box.document()->defaultFont();
    const int strategy = font.styleStrategy();
    font.setStyleStrategy(QFont::StyleStrategy(Shaped ? strategy & ~QFont::PreferNoShaping
                                                      : strategy | QFont::PreferNoShaping));
    box.document()->setDefaultFont(font);
}

void TextBox::applyEdit(int Position, int Removed, int Added)
{
    if (writing) {
        keepShapes(Position);
        return;
    }
    tail->cancel(); // an edit not the program's: the document is what counts
    editedUnshaped = !shaped();
    QTextDocument &document = *box.document();
    const int length = document.characterCount() - 1; // without the end of the last block
    const auto kept = static_cast<int>(exact.size());
    // Qt may count the end of the last block into the change.
    Removed = std::min(Removed, kept - Position);
    Added = std::min(Added, length - Position);
    if (Position < 0 || Removed < 0 || Added < 0 || kept - Removed + Added != length) {
        exact = asShown(documentText(document, 0, length)); // lost step: take what it shows
        return;
    }
    // Qt may also report more than changed: what the document still shows
    // as before keeps the characters the program wrote.
    const QString now = documentText(document, Position, Added);
    int same = 0;
    while (same < Removed && same < Added && inDocument(exact[Position + same]) == now[same])
        ++same;
    int sameAtEnd = 0;
    while (sameAtEnd < Removed - same && sameAtEnd < Added - same
           && inDocument(exact[Position + Removed - 1 - sameAtEnd]) == now[Added - 1 - sameAtEnd])
        ++sameAtEnd;
    exact.replace(Position + same, Removed - same - sameAtEnd,
                  asShown(now.mid(same, Added - same - sameAtEnd)));
}
