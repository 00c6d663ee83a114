// The rows of a window's control table, and the controls built from them:
// name, caption or initial text, place and size in twips as designed.
// Both windows declare their controls with these; the window places them
// from the table at its scale (table_layout.h).
#pragma once

class QColor;
class QLabel;
class QPushButton;
class QString;
class QWidget;

struct ControlRow
{
    const char16_t *name;
    const char16_t *text;
    int left, top, width, height; // twips
    const char16_t *tooltip = nullptr; // also what a screen reader describes
    int tabIndex = -1; // kept as a property where the table gives one
};

namespace ControlTable {

// Members of a control array share the name; their Index is a property.
void place(QWidget &Control, const ControlRow &Row, int Index = -1);

// A button that takes the focus by Tab and click; a screen reader says its
// caption without the access-key marker.
QPushButton *button(QWidget &Parent, const ControlRow &Row, int Index = -1);

// A label of plain text that wraps at words inside its box, as the labels
// of classic form toolkits do, but never inside a quoted name ('Copy 2'),
// and never takes the focus.
QLabel *label(QWidget &Parent, const ControlRow &Row, const QString &Text);

// A label's text in Colour; the rest of its palette stays the window's.
void setTextColour(QLabel &Label, const QColor &Colour);

} // namespace ControlTable

// Text as a label draws it: the spaces inside a quoted name ('Paste area')
// made non-breaking. A quote opens a name at the start of a word and
// closes it before the end of one; an apostrophe (I'll) does neither.
QString KeptWhole(const QString &Text);
