// Main's keyboard roles. A plain window gets no default or cancel button
// from the toolkit, so they are built here: Enter in a text area presses
// Paste, Enter on a focused button presses that button, Esc anywhere
// presses Exit. Alt+X comes with the "E&xit" caption; any other Alt with a
// character does nothing in a text area, where it would type the character.
#include "ui/main/main_window.h"

#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>

namespace {

bool isEnter(const QKeyEvent &Key)
{
    const auto mods = Key.modifiers() & ~Qt::KeypadModifier;
    return (Key.key() == Qt::Key_Return || Key.key() == Qt::Key_Enter) && mods == Qt::NoModifier;
}

// Alt with a character that no shortcut took. Ctrl+Alt stays: on Windows it
// is AltGr, which types the characters of many layouts.
bool isAltCharacter(const QKeyEvent &Key)
{
    const auto mods = Key.modifiers();
    return (mods & Qt::AltModifier) && !(mods & Qt::ControlModifier) && !Key.text().isEmpty()
        && Key.text().front().isPrint();
}

} // namespace

void Main::installKeyboard()
{
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setContext(Qt::WindowShortcut);
    connect(escape, &QShortcut::activated, cmdExit, &QPushButton::click);

    txtIn->installEventFilter(this);
    for (QPlainTextEdit *box : txtOut)
        box->installEventFilter(this);
    for (QPushButton *b : findChildren<QPushButton *>())
        b->installEventFilter(this);
}

bool Main::eventFilter(QObject *Watched, QEvent *Event)
{
    if (Event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(Watched, Event);
    const auto &key = static_cast<const QKeyEvent &>(*Event);
    if (isAltCharacter(key) && qobject_cast<QPlainTextEdit *>(Watched))
        return true;
    if (!isEnter(key))
        return QWidget::eventFilter(Watched, Event);

    if (auto *b = qobject_cast<QPushButton *>(Watched)) {
        b->click();
        return true;
    }
    if (qobject_cast<QPlainTextEdit *>(Watched)) {
        cmdPaste->click();
        return true;
    }
    return QWidget::eventFilter(Watched, Event);
}
