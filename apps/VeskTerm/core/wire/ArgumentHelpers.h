#pragma once

#include <QByteArray>

/// The bytes of command arguments and framed packets; the prompting around them is in
/// session/ArgumentHelpers.h.

/// A file name gets quotes around it; a file number of 1 to 5 digits stays as it is. Empty for an
/// empty text or a number of 6+ digits.
QByteArray QuoteIfNotNumeric(const QByteArray& text);

/// F5 00 address length payload checksum, with checksum = (length + address + sum of payload) mod 256.
QByteArray BuildFramedPacket(const QByteArray& payload, int address);
