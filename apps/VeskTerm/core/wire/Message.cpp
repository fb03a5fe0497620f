/*
 * Swaps the two spellings of a zero byte, the marker inside a message and the 0x00 on a wire;
 * input with nothing to replace comes back as it is.
 */
#include "wire/Message.h"

namespace Message {

bool HasNulMarker(const QByteArray& message) {
    return message.contains(kNulMarker);
}

QByteArray ToWireBytes(const QByteArray& message) {
    if (!HasNulMarker(message))
        return message;
    QByteArray wire;
    wire.reserve(message.size());
    qsizetype pos = 0;
    // For "A\zeroB" the first hit is 1: "A" and 0x00 are written, pos moves to 6, and the next
    // search finds nothing, so the tail "B" is copied.
    while (pos < message.size()) {
        const qsizetype hit = message.indexOf(kNulMarker, pos);
        if (hit < 0) {
            wire.append(message.constData() + pos, message.size() - pos);
            break;
        }
        wire.append(message.constData() + pos, hit - pos);
        wire.append('\0');
        pos = hit + kNulMarkerLength;
    }
    return wire;
}

QByteArray ZeroBytesToMarkers(const QByteArray& data) {
    if (!data.contains('\0'))
        return data;
    QByteArray out;
    // Each marker is four bytes longer than the zero it replaces, so the spare 8 covers two zeros
    // before the array has to grow.
    out.reserve(data.size() + 8);
    for (char c : data) {
        if (c == '\0')
            out.append(kNulMarker, kNulMarkerLength);
        else
            out.append(c);
    }
    return out;
}

} // namespace Message
