#pragma once

#include "wire/video/SingleChannelCommand.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

/// The multi-channel players: one controller and several reproducers, each playing one channel.
/// A reproducer command is the single-channel language with an address after the argument (R3, G2,
/// * for all) and, in the Left or Right playback mode, a side letter after the address.
namespace Spindle {

using SingleChannel::kAudio;
using SingleChannel::kColorspace;
using SingleChannel::kFileName;
using SingleChannel::kLoop;
using SingleChannel::kLoopNext;
using SingleChannel::kOutputFormat;
using SingleChannel::kPause;
using SingleChannel::kPlay;
using SingleChannel::kPlayNext;
using SingleChannel::kSearch;
using SingleChannel::kStatus;
using SingleChannel::kStill;
using SingleChannel::kStop;
using SingleChannel::kVideo;

// Reproducer commands of their own.
inline constexpr char kSyncPlay[] = "SP";
inline constexpr char kSyncLoop[] = "SL";
inline constexpr char kVersion[] = "?V";
// The same commands for one side of a reproducer.
inline constexpr char kSidePlay[] = "PI";
inline constexpr char kSideLoop[] = "LI";
inline constexpr char kSideStop[] = "RI";

// Controller commands.
inline constexpr char kChaseEnable[] = "ES";
inline constexpr char kChaseDisable[] = "DS";
inline constexpr char kChasePause[] = "PS";
inline constexpr char kChaseIdle[] = "IS";
inline constexpr char kControllerVersion[] = "?S";
inline constexpr char kChaseStatus[] = "GS";
inline constexpr char kCurrentTime[] = "CT";
inline constexpr char kVideoFormat[] = "VF";
inline constexpr char kSampleRate[] = "SR";

// Addressing ------------------------------------------------------------------------------------

/// "Reproducer 1".."Reproducer N", "Group 1".."Group M", "All", in that order.
QStringList AddressList(int reproducerCount, int groupCount);
/// The entry's token: "Reproducer 12" -> "R12", "Group 3" -> "G3", "All" -> "*".
QByteArray AddressToken(const QString& entry);
/// Whether the entry names one reproducer (not a group, not all): only one can answer a query.
bool IsSingleReproducer(const QString& entry);

// Playback mode ---------------------------------------------------------------------------------

/// Normal plays both sides of a reproducer; Left and Right play one.
enum class PlaybackMode { Normal = 0, Left = 1, Right = 2 };
/// "" in Normal mode, "L" in Left, "R" in Right.
QByteArray Side(PlaybackMode mode);

/// A reproducer command in the given mode. Normal: argument, address, normal mnemonic. Left or
/// Right: argument, address, side, sided mnemonic; empty (send nothing) when sided is null, for the
/// commands that exist in Normal mode only.
QByteArray ModeCommand(PlaybackMode mode, const QByteArray& argument, const QByteArray& address,
                       const char* normal, const char* sided);
/// As ModeCommand, but empty when the file argument is: FormatFileArgument refused the field.
QByteArray FileCommand(PlaybackMode mode, const QByteArray& file, const QByteArray& address,
                       const char* normal, const char* sided);
/// Argument, address, mnemonic, whatever the mode: "0*VD".
QByteArray AddressedCommand(const QByteArray& argument, const QByteArray& address, const char* mnemonic);

// Video configuration ---------------------------------------------------------------------------

// clang-format off
/// Output formats of the HD models and the codes the player knows them by. The last one only the
/// A/V model has.
inline constexpr SingleChannel::OutputFormat kOutputFormats[] = {
    {"1080i", "1080I29"},
    {"720p", "720P59"},
    {"480p", "480P"},
    {"480i", "480I"},
    {"1080i(25)", "1080I25"},
    {"720p(50)", "720P50"},
    {"576p", "576P50"},
    {"576i", "576I25"},
    {"1080p(59.97)", "1080p59"},
};
// clang-format on
/// Only the two HD models have a choice of output format.
bool HasOutputFormats(int productId);
/// The output format list of a product, by its list name: the A/V HD model adds "1080p(59.97)".
QStringList OutputFormatEntries(const QString& productName);
/// The format's code, the address, "VO"; empty when the entry has no code.
QByteArray OutputFormatCommand(const QString& entry, const QByteArray& address);

/// "YPbPr", "RGsB": the colorspace list.
QStringList ColorspaceEntries();
/// "0" for "RGsB", "1" for "YPbPr", then the address and "VC"; empty for any other text.
QByteArray ColorspaceCommand(const QString& entry, const QByteArray& address);

// Controller ------------------------------------------------------------------------------------

inline constexpr char kInitialTime[] = "01:00:00.00";
/// "NTSC", "PAL".
QStringList VideoFormats();
/// "32000Hz", "44100Hz", "48000Hz", "96000Hz".
QStringList SampleRates();
inline constexpr int kInitialSampleRate = 2; ///< "48000Hz"
/// "1VF" for "PAL", "0VF" for "NTSC" and anything else.
QByteArray VideoFormatCommand(const QString& entry);
/// The rate's position in the list then "SR"; an unknown text gives the initial rate's "2SR".
QByteArray SampleRateCommand(const QString& entry);

} // namespace Spindle
