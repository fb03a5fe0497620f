#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <span>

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
// HD players.
inline constexpr char kOutputFormat[] = "VO";      ///< bare: query; with a code: set
inline constexpr char kRelay[] = "RL";             ///< argument: state then relay letter
inline constexpr char kGalliardListFiles[] = "LS"; ///< the Galliard's own; the others use "?D"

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

/// Text in double quotes and the mnemonic: QuotedCommand("NTSC", "VD") is "\"NTSC\"VD".
QByteArray QuotedCommand(const QString& text, const char* mnemonic);
/// A code from a mapping table and the mnemonic; empty (send nothing) when the code is.
QByteArray CodeCommand(const QByteArray& code, const char* mnemonic);

/// Output format entries of the Galliard, sent as they are shown (in quotes, with "VD").
QStringList GalliardOutputFormats();

/// An output format list entry and the code the player knows it by.
struct OutputFormat {
    const char* entry;
    const char* code;
};
// clang-format off
/// The Bourree names every 1080- and 720-line mode with its frame rate, in upper case.
inline constexpr OutputFormat kBourreeOutputFormats[] = {
    {"1080i", "1080I29"},
    {"720p", "720P59"},
    {"480p", "480P"},
    {"480i", "480I"},
    {"1080i(25)", "1080I25"},
    {"720p(50)", "720P50"},
    {"576p", "576P"},
    {"576i", "576I"},
};
/// The Gigue takes the entry itself, without the parentheses around a rate.
inline constexpr OutputFormat kGigueOutputFormats[] = {
    {"1080p", "1080p"},
    {"1080i", "1080i"},
    {"720p", "720p"},
    {"480p", "480p"},
    {"480i", "480i"},
    {"1080p(50)", "1080p50"},
    {"1080i(50)", "1080i50"},
    {"720p(50)", "720p50"},
    {"576p", "576p"},
    {"576i", "576i"},
    {"1080p(23)", "1080p23"},
};
// clang-format on
/// The entries of a table, in its order, to fill a list with.
QStringList OutputFormatEntries(std::span<const OutputFormat> table);
/// The code of an entry (exact, case-sensitive), or empty when the table has no such entry.
QByteArray OutputFormatCode(std::span<const OutputFormat> table, const QString& entry);

/// Colorspace list entries of the solid-state HD players; "RGsB" is switch 0, "YPbPr" switch 1.
inline constexpr char kRGsB[] = "RGsB";
inline constexpr char kYPbPr[] = "YPbPr";
/// "0VC" for "RGsB", "1VC" for "YPbPr", empty for any other text.
QByteArray ColorspaceCommand(const QString& entry);

/// Relay letters and states: the argument is the state, then the letter ("XPRL": play relay automatic).
inline constexpr char kPlayRelay = 'P';
inline constexpr char kFaultRelay = 'F';
enum class RelayState { Auto, Off, On };
QByteArray RelayCommand(RelayState state, char relay);

/// The value of a vertical picture slider whose top is position 0: the top means 100.
inline int ValueFromTop(int position) {
    return 100 - position;
}

} // namespace SingleChannel
