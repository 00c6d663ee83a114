// A text that arrives in pieces (a clipboard transfer), decoded as it comes
// into one UTF-16 buffer, so its bytes are never all held at once. The result
// is exactly what decoding all the bytes in one go would give.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

class IncomingText
{
public:
    enum class Encoding { Utf8, Latin1 };

    // DropTrailingNul: a NUL byte that ends the whole text is no part of it
    // (X11's string formats may end so). ExpectedBytes: the size the sender
    // announced, taken as the buffer's first size.
    IncomingText(Encoding Bytes, bool DropTrailingNul, qsizetype ExpectedBytes = 0);

    void append(QByteArrayView Piece);
    // The whole text, once the last piece is in; empty, never null.
    QString take() &&;

private:
    qsizetype decodableLength(QByteArrayView Bytes) const;
    void decode(QByteArrayView Bytes);

    Encoding encoding;
    bool dropTrailingNul;
    // A byte order mark is dropped only where it opens the text.
    bool started = false;
    QString text;
    qsizetype length = 0;
    // The end of what came so far that cannot be decoded yet: an unfinished
    // UTF-8 sequence, or a NUL that may turn out to be the last byte.
    QByteArray held;
};
