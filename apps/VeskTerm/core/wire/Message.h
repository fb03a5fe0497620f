#pragma once

#include <QByteArray>

/// Messages are byte strings of any value. Inside a message the five characters "\zero" stand for
/// one zero byte (the NUL marker); Wire::Frame turns markers into 0x00 before any channel sees them.
namespace Message {

inline constexpr char kNulMarker[] = "\\zero";
inline constexpr int kNulMarkerLength = 5;

/// Whether the message holds at least one NUL marker.
bool HasNulMarker(const QByteArray& message);

/// The bytes as they go on a wire: each NUL marker becomes one 0x00 byte, everything else unchanged.
QByteArray ToWireBytes(const QByteArray& message);

/// The reverse for received data: each 0x00 byte becomes a NUL marker.
QByteArray ZeroBytesToMarkers(const QByteArray& data);

} // namespace Message

/// A range of a message (as the page built it) that is sent as is but shown masked in the log.
struct SecretRange {
    int offset = 0;
    int length = 0;
    bool IsEmpty() const { return length <= 0; }
    bool operator==(const SecretRange&) const = default;
};
