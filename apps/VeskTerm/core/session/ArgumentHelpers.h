#pragma once

#include <QByteArray>

#include <optional>

class Prompter;

/// Helpers the product pages use to turn a field into a command argument or a framed packet.

/// A file name gets quotes around it; a file number of 1 to 5 digits stays as it is. An empty text
/// or a longer number asks for a proper one and yields an empty text.
QByteArray FormatFileArgument(const QByteArray& text, Prompter& prompter);

/// As FormatFileArgument, for a command that may also go without an argument: the prompt's OK
/// gives an empty argument, its Cancel gives nothing at all (send nothing).
std::optional<QByteArray> OptionalFileArgument(const QByteArray& text, Prompter& prompter);

/// The same quoting rule without a message: empty for an empty text or a number of 6+ digits.
QByteArray QuoteIfNotNumeric(const QByteArray& text);

/// F5 00 address length payload checksum, with checksum = (length + address + sum of payload) mod 256.
QByteArray BuildFramedPacket(const QByteArray& payload, int address);

inline constexpr char kFileArgumentPrompt[] = "Enter file name or number(0-99999)";
