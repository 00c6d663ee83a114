#include "platform/clipboard_reader.h"

std::optional<QString> ReadClipboardTextFromOwner()
{
    return std::nullopt;
}
