#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <array>

/// The commands of the DMX lighting recorders with several universes: an optional argument, a
/// universe designator ("u1".."u4", or "u*" for all) and a two-letter command; SendCommand appends
/// the carriage return. A button that acts per universe sends one command for each ticked universe,
/// in universe order.
namespace RecorderCommands {

inline constexpr int kUniverseCount = 4;
/// The ticked universe boxes, universe 1 first.
using Universes = std::array<bool, kUniverseCount>;

inline constexpr char kPlay[] = "PL";
inline constexpr char kLoop[] = "LP";
inline constexpr char kPileOn[] = "PO";
inline constexpr char kPileOnLoop[] = "LO";
inline constexpr char kChasePlay[] = "CP";
inline constexpr char kChasePileOn[] = "PC";
inline constexpr char kStillCue[] = "SC";
inline constexpr char kClearCue[] = "CL";
inline constexpr char kStop[] = "RJ";
inline constexpr char kResume[] = "PL";
inline constexpr char kStill[] = "ST";
inline constexpr char kArm[] = "RA";
inline constexpr char kArmStamped[] = "RE";
inline constexpr char kRecord[] = "RR";
inline constexpr char kRecordStamped[] = "RS";
inline constexpr char kFeedThrough[] = "FT";
inline constexpr char kForceValue[] = "FV";
inline constexpr char kClearForced[] = "FC";
inline constexpr char kPriority[] = "PP";

inline constexpr char kOneUniverseOnly[] =
    "Cannot Send a specific .dmx filename or file number to more than one universe. Use a Cue Name "
    "instead (no .dmx extension)";

/// "u1".."u4".
QByteArray Universe(int universe);
/// "u*" and the command: once, for every universe.
QByteArray AllUniverses(const char* mnemonic);
/// before + "u" n + mnemonic for each ticked universe n; nothing when none is ticked.
QList<QByteArray> PerUniverse(const Universes& ticked, const QByteArray& before, const char* mnemonic);

// Play ----------------------------------------------------------------------------------------------

/// The play command from the three boxes; jam sync wins, then pile-on, then loop.
const char* PlayMode(bool jamSync, bool pileOn, bool loop);

struct PlayTimes {
    bool crossfade = false;
    bool useStartTime = false;
    QString crossfadeTime;
    QString startTime;
};
/// Whether Play ticks "Crossfade" itself: a start time is used, and it goes with a crossfade.
bool PlayTicksCrossfade(const char* playMode, bool useStartTime);
/// What goes before the cue: start and crossfade digits for a chased mode with a start time, the
/// crossfade digits when crossfading, else nothing. Zero times are sent as they are.
QByteArray TimePrefix(const char* playMode, const PlayTimes& times);

// Record --------------------------------------------------------------------------------------------

/// "Arm Recording" or "Record", stamped with incoming time code or not.
const char* RecordMnemonic(bool arm, bool stampWithTimecode);
/// A file number or a ".dmx" name names one file, so it can go to one universe only; anything else
/// is a cue name, recorded on all universes at once.
bool IsSpecificArgument(const QByteArray& fileArgument);

struct RecordPlan {
    QList<QByteArray> commands;
    int refusedUniverses = 0; ///< further ticked universes a specific file cannot go to
};
/// The record commands for a non-empty file argument. A cue name: one command naming the channels
/// of every universe ("0" for an unticked one). A specific file: the first ticked universe only.
RecordPlan PlanRecord(const QByteArray& fileArgument, const Universes& ticked,
                      const std::array<QString, kUniverseCount>& channels, const char* mnemonic);

// Set -----------------------------------------------------------------------------------------------

/// The text filled on the left with '0' to three characters; longer text stays whole ("1" -> "001").
QByteArray Padded(const QString& text);
/// Force a channel to a value: channel and value padded, per ticked universe.
QList<QByteArray> ForceValue(const Universes& ticked, const QString& channel, const QString& value);
/// "1u" n "FT" or "0u" n "FT" per ticked universe.
QList<QByteArray> FeedThrough(const Universes& ticked, bool on);
/// How piled-on cues mix, for all universes: "0PP" highest takes priority, "1PP" last does.
QByteArray PilePriority(bool lastTakesPriority);

} // namespace RecorderCommands
