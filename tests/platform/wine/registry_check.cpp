// The Windows registry reader against a real Win32 registry: cross-compiled
// with mingw-w64 and run under Wine by run_registry_check.sh, after reg.exe
// has written most of the values. The values reg.exe cannot write (a string
// without its terminating zero, with several, of 0 bytes) are written here.
// Prints one line per case and exits non-zero on any mismatch.
#include "platform/registry.h"
#include "platform/registry_reader.h"

#include <windows.h>

#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

const char TestKey[] = "SOFTWARE\\Zorvane Registry Test";

// What the system granted on a handle: ObjectBasicInformation of NtQueryObject.
struct BasicInformation
{
    ULONG Attributes;
    ACCESS_MASK GrantedAccess;
    ULONG Counts[12];
};

std::string hex(unsigned long Value)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%lX", Value);
    return text;
}

unsigned long grantedAccess(RegistryHandle Key)
{
    using Query = LONG(WINAPI *)(HANDLE, int, void *, ULONG, ULONG *);
    const auto query = reinterpret_cast<Query>(
        reinterpret_cast<void (*)()>(GetProcAddress(GetModuleHandleA("ntdll.dll"), "NtQueryObject")));
    BasicInformation info{};
    ULONG length = 0;
    if (!query || query(reinterpret_cast<HANDLE>(Key), 0, &info, sizeof info, &length) != 0)
        return 0;
    return info.GrantedAccess;
}

// The real registry, watched: the access asked for and granted at each open.
class WatchedRegistry final : public Registry
{
public:
    std::vector<std::string> problems;

    std::int32_t RegOpenKeyExA(RegistryHandle Key, const char *SubKey, std::uint32_t Options,
                               std::uint32_t Desired, RegistryHandle &Result) override
    {
        const std::int32_t result = real.RegOpenKeyExA(Key, SubKey, Options, Desired, Result);
        if (Desired != KEY_READ || Options != 0)
            problems.push_back("asked for access " + hex(Desired) + " with options "
                               + std::to_string(Options));
        if (result == ERROR_SUCCESS && grantedAccess(Result) != KEY_READ)
            problems.push_back("granted access " + hex(grantedAccess(Result)));
        return result;
    }
    std::int32_t RegQueryValueExA(RegistryHandle Key, const char *ValueName, std::uint32_t *Reserved,
                                  std::uint32_t &Type, unsigned char *Data, std::uint32_t &Count) override
    {
        return real.RegQueryValueExA(Key, ValueName, Reserved, Type, Data, Count);
    }
    std::int32_t RegCloseKey(RegistryHandle Key) override
    {
        ++closes;
        return real.RegCloseKey(Key);
    }

    int closes = 0;

private:
    Registry &real = SystemRegistry();
};

void write(const char *Name, DWORD Type, const std::string &Bytes)
{
    HKEY key = nullptr;
    if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, TestKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr)
            != ERROR_SUCCESS
        || RegSetValueExA(key, Name, 0, Type, reinterpret_cast<const BYTE *>(Bytes.data()),
                          DWORD(Bytes.size()))
            != ERROR_SUCCESS)
        std::printf("cannot write %s\n", Name);
    if (key)
        RegCloseKey(key);
}

const char *outcomeName(RegistryRead::Outcome Outcome)
{
    switch (Outcome) {
    case RegistryRead::KeyMissing:
        return "key missing";
    case RegistryRead::ValueMissing:
        return "value missing";
    case RegistryRead::String:
        return "string";
    case RegistryRead::Number:
        return "number";
    case RegistryRead::OtherType:
        return "other type";
    }
    return "?";
}

std::string printable(const std::string &Bytes)
{
    std::string text;
    for (const char c : Bytes)
        text += c ? std::string(1, c) : std::string("\\0");
    return text.size() > 60 ? text.substr(0, 30) + "...(" + std::to_string(Bytes.size()) + " bytes)" : text;
}

struct Case
{
    const char *title;
    std::string key;
    const char *value;
    RegistryRead::Outcome outcome;
    std::string bytes;
    bool throws = false;
};

} // namespace

int main()
{
    using namespace std::string_literals;
    write("NoZero", REG_SZ, "C:\\Tools\\tool.exe");
    write("Zeros", REG_SZ, "C:\\Tools\\tool.exe\0\0\0"s);
    write("Empty", REG_SZ, "");

    const std::string test = TestKey;
    const std::string longText(1100, 'x');
    const std::string exact = "C:\\" + std::string(1016, 'x') + ".exe";
    const std::vector<Case> cases{
        {"REG_SZ with its zero: the zero dropped", test, "WithZero", RegistryRead::String,
         "C:\\Program Files\\Tool\\tool.exe"},
        {"REG_SZ without its zero: whole", test, "NoZero", RegistryRead::String, "C:\\Tools\\tool.exe"},
        {"REG_SZ with three zeros: the last dropped", test, "Zeros", RegistryRead::String,
         "C:\\Tools\\tool.exe\0\0"s},
        {"folder value", test, "Folder", RegistryRead::String,
         "C:\\Program Files\\Common Files\\Microsoft Shared\\MSInfo"},
        {"folder value ending in a backslash", test, "FolderSlash", RegistryRead::String,
         "C:\\Program Files\\Common Files\\Microsoft Shared\\MSInfo\\"},
        {"REG_DWORD: low byte first, high byte 0 trimmed", test, "Number", RegistryRead::Number, "ABCDEF"},
        {"REG_DWORD with no zero byte at the top", test, "BigNumber", RegistryRead::Number, "12345678"},
        {"REG_EXPAND_SZ: read, not converted", test, "Expand", RegistryRead::OtherType, ""},
        {"REG_SZ of 1023 characters: read", test, "Exact", RegistryRead::String, exact},
        {"REG_SZ over 1024 bytes: missing", test, "Long", RegistryRead::ValueMissing, ""},
        {"0-byte REG_SZ: an error", test, "Empty", RegistryRead::ValueMissing, "", true},
        {"0-byte REG_BINARY: an error", test, "EmptyBinary", RegistryRead::ValueMissing, "", true},
        {"missing value", test, "Nothing", RegistryRead::ValueMissing, ""},
        {"missing key", "SOFTWARE\\Zorvane No Such Key", "PATH", RegistryRead::KeyMissing, ""},
        // Wine creates the key empty; names are compared without regard to case.
        {"the system-information key as Wine has it: no PATH", "SOFTWARE\\Microsoft\\Shared Tools\\MSINFO",
         "PATH", RegistryRead::ValueMissing, ""},
    };

    int failures = 0;
    for (const Case &c : cases) {
        WatchedRegistry registry;
        RegistryRead read;
        bool threw = false;
        try {
            read = ReadRegistryValue(registry, Reg::LocalMachine, c.key, c.value);
        } catch (const std::invalid_argument &) {
            threw = true;
        }
        std::string problem;
        if (threw != c.throws)
            problem = threw ? "threw" : "did not throw";
        else if (!threw && (read.outcome != c.outcome || read.bytes != c.bytes))
            problem = "expected "s + outcomeName(c.outcome) + " \"" + printable(c.bytes) + "\", got "
                + outcomeName(read.outcome) + " \"" + printable(read.bytes) + "\"";
        else if (registry.closes != 1)
            problem = "closed " + std::to_string(registry.closes) + " handles";
        for (const std::string &p : registry.problems)
            problem += (problem.empty() ? "" : "; ") + p;
        std::printf("%s %s\n", problem.empty() ? "ok  " : "FAIL", c.title);
        if (!problem.empty()) {
            std::printf("     %s\n", problem.c_str());
            ++failures;
        }
    }
    std::printf("%d of %zu cases failed\n", failures, cases.size());
    return failures ? 1 : 0;
}
