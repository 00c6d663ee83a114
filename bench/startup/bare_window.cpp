// The yardstick for the startup benchmark: a plain Qt window with the same
// nineteen controls in the same places as Main, and nothing else.
#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // Owns the controls created below as its children and, declared after app, is destroyed before
    // it.
    QWidget window;
    // bench_startup finds the window by this title; both must change together.
    window.setWindowTitle(QStringLiteral("Bare"));
    window.setFixedSize(680, 504);
    const auto box
        = [&](int X, int Y, int W, int H) { (new QPlainTextEdit(&window))->setGeometry(X, Y, W, H); };
    const auto button = [&](const QString &Text, int X, int Y) {
        (new QPushButton(Text, &window))->setGeometry(X, Y, 65, 25);
    };
    const auto label = [&](const char16_t *Text, int X, int Y, int W, int H) {
        (new QLabel(QString::fromUtf16(Text), &window))->setGeometry(X, Y, W, H);
    };
    box(8, 16, 665, 185);
    button(QStringLiteral("Paste"), 8, 440);
    button(QStringLiteral("Clear"), 8, 472);
    button(QStringLiteral("Generate"), 80, 440);
    // Columns are 136 apart with boxes 120 wide, leaving gaps of 16; the last runs from 552 to
    // 672, inside the width of 680.
    for (int i = 0; i < 5; ++i) {
        button(QStringLiteral("Copy %1").arg(i + 1), 8 + 136 * i, 408);
        box(8 + 136 * i, 208, 120, 193);
    }
    button(QStringLiteral("About"), 608, 440);
    button(QStringLiteral("E&xit"), 608, 472);
    label(u"Status:", 352, 472, 249, 25);
    label(u"Paste Area", 8, 0, 177, 17);
    label(u"Start with 'Paste'", 80, 472, 249, 25);
    window.show();
    // Returns once the window is closed, which ends the process that bench_startup waits for.
    return app.exec();
}
