// The byte side of GetKeyValue: opens a key read-only, reads one value
// into a zeroed 1024-byte buffer, closes the key, and turns what was read
// into bytes by the value's type. Free of Qt; the About window turns the
// ANSI bytes into text.
#pragma once

#include "platform/registry.h"

#include <string>

struct RegistryRead
{
    enum Outcome {
        KeyMissing, // the open failed: missing, or the access refused
        ValueMissing, // the read failed: missing, or larger than the buffer
        String, // REG_SZ: bytes are the ANSI text
        Number, // REG_DWORD: bytes are its hexadecimal digits, most significant first
        OtherType, // read, but of a type that is not converted
    };
    Outcome outcome = KeyMissing;
    std::string bytes;
};

constexpr std::uint32_t RegistryBufferSize = 1024;

// Throws std::invalid_argument for a value of 0 bytes, and whatever the
// registry throws (a function that cannot be bound); an opened key is
// closed first.
RegistryRead ReadRegistryValue(Registry &Keys, std::int32_t KeyRoot, const std::string &KeyName,
                               const std::string &ValueName);
