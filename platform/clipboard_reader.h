// The clipboard's text read from the client that owns it, where Qt's own
// reading would hold the whole transfer as bytes before decoding it.
#pragma once

#include <QString>

#include <optional>

// std::nullopt: this desktop's clipboard is read through Qt. A null text:
// nothing to read (no owner, or none of its formats is text); an empty text:
// the owner's text is empty. Throws std::runtime_error when the owner does
// not name its formats or does not send the text it offers, in time, refuses
// each text format it offers, or sends less than it announced.
std::optional<QString> ReadClipboardTextFromOwner();
