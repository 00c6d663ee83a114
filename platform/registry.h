// The three advapi32 functions the system-information launcher reads the
// registry through, with what passes through them: 32-bit result codes,
// ANSI key paths and value names, the caller's own buffer and byte count.
// SystemRegistry() is this system's: advapi32 on Windows
// (registry_win.cpp), a stand-in elsewhere (registry_other.cpp). Tests pass
// tables of their own. Free of Qt, so the Windows side cross-compiles alone.
#pragma once

#include <cstdint>

// An HKEY. 0 is the empty handle.
using RegistryHandle = std::uintptr_t;

namespace Reg {
// The predefined root as a 32-bit handle value.
constexpr std::int32_t LocalMachine = static_cast<std::int32_t>(0x80000002u);
// KEY_QUERY_VALUE | KEY_ENUMERATE_SUB_KEYS | KEY_NOTIFY | READ_CONTROL.
constexpr std::uint32_t KeyRead = 0x20019;

constexpr std::uint32_t TypeString = 1; // REG_SZ
constexpr std::uint32_t TypeExpandString = 2; // REG_EXPAND_SZ
constexpr std::uint32_t TypeNumber = 4; // REG_DWORD

constexpr std::int32_t Success = 0;
constexpr std::int32_t FileNotFound = 2;
constexpr std::int32_t AccessDenied = 5;
constexpr std::int32_t InvalidHandle = 6;
constexpr std::int32_t MoreData = 234;

// A 32-bit root handle widened as Windows widens its predefined keys: sign-extended.
constexpr RegistryHandle RootHandle(std::int32_t Root)
{
    return static_cast<RegistryHandle>(static_cast<std::intptr_t>(Root));
}
} // namespace Reg

class Registry
{
public:
    virtual ~Registry() = default;

    virtual std::int32_t RegOpenKeyExA(RegistryHandle Key, const char *SubKey, std::uint32_t Options,
                                       std::uint32_t Desired, RegistryHandle &Result)
        = 0;
    // Count holds the buffer's size on the way in and the bytes stored on the way out.
    virtual std::int32_t RegQueryValueExA(RegistryHandle Key, const char *ValueName, std::uint32_t *Reserved,
                                          std::uint32_t &Type, unsigned char *Data, std::uint32_t &Count)
        = 0;
    virtual std::int32_t RegCloseKey(RegistryHandle Key) = 0;
};

Registry &SystemRegistry();
