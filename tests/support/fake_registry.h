// A Registry for tests: keys under HKEY_LOCAL_MACHINE with values of exact
// types and bytes, keys that grant only some access rights, and a record of
// every call: which key was opened with which options and access, which
// value was read into what buffer, which handle was closed.
#pragma once

#include "platform/registry.h"

#include <QByteArray>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstring>
#include <functional>

struct FakeRegistryValue
{
    QByteArray name;
    std::uint32_t type = Reg::TypeString;
    QByteArray bytes;
};

struct FakeRegistryKey
{
    QByteArray path;
    QList<FakeRegistryValue> values;
    // An open asking for any right outside these is refused.
    std::uint32_t grantedAccess = 0xFFFFFFFF;
};

using FakeRegistryTable = QList<FakeRegistryKey>;
Q_DECLARE_METATYPE(FakeRegistryTable)

class FakeRegistry final : public Registry
{
public:
    static constexpr RegistryHandle FirstHandle = 0x100;

    FakeRegistryTable keys;
    QStringList calls;
    // Called with the function's name before each call: throw to play a
    // function that cannot be bound.
    std::function<void(const char *)> onCall;

    static QString open(const QByteArray &Path)
    {
        return QStringLiteral("open HKLM\\") + QString::fromLatin1(Path)
            + QStringLiteral(" options 0 access 0x20019");
    }
    static QString query(RegistryHandle Key, const QByteArray &Name)
    {
        return QStringLiteral("query ") + handleText(Key) + u' ' + QString::fromLatin1(Name)
            + QStringLiteral(" reserved 0, 1024 zero bytes");
    }
    static QString close(RegistryHandle Key) { return QStringLiteral("close ") + handleText(Key); }
    static RegistryHandle handleOf(int KeyIndex) { return FirstHandle + RegistryHandle(KeyIndex); }

    std::int32_t RegOpenKeyExA(RegistryHandle Key, const char *SubKey, std::uint32_t Options,
                               std::uint32_t Desired, RegistryHandle &Result) override
    {
        if (onCall)
            onCall("RegOpenKeyExA");
        const QString root
            = Key == Reg::RootHandle(Reg::LocalMachine) ? QStringLiteral("HKLM") : handleText(Key);
        calls.append(QStringLiteral("open ") + root + u'\\' + QString::fromLatin1(SubKey)
                     + QStringLiteral(" options ") + QString::number(Options) + QStringLiteral(" access 0x")
                     + QString::number(Desired, 16));
        // What a failed open leaves in the handle is no promise: not 0 here.
        Result = 0xDEAD;
        for (int i = 0; i < keys.size(); ++i) {
            if (Key != Reg::RootHandle(Reg::LocalMachine)
                || keys[i].path.compare(SubKey, Qt::CaseInsensitive))
                continue;
            if (Desired & ~keys[i].grantedAccess)
                return Reg::AccessDenied;
            Result = handleOf(i);
            return Reg::Success;
        }
        return Reg::FileNotFound;
    }

    std::int32_t RegQueryValueExA(RegistryHandle Key, const char *ValueName, std::uint32_t *Reserved,
                                  std::uint32_t &Type, unsigned char *Data, std::uint32_t &Count) override
    {
        if (onCall)
            onCall("RegQueryValueExA");
        const bool zeroed = std::all_of(Data, Data + Count, [](unsigned char c) { return c == 0; });
        calls.append(QStringLiteral("query ") + handleText(Key) + u' ' + QString::fromLatin1(ValueName)
                     + QStringLiteral(" reserved ") + (Reserved ? QStringLiteral("set") : QStringLiteral("0"))
                     + QStringLiteral(", ") + QString::number(Count)
                     + (zeroed ? QStringLiteral(" zero bytes") : QStringLiteral(" bytes, not zeroed")));
        const int index = int(Key - FirstHandle);
        if (Key < FirstHandle || index >= keys.size())
            return Reg::InvalidHandle;
        for (const FakeRegistryValue &value : keys[index].values) {
            if (value.name.compare(ValueName, Qt::CaseInsensitive))
                continue;
            const auto size = std::uint32_t(value.bytes.size());
            Type = value.type;
            const std::uint32_t room = Count;
            Count = size;
            if (size > room)
                return Reg::MoreData;
            if (size)
                std::memcpy(Data, value.bytes.constData(), size);
            return Reg::Success;
        }
        return Reg::FileNotFound;
    }

    std::int32_t RegCloseKey(RegistryHandle Key) override
    {
        if (onCall)
            onCall("RegCloseKey");
        calls.append(close(Key));
        return Key >= FirstHandle && int(Key - FirstHandle) < keys.size() ? Reg::Success : Reg::InvalidHandle;
    }

private:
    static QString handleText(RegistryHandle Key) { return QStringLiteral("0x") + QString::number(Key, 16); }
};
