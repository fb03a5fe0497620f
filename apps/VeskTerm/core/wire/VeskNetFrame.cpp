#include "wire/VeskNetFrame.h"

#include <cstdint>

namespace VeskNet {

namespace {

constexpr char kHeader[] = {'\x01', '\x04'};
constexpr char kCarriageReturn = '\x0D';

std::int32_t SignedByte(char c) {
    return static_cast<std::int8_t>(c);
}

quint8 ByteAt(const QByteArray& data, qsizetype index) {
    return index < data.size() ? static_cast<quint8>(data.at(index)) : 0;
}

void AppendChecksum(QByteArray& frame, std::int32_t sum) {
    const auto u = static_cast<std::uint32_t>(sum);
    if (u >= 0x10000u) {
        frame.append('\xFE');
        frame.append(static_cast<char>((u >> 16) & 0xFF));
        frame.append(static_cast<char>((u >> 8) & 0xFF));
        frame.append(static_cast<char>(u & 0xFF));
    } else if (u >= 250u) {
        frame.append('\xFF');
        frame.append(static_cast<char>((u >> 8) & 0xFF));
        frame.append(static_cast<char>(u & 0xFF));
    } else {
        frame.append(static_cast<char>(u));
    }
}

/// Walks the frame as the product does: sums bytes from offset 1 until the checksum field, which is
/// the first 0xFF (two bytes follow), the first 0xFE (three bytes follow) or else the byte before the
/// end byte. True when the sum equals the field's value.
bool ChecksumMatches(const QByteArray& frame) {
    const qsizetype length = frame.size();
    std::int32_t sum = 0;
    std::int64_t expected = 0;
    for (qsizetype i = 1; i < length - 1; ++i) {
        const quint8 b = ByteAt(frame, i);
        if (b == 0xFF) {
            expected = (ByteAt(frame, i + 1) << 8) | ByteAt(frame, i + 2);
            break;
        }
        if (b == 0xFE) {
            expected = (ByteAt(frame, i + 1) << 16) | (ByteAt(frame, i + 2) << 8) | ByteAt(frame, i + 3);
            break;
        }
        if (i == length - 2) {
            expected = b;
            break;
        }
        sum += SignedByte(frame.at(i));
    }
    return sum == expected;
}

} // namespace

QByteArray Encode(const QByteArray& payload) {
    if (payload.size() > kMaxPayloadSize)
        return {};

    std::int32_t sum = SignedByte(kHeader[0]) + SignedByte(kHeader[1]);
    for (char c : payload)
        sum += SignedByte(c);

    QByteArray frame;
    frame.reserve(payload.size() + 8);
    frame.append(kStart);
    frame.append(kHeader, sizeof kHeader);
    frame.append(payload);
    AppendChecksum(frame, sum);
    frame.append(kEnd);
    return frame;
}

bool IsFramed(const QByteArray& datagram) {
    return !datagram.isEmpty() && datagram.front() == kStart && datagram.back() == kEnd;
}

std::optional<QByteArray> Decode(const QByteArray& datagram) {
    if (datagram.size() < kMinFrameSize || !IsFramed(datagram))
        return std::nullopt;
    if (!ChecksumMatches(datagram))
        return std::nullopt;

    // The reply is text: it ends at the first zero byte and is cut after its first carriage return.
    qsizetype textEnd = datagram.indexOf('\0');
    if (textEnd < 0)
        textEnd = datagram.size();
    const qsizetype payloadStart = 1 + qsizetype(sizeof kHeader);
    if (textEnd <= payloadStart)
        return std::nullopt;
    const qsizetype cr = datagram.indexOf(kCarriageReturn, payloadStart);
    if (cr < 0 || cr >= textEnd)
        return std::nullopt;
    return datagram.mid(payloadStart, cr + 1 - payloadStart);
}

} // namespace VeskNet
