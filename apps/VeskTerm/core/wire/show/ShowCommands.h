#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

/// The framed packets of the packet-driven show controllers: a payload of a command byte and its
/// operands, wrapped by BuildFramedPacket with the chosen response format as the address byte. They
/// go out exactly as built, without a carriage return.
namespace ShowCommands {

/// The response formats in list order; the position is the packet's address byte.
QStringList ResponseFormats();
inline constexpr int kAckNack = 1; ///< selected when the page opens

/// "1" .. "last" (or "first" .. "last"): the entries of a numbered list; empty when last < first.
QStringList NumberedEntries(int first, int last);
/// The number of the entry whose text is exactly text, for entries first..last; nothing otherwise
/// (a typed text that is not one of the list's entries selects nothing).
std::optional<int> EntryNumber(const QString& text, int first, int last);

// Payloads: every byte is taken modulo 256.
QByteArray OutputOn(int output);                 ///< 0x02, output - 1
QByteArray OutputOff(int output);                ///< 0x03, output - 1
QByteArray FlagOn(int flag);                     ///< 0x02, flag + 0x3F
QByteArray FlagOff(int flag);                    ///< 0x03, flag + 0x3F
QByteArray StartSequence(int sequence);          ///< 0x18, sequence - 1
QByteArray SetVariable(int variable, int value); ///< 0x28, variable - 1, value

/// The payload framed for sending; responseFormat is the position in ResponseFormats().
QByteArray Packet(const QByteArray& payload, int responseFormat);

} // namespace ShowCommands
