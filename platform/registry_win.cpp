// The registry on Windows: advapi32's own functions, each bound by name at
// its first call and kept for the run. Free of Qt.
#include "platform/registry.h"

#include <windows.h>

#include <stdexcept>
#include <string>

namespace {

template <typename Function> Function bind(const char *Name)
{
    const HMODULE advapi32 = LoadLibraryA("advapi32.dll");
    const FARPROC address = advapi32 ? GetProcAddress(advapi32, Name) : nullptr;
    if (!address)
        throw std::runtime_error(std::string("Cannot bind ") + Name + " in advapi32");
    // Through void (*)(): the one function type that converts without a warning.
    return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(address));
}

HKEY handle(RegistryHandle Key)
{
    return reinterpret_cast<HKEY>(Key);
}

class WindowsRegistry final : public Registry
{
public:
    std::int32_t RegOpenKeyExA(RegistryHandle Key, const char *SubKey, std::uint32_t Options,
                               std::uint32_t Desired, RegistryHandle &Result) override
    {
        // A failed binding throws and leaves the static unset: the next call tries again.
        static const auto open = bind<decltype(&::RegOpenKeyExA)>("RegOpenKeyExA");
        HKEY opened = nullptr;
        const LONG result = open(handle(Key), SubKey, Options, Desired, &opened);
        Result = reinterpret_cast<RegistryHandle>(opened);
        return result;
    }

    std::int32_t RegQueryValueExA(RegistryHandle Key, const char *ValueName, std::uint32_t *Reserved,
                                  std::uint32_t &Type, unsigned char *Data, std::uint32_t &Count) override
    {
        static const auto query = bind<decltype(&::RegQueryValueExA)>("RegQueryValueExA");
        DWORD type = 0;
        DWORD count = Count;
        const LONG result
            = query(handle(Key), ValueName, reinterpret_cast<LPDWORD>(Reserved), &type, Data, &count);
        Type = type;
        Count = count;
        return result;
    }

    std::int32_t RegCloseKey(RegistryHandle Key) override
    {
        static const auto close = bind<decltype(&::RegCloseKey)>("RegCloseKey");
        return close(handle(Key));
    }
};

} // namespace

Registry &SystemRegistry()
{
    static WindowsRegistry registry;
    return registry;
}
