// The registry on a system without one: a stand-in that knows one value,
// the "PATH" of "SOFTWARE\Microsoft\Shared Tools\MSINFO", and answers it
// with the desktop's own system-information program, searched on PATH at
// every read. Every other key is missing.
#include "platform/registry.h"

#include <QByteArray>
#include <QStandardPaths>
#include <QString>

#include <cstring>

namespace {

// Well-known system-information programs, the first found on PATH wins:
// KDE's Info Center, then HardInfo 2 and the older HardInfo.
constexpr const char *SystemInformationPrograms[] = {"kinfocenter", "hardinfo2", "hardinfo"};

constexpr char InfoKey[] = "SOFTWARE\\Microsoft\\Shared Tools\\MSINFO";
constexpr char PathValue[] = "PATH";
constexpr RegistryHandle InfoKeyHandle = 1;

bool sameName(const char *A, const char *B)
{
    // Registry names are compared without regard to case.
    return QByteArray(A).compare(B, Qt::CaseInsensitive) == 0;
}

QByteArray installedProgram()
{
    for (const char *name : SystemInformationPrograms) {
        const QString path = QStandardPaths::findExecutable(QString::fromLatin1(name));
        if (!path.isEmpty())
            return path.toLocal8Bit();
    }
    return {};
}

class StandInRegistry final : public Registry
{
public:
    std::int32_t RegOpenKeyExA(RegistryHandle Key, const char *SubKey, std::uint32_t, std::uint32_t,
                               RegistryHandle &Result) override
    {
        Result = 0;
        if (Key != Reg::RootHandle(Reg::LocalMachine) || !sameName(SubKey, InfoKey))
            return Reg::FileNotFound;
        Result = InfoKeyHandle;
        return Reg::Success;
    }

    std::int32_t RegQueryValueExA(RegistryHandle Key, const char *ValueName, std::uint32_t *,
                                  std::uint32_t &Type, unsigned char *Data, std::uint32_t &Count) override
    {
        if (Key != InfoKeyHandle)
            return Reg::InvalidHandle;
        if (!sameName(ValueName, PathValue))
            return Reg::FileNotFound;
        const QByteArray path = installedProgram();
        if (path.isEmpty())
            return Reg::FileNotFound;
        // Stored as Windows stores a string: with its terminating zero.
        const auto needed = static_cast<std::uint32_t>(path.size() + 1);
        const std::uint32_t room = Count;
        Type = Reg::TypeString;
        Count = needed;
        if (needed > room)
            return Reg::MoreData;
        std::memcpy(Data, path.constData(), needed);
        return Reg::Success;
    }

    std::int32_t RegCloseKey(RegistryHandle Key) override
    {
        return Key == InfoKeyHandle ? Reg::Success : Reg::InvalidHandle;
    }
};

} // namespace

Registry &SystemRegistry()
{
    static StandInRegistry registry;
    return registry;
}
