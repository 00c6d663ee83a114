// Button captions in a colour that reads on the face the style really
// paints behind them. Windows' visual style draws its own light faces
// whatever the colour scheme says, so a dark scheme's white ButtonText
// vanishes on them; with the style off, and in Fusion, the face is the
// palette's Button. So the face is painted, looked at, and the caption
// keeps the palette's ButtonText where that reaches 4.5:1 on it, else
// takes black or white, whichever reads better. main() installs it for
// every button the program shows, message boxes' included.
#pragma once

#include <QList>

class QColor;
class QCoreApplication;
class QPushButton;

// Text where it reaches 4.5:1 on every one of Faces; else black or white.
QColor ReadableCaption(const QColor &Text, const QList<QColor> &Faces);

// The lightest and the darkest colour inside the face the style paints for
// Button, at rest, under the mouse and pressed.
QList<QColor> PaintedFaces(const QPushButton &Button);

// Sets Button's ButtonText to the readable caption of its window's ButtonText.
void KeepCaptionReadable(QPushButton &Button);

// Keeps every button's caption readable as it is polished and whenever its
// palette or style changes.
void KeepCaptionsReadable(QCoreApplication &App);
