#pragma once

#include "wire/PageCommand.h"
#include "wire/video/SingleChannelCommand.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

/// The audio players speak the single-channel command language with an address token between the
/// argument and the mnemonic: argument (file, volume, switch or nothing), token, two-letter command.
namespace AudioCommands {

using SingleChannel::kAudio;
using SingleChannel::kFileName;
using SingleChannel::kFormat;
using SingleChannel::kListFiles;
using SingleChannel::kLoop;
using SingleChannel::kLoopNext;
using SingleChannel::kMaxFileNumber;
using SingleChannel::kPause;
using SingleChannel::kPlay;
using SingleChannel::kPlayNext;
using SingleChannel::kSearch;
using SingleChannel::kStatus;
using SingleChannel::kStop;

inline constexpr char kToggle[] = "PT";
inline constexpr char kPlaylist[] = "PO";
inline constexpr char kRelay[] = "RL";
inline constexpr char kKeyLock[] = "KL";
inline constexpr char kSyncPlay[] = "SP";
inline constexpr char kCrossfade[] = "XF";
inline constexpr char kSimpleAcknowledge[] = "RAK";

/// The pieces joined with nothing between them: Command("0P", "RL") is "0PRL".
QByteArray Command(const QByteArray& argument, const char* mnemonic);
/// Command("7", "P*", "AD") is "7P*AD".
QByteArray Command(const QByteArray& argument, const QByteArray& token, const char* mnemonic);
/// As Command, but empty (send nothing) when the file argument is: FormatFileArgument refused it.
QByteArray FileCommand(const QByteArray& fileArgument, const QByteArray& token, const char* mnemonic);

// The network players' front panel, crossfade and status.

/// The player locks its buttons with "B0KL" and frees them with "B1KL"; the menu the other way
/// round: "L1KL" locks it, "L0KL" frees it.
QByteArray ButtonLockCommand(bool on);
QByteArray MenuLockCommand(bool on);
/// The duration as typed, the token of the crossfade list's index, "XF": "2000P2XF". Nothing is
/// checked: an empty duration sends the token and "XF" alone.
QByteArray CrossfadeCommand(const QByteArray& duration, int destinationIndex);
/// "E1XF" enables crossfading, "E0XF" disables it.
QByteArray CrossfadeSwitch(bool enable);
/// "P*?P": the status of every channel, whatever a list shows.
QByteArray ChannelStatusQuery();

// The eight-channel serial player addresses channels by bare number.

/// "*" for "All", the entry itself ("1".."8") otherwise.
QByteArray OctavoChannelToken(const QString& entry);
/// "All", "1".."8".
QStringList OctavoChannelList();
/// The file number (when appendFile) then the channel token and the mnemonic: "12*PL", "*PL".
QByteArray OctavoPlayCommand(bool appendFile, int fileNumber, const QByteArray& token, const char* mnemonic);

/// The acknowledge modes of the eight-channel player, in list order.
QStringList AcknowledgeModes();
/// "RAK" for the simple mode; the offset then FAK, WAK, VAK or SAK for the others; empty for a text
/// that names no mode.
QByteArray AcknowledgeModeCommand(const QString& mode, const QByteArray& offset);

} // namespace AudioCommands
