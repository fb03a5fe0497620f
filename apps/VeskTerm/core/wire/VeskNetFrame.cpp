#include "wire/VeskNetFrame.h"

#include <cstdint>
#include <optional>

namespace VeskNet {

namespace {

constexpr char kHeader[] = {'\x01', '\x04'};
constexpr char kCarriageReturn = '\x0D';
/// The payload follows the start byte and the two header bytes.
constexpr qsizetype kPayloadOffset = 1 + qsizetype(sizeof kHeader);

std::int32_t SignedByte(char c) {
    return static_cast<std::int8_t>(c);
}

quint8 ByteAt(const QByteArray& data, qsizetype index) {
    return static_cast<quint8>(data.at(index));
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

/// One way of reading the checksum field just before the end byte.
struct FieldForm {
    int size;                ///< bytes of the field, marker included
    int marker;              ///< the field's first byte, or -1 for the one-byte form
    std::uint32_t valueMask; ///< the bits of the sum the field carries
};

// No frame holds its sum in two of these forms (each field's marker and value leave the others' sums
// out of reach), so the order only decides which is tried first. The four-byte field carries 24 bits,
// so a negative sum compares on those.
constexpr FieldForm kFieldForms[] = {
    {4, 0xFE, 0xFFFFFFu},
    {3, 0xFF, 0xFFFFFFFFu},
    {1, -1, 0xFFFFFFFFu},
};

/// Where the checksum field starts: the field read from the end of the frame, in the form whose value
/// equals the sum of the bytes from offset 1 up to it. Nothing when no form matches or the field would
/// leave no payload byte.
std::optional<qsizetype> ChecksumFieldStart(const QByteArray& frame) {
    const qsizetype end = frame.size() - 1; // the end byte
    for (const FieldForm& form : kFieldForms) {
        const qsizetype start = end - form.size;
        if (start < kPayloadOffset + 1)
            continue;
        if (form.marker >= 0 && ByteAt(frame, start) != form.marker)
            continue;
        std::uint32_t value = 0;
        for (qsizetype i = form.marker >= 0 ? start + 1 : start; i < end; ++i)
            value = (value << 8) | ByteAt(frame, i);
        std::int32_t sum = 0;
        for (qsizetype i = 1; i < start; ++i)
            sum += SignedByte(frame.at(i));
        if ((static_cast<std::uint32_t>(sum) & form.valueMask) == value)
            return start;
    }
    return std::nullopt;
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
    const std::optional<qsizetype> fieldStart = ChecksumFieldStart(datagram);
    if (!fieldStart)
        return std::nullopt;

    // The reply is text: it ends at the first zero byte and is cut after its first carriage return.
    QByteArray text = datagram.mid(kPayloadOffset, *fieldStart - kPayloadOffset);
    if (const qsizetype zero = text.indexOf('\0'); zero >= 0)
        text.truncate(zero);
    const qsizetype cr = text.indexOf(kCarriageReturn);
    if (cr < 0)
        return std::nullopt;
    text.truncate(cr + 1);
    return text;
}

} // namespace VeskNet
