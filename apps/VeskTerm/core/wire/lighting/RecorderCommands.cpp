/*
 * Builds commands for up to four universes from tick boxes and typed text. ForceValue and
 * FeedThrough go through PerUniverse, which walks the ticks in index order and numbers them from
 * 1. Playing takes two linked steps: PlayMode picks the mnemonic, and TimePrefix tests that same
 * mnemonic to decide which times go before the cue. PlanRecord has its own loops, because the kind
 * of file argument decides whether ticks become slots in one command or compete for it.
 */
#include "wire/lighting/RecorderCommands.h"

#include "wire/WireText.h"
#include "wire/lighting/GlimmerCommands.h"

namespace RecorderCommands {

namespace {
constexpr char kAll[] = "u*";
constexpr char kSeparator = '|';
constexpr char kUnrecordedUniverse[] = "0";
constexpr char kDmxExtension[] = ".dmx";
constexpr int kPaddedWidth = 3;
} // namespace

QByteArray Universe(int universe) {
    return 'u' + QByteArray::number(universe);
}

QByteArray AllUniverses(const char* mnemonic) {
    return kAll + QByteArray(mnemonic);
}

QList<QByteArray> PerUniverse(const Universes& ticked, const QByteArray& before, const char* mnemonic) {
    QList<QByteArray> commands;
    for (int i = 0; i < kUniverseCount; ++i)
        if (ticked[i])
            commands.append(before + Universe(i + 1) + mnemonic);
    return commands;
}

const char* PlayMode(bool jamSync, bool pileOn, bool loop) {
    // Loop has no effect under jam sync: all three boxes ticked still give "PC".
    if (jamSync)
        return pileOn ? kChasePileOn : kChasePlay;
    if (pileOn)
        return loop ? kPileOnLoop : kPileOn;
    return loop ? kLoop : kPlay;
}

namespace {
// Compares characters rather than pointers, so the same text held in another array is recognised
// too.
bool IsChased(const char* playMode) {
    return qstrcmp(playMode, kChasePileOn) == 0 || qstrcmp(playMode, kChasePlay) == 0;
}
} // namespace

bool PlayTicksCrossfade(const char* playMode, bool useStartTime) {
    return useStartTime && IsChased(playMode);
}

QByteArray TimePrefix(const char* playMode, const PlayTimes& times) {
    using GlimmerCommands::TimeDigits;
    // In this case the crossfade digits follow even when times.crossfade is false: start
    // "01:00:00.00" and crossfade "00:00:02.00" give "0100000000000200".
    if (PlayTicksCrossfade(playMode, times.useStartTime))
        return TimeDigits(times.startTime) + TimeDigits(times.crossfadeTime);
    if (times.crossfade)
        return TimeDigits(times.crossfadeTime);
    return {};
}

const char* RecordMnemonic(bool arm, bool stampWithTimecode) {
    if (arm)
        return stampWithTimecode ? kArmStamped : kArm;
    return stampWithTimecode ? kRecordStamped : kRecord;
}

// A leading quote marks a cue name unless ".dmx" occurs somewhere in the argument. An empty
// argument has no quote and would count as specific, so callers must rule it out first.
bool IsSpecificArgument(const QByteArray& fileArgument) {
    // The extension test is exact: "X.DMX" is a cue name.
    return fileArgument.contains(kDmxExtension) || !fileArgument.startsWith('"');
}

RecordPlan PlanRecord(const QByteArray& fileArgument, const Universes& ticked,
                      const std::array<QString, kUniverseCount>& channels, const char* mnemonic) {
    RecordPlan plan;
    if (!IsSpecificArgument(fileArgument)) {
        // Every universe keeps its slot, since only the position tells whose channels they are.
        // Ticks on 1 and 3 with channel texts A and B give "|A|0|B|0|" before the cue name.
        QByteArray command(1, kSeparator);
        for (int i = 0; i < kUniverseCount; ++i)
            command +=
                (ticked[i] ? WireText::Bytes(channels[i]) : QByteArray(kUnrecordedUniverse)) + kSeparator;
        plan.commands.append(command + fileArgument + AllUniverses(mnemonic));
        return plan;
    }
    for (int i = 0; i < kUniverseCount; ++i) {
        if (!ticked[i])
            continue;
        // The first ticked universe takes the file and later ticks only raise the count, so four
        // ticks give one command and a count of 3.
        if (plan.commands.isEmpty())
            plan.commands.append(kSeparator + WireText::Bytes(channels[i]) + kSeparator + fileArgument +
                                 Universe(i + 1) + mnemonic);
        else
            ++plan.refusedUniverses;
    }
    return plan;
}

QByteArray Padded(const QString& text) {
    const QByteArray bytes = WireText::Bytes(text);
    return bytes.size() >= kPaddedWidth ? bytes : QByteArray(kPaddedWidth - bytes.size(), '0') + bytes;
}

QList<QByteArray> ForceValue(const Universes& ticked, const QString& channel, const QString& value) {
    // Channel and value are joined without a separator, which is why both are padded: channel 5
    // and value 40 on universe 2 give "005040u2FV".
    return PerUniverse(ticked, Padded(channel) + Padded(value), kForceValue);
}

QList<QByteArray> FeedThrough(const Universes& ticked, bool on) {
    return PerUniverse(ticked, on ? "1" : "0", kFeedThrough);
}

QByteArray PilePriority(bool lastTakesPriority) {
    return (lastTakesPriority ? "1" : "0") + QByteArray(kPriority);
}

} // namespace RecorderCommands
