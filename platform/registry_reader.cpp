#include "platform/registry_reader.h"

#include <algorithm>
#include <array>
#include <stdexcept>

namespace {

std::string hexDigitsMostSignificantFirst(const unsigned char *Bytes, std::size_t Count)
{
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string text;
    for (std::size_t i = Count; i-- > 0;) {
        text += digits[Bytes[i] >> 4];
        text += digits[Bytes[i] & 0x0F];
    }
    return text;
}

RegistryRead readOpened(Registry &Keys, RegistryHandle Key, const std::string &ValueName)
{
    std::array<unsigned char, RegistryBufferSize> buffer{};
    std::uint32_t count = RegistryBufferSize;
    std::uint32_t type = 0;
    if (Keys.RegQueryValueExA(Key, ValueName.c_str(), nullptr, type, buffer.data(), count) != Reg::Success)
        return {RegistryRead::ValueMissing, {}};
    if (count == 0)
        throw std::invalid_argument("Invalid procedure call or argument");
    // A reader that claims more than the buffer holds gets no read past it.
    count = std::min(count, RegistryBufferSize);

    // One trailing zero is the string's terminator; any before it are data.
    const std::size_t kept = buffer[count - 1] == 0 ? count - 1 : count;
    switch (type) {
    case Reg::TypeString:
        return {RegistryRead::String, std::string(reinterpret_cast<const char *>(buffer.data()), kept)};
    case Reg::TypeNumber:
        return {RegistryRead::Number, hexDigitsMostSignificantFirst(buffer.data(), kept)};
    default:
        return {RegistryRead::OtherType, {}};
    }
}

} // namespace

RegistryRead ReadRegistryValue(Registry &Keys, std::int32_t KeyRoot, const std::string &KeyName,
                               const std::string &ValueName)
{
    RegistryHandle key = 0;
    if (Keys.RegOpenKeyExA(Reg::RootHandle(KeyRoot), KeyName.c_str(), 0, Reg::KeyRead, key) != Reg::Success) {
        // Whatever the failed open left in the handle, the empty one is closed.
        Keys.RegCloseKey(0);
        return {RegistryRead::KeyMissing, {}};
    }
    RegistryRead read;
    try {
        read = readOpened(Keys, key, ValueName);
    } catch (...) {
        try {
            Keys.RegCloseKey(key);
        } catch (...) {
            // The first failure is the one to report.
        }
        throw;
    }
    Keys.RegCloseKey(key);
    return read;
}
