// Roles that Qt's own accessible interfaces do not give, so that a screen
// reader knows what a widget is: a plain top-level widget is a client area
// to Qt, which a screen reader neither titles nor searches for a status
// bar, and a label is a label whatever it shows.
#pragma once

#include <QAccessible>

class QLabel;
class QWidget;

// Before the widget's accessible interface is first asked for.
void SetAccessibleRole(QWidget &Widget, QAccessible::Role Role);

// A status bar whose name keeps the label's caption at this moment
// ("Status:") in front of whatever the label shows later.
void SetStatusBar(QLabel &Label);
