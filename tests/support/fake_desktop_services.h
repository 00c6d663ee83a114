// A DesktopServices for tests: an in-memory clipboard, recorded messages
// and launches, and hooks that let a test act from inside a pump or a
// message box, where a user would click.
#pragma once

#include "platform/desktop_services.h"

#include <QStringList>

#include <functional>

class FakeDesktopServices : public DesktopServices
{
public:
    QString clipboard;
    // When set, ClipboardGetText throws what this throws.
    std::function<void()> clipboardFailure;
    // When set, ClipboardSetText throws what this throws.
    std::function<void()> clipboardSetFailure;
    QStringList clipboardWrites;
    QStringList messages;
    QList<QWidget *> messageOwners;
    QStringList launches;
    QStringList existingFiles;
    int pumps = 0;
    bool ending = false;
    // Run inside PumpEvents / ShowMessage, as the user's clicks would be.
    std::function<void()> onPump;
    std::function<void(const QString &)> onMessage;

    QString ClipboardGetText() override
    {
        if (clipboardFailure)
            clipboardFailure();
        return clipboard;
    }
    void ClipboardSetText(const QString &Text) override
    {
        if (clipboardSetFailure)
            clipboardSetFailure();
        clipboard = Text;
        clipboardWrites.append(Text);
    }
    void ShowMessage(const QString &Text, QWidget &Owner) override
    {
        throwIfEnding();
        messages.append(Text);
        messageOwners.append(&Owner);
        if (onMessage)
            onMessage(Text);
        throwIfEnding();
    }
    void PumpEvents() override
    {
        throwIfEnding();
        ++pumps;
        if (onPump)
            onPump();
        throwIfEnding();
    }
    void ShowModal(QDialog &) override { throwIfEnding(); }
    void CloseWindow(QDialog &) override { }
    [[noreturn]] void EndProgram() override
    {
        ending = true;
        throw ProgramEnding{};
    }
    bool IsEnding() const override { return ending; }
    QString AppTitle() override { return QStringLiteral("Zorvane"); }
    AppVersionNumbers AppVersion() override { return {1, 0, 3}; }
    void LaunchProgram(const QString &Path) override { launches.append(Path); }
    bool FileExists(const QString &Path) override { return existingFiles.contains(Path); }

private:
    void throwIfEnding() const
    {
        if (ending)
            throw ProgramEnding{};
    }
};
