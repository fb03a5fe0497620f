#pragma once

#include "wire/PageCommand.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

/// How the multi-channel audio players are addressed: a token after the argument names one
/// channel (C1..C16), a stereo channel pair (P1..P8, P* for all), or a channel group (G1..G13).
namespace AudioAddressing {

/// The address token of a list entry: "Ch. Pair 3" -> "P3", "Ch. Group 13" -> "G13", "Ch. 7" -> "C7",
/// "All" -> "P*"; anything else -> empty. Pairs and groups are tested first, since they contain "Ch." too.
QByteArray ChannelToken(const QString& entry);

/// The token of a position in the full list ("All", 16 channels, 8 pairs, 13 groups); empty outside it.
QByteArray TokenAtIndex(int index);

/// "All", then "Ch. 1".."Ch. 16" when asked for, "Ch. Pair 1".."Ch. Pair 8", "Ch. Group 1".."Ch. Group 13".
QStringList AddressList(bool withSingleChannels);
/// "All", "Ch. Pair 1".."Ch. Pair 8".
QStringList ChannelPairList();

inline constexpr int kPinLength = 4;

/// The PIN as the player takes it: blanks trimmed, padded with '0' at the end, cut to four characters.
QString NormalisePin(const QString& pin);

/// "S", the normalised PIN, "KL"; the PIN bytes are the message's secret, so the log masks them.
PageCommand PinCommand(const QString& pin);

} // namespace AudioAddressing
