/*
 * Builds argument and packet bytes from the values passed in, keeping no state between calls.
 */
#include "wire/ArgumentHelpers.h"

namespace {

constexpr int kMaxFileNumberDigits = 5;

// True for an empty text as well, so QuoteIfNotNumeric tests for that first.
bool IsNumeric(const QByteArray& text) {
    for (char c : text)
        if (c < '0' || c > '9')
            return false;
    return true;
}

QByteArray Quoted(const QByteArray& text) {
    return '"' + text + '"';
}

} // namespace

QByteArray QuoteIfNotNumeric(const QByteArray& text) {
    if (text.isEmpty())
        return {};
    if (!IsNumeric(text))
        return Quoted(text);
    // "12345" is returned unchanged, "123456" gives an empty result.
    return text.size() <= kMaxFileNumberDigits ? text : QByteArray();
}

QByteArray BuildFramedPacket(const QByteArray& payload, int address) {
    const int length = int(payload.size());
    QByteArray packet;
    // Four header bytes and one checksum byte surround the payload.
    packet.reserve(length + 5);
    packet.append(char(0xF5));
    packet.append('\0');
    packet.append(char(address & 0xFF));
    packet.append(char(length & 0xFF));
    packet.append(payload);
    // Payload 41 for address 1 sums to 01 + 01 + 41 = 43, giving F5 00 01 01 41 43.
    unsigned sum = unsigned(length) + unsigned(address);
    for (char b : payload)
        sum += static_cast<unsigned char>(b);
    packet.append(char(sum & 0xFF));
    return packet;
}
