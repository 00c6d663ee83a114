#include "platform/incoming_text.h"

#include <QStringDecoder>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Where UTF-8 bytes can be cut so that each side decoded alone gives what the
// whole would: before a last sequence that is not complete yet. Qt's decoder
// turns an unfinished sequence at the end into replacement characters, which
// its continuation in the next piece must not become.
qsizetype completeSequencesEnd(QByteArrayView Bytes)
{
    const qsizetype size = Bytes.size();
    for (qsizetype back = 1; back <= 3 && back <= size; ++back) {
        const auto byte = static_cast<unsigned char>(Bytes[size - back]);
        if ((byte & 0xC0) == 0x80)
            continue; // a continuation byte: its lead is further back
        const qsizetype sequence = byte < 0xC0 ? 1 : byte < 0xE0 ? 2 : byte < 0xF0 ? 3 : byte < 0xF8 ? 4 : 1;
        return sequence > back ? size - back : size;
    }
    return size;
}

} // namespace

IncomingText::IncomingText(Encoding Bytes, bool DropTrailingNul, qsizetype ExpectedBytes)
    : encoding(Bytes), dropTrailingNul(DropTrailingNul)
{
    if (ExpectedBytes > 0) {
        // Reserved first: resize alone would round the buffer up to a power of two.
        text.reserve(ExpectedBytes);
        text.resize(ExpectedBytes);
    }
}

void IncomingText::append(QByteArrayView Piece)
{
    if (!held.isEmpty()) {
        // The held bytes with the next few: no sequence is longer than four.
        const qsizetype heldBefore = held.size();
        const qsizetype joined = std::min<qsizetype>(Piece.size(), 4);
        held.append(Piece.first(joined));
        const qsizetype cut = decodableLength(held);
        decode(QByteArrayView(held).first(cut));
        if (joined == Piece.size()) {
            held.remove(0, cut);
            return;
        }
        // Four more bytes always finish what was held, so whatever is still
        // held came from this piece: decode the piece from there.
        Q_ASSERT(cut >= heldBefore);
        Piece = Piece.sliced(cut - heldBefore);
        held.clear();
    }
    const qsizetype cut = decodableLength(Piece);
    decode(Piece.first(cut));
    held = Piece.sliced(cut).toByteArray();
}

QString IncomingText::take() &&
{
    if (dropTrailingNul && held.endsWith('\0'))
        held.chop(1);
    dropTrailingNul = false;
    decode(held);
    held.clear();
    text.truncate(length);
    if (text.isNull())
        text = QString(u""_s);
    return std::move(text);
}

qsizetype IncomingText::decodableLength(QByteArrayView Bytes) const
{
    qsizetype end = Bytes.size();
    if (dropTrailingNul && end > 0 && Bytes[end - 1] == '\0')
        --end;
    return encoding == Encoding::Utf8 ? completeSequencesEnd(Bytes.first(end)) : end;
}

void IncomingText::decode(QByteArrayView Bytes)
{
    if (Bytes.isEmpty())
        return;
    // Neither encoding gives more UTF-16 units than it has bytes. A text
    // longer than announced grows by half again, so growing stays rare.
    if (text.size() - length < Bytes.size()) {
        const qsizetype size = std::max(length + Bytes.size(), text.size() + text.size() / 2);
        text.reserve(size);
        text.resize(size);
    }
    QStringConverter::Flags flags = QStringConverter::Flag::Stateless;
    if (started)
        flags |= QStringConverter::Flag::ConvertInitialBom;
    QStringDecoder decoder(encoding == Encoding::Utf8 ? QStringDecoder::Utf8 : QStringDecoder::Latin1, flags);
    QChar *const begin = text.data();
    length = decoder.appendToBuffer(begin + length, Bytes) - begin;
    started = true;
}
