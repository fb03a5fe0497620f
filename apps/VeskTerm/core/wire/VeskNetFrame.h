#pragma once

#include <QByteArray>

#include <optional>

/// The VeskNet frame that carries a message over UDP for the "Pioneer(VeskNet)" protocol:
///
///     0xF1  0x01 0x04  payload...  checksum (1, 3 or 4 bytes)  0xF2
///
/// The checksum is the sum of 0x01, 0x04 and the payload bytes, each taken as a signed 8-bit value,
/// in 32-bit two's-complement arithmetic. Read as unsigned (U) it is written as one byte when
/// U < 250, as 0xFF hi lo when U < 0x10000, and as 0xFE b16-23 b8-15 b0-7 otherwise (a negative sum
/// therefore always takes the four-byte form).
namespace VeskNet {

inline constexpr char kStart = '\xF1';
inline constexpr char kEnd = '\xF2';
/// A frame never exceeds one receive buffer.
inline constexpr int kMaxFrameSize = 1024;
/// Start, two header bytes, a checksum of up to four bytes and the end byte leave this for the payload.
inline constexpr int kMaxPayloadSize = kMaxFrameSize - 8;
/// Shortest datagram that Decode accepts: start, header, one payload byte, a one-byte checksum, end.
inline constexpr int kMinFrameSize = 6;

/// The frame around wire bytes (a framed message: NUL markers already 0x00). Returns an empty array
/// when the payload exceeds kMaxPayloadSize: such a message cannot be sent as a frame, and
/// truncating it would put a different command on the wire.
QByteArray Encode(const QByteArray& payload);

/// Whether a received datagram is meant as a frame: it starts with 0xF1 and ends with 0xF2. Only such
/// datagrams are given to Decode; all others are delivered unchanged.
bool IsFramed(const QByteArray& datagram);

/// The payload of a received frame, up to and including its first carriage return, or nothing when
/// the datagram is not a valid frame: shorter than kMinFrameSize, not framed, wrong checksum, or no
/// carriage return in the text of the payload (the text ends at the first 0x00 byte).
///
/// The checksum field is read from the end of the frame: the byte before the end byte, or the three
/// bytes 0xFF hi lo, or the four bytes 0xFE b16-23 b8-15 b0-7 before it, whichever holds the sum of
/// the bytes from offset 1 up to the field (the four-byte form on its 24 bits). So the payload may
/// carry any byte value, 0xFE and 0xFF included, and a negative sum is understood.
std::optional<QByteArray> Decode(const QByteArray& datagram);

} // namespace VeskNet
