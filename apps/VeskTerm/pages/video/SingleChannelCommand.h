#pragma once

#include <QByteArray>

/// The single-channel command language of the video players and the MP3 player: an argument (may
/// be empty) immediately followed by a two-character mnemonic; SendCommand appends the carriage
/// return. These functions build the message without it.
namespace SingleChannel {

// The shared vocabulary.
inline constexpr char kPlay[] = "PL";
inline constexpr char kLoop[] = "LP";
inline constexpr char kStop[] = "RJ";
inline constexpr char kPause[] = "PA";
inline constexpr char kStill[] = "ST";
inline constexpr char kSearch[] = "SE";
inline constexpr char kPlayNext[] = "PN";
inline constexpr char kLoopNext[] = "LN";
inline constexpr char kStatus[] = "?P";
inline constexpr char kFileName[] = "?C"; ///< "Chapter" on the Pavane
inline constexpr char kListFiles[] = "?D";
inline constexpr char kAudio[] = "AD";
inline constexpr char kVideo[] = "VD";
inline constexpr char kColorspace[] = "VC";
inline constexpr char kSyncGreen[] = "SG";
inline constexpr char kBrightness[] = "BN";
inline constexpr char kContrast[] = "CO";
inline constexpr char kSaturation[] = "SA";
inline constexpr char kFormat[] = "FO";
inline constexpr char kMediaDrive[] = "SL";
inline constexpr char kStorageSpace[] = "?R";

inline constexpr int kMaxFileNumber = 99999;

/// A decimal integer ("%d") and the mnemonic: NumberCommand(75, "BN") is "75BN".
QByteArray NumberCommand(int value, const char* mnemonic);
/// An integer file number 0..99999 and the mnemonic; empty (send nothing) outside that range.
QByteArray FileNumberCommand(int fileNumber, const char* mnemonic);
/// A file argument as FormatFileArgument made it and the mnemonic; empty when the argument is.
QByteArray FileCommand(const QByteArray& fileArgument, const char* mnemonic);
/// "0" (off) or "1" (on) and the mnemonic: SwitchCommand(false, "AD") is "0AD".
QByteArray SwitchCommand(bool on, const char* mnemonic);
/// A value with a percent sign and the mnemonic ("%d%%"): PercentCommand(75, "AD") is "75%AD".
QByteArray PercentCommand(int value, const char* mnemonic);

/// The value of a vertical picture slider whose top is position 0: the top means 100.
inline int ValueFromTop(int position) {
    return 100 - position;
}

} // namespace SingleChannel
