#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

/// The commands of the single-universe DMX recorder: an argument as typed followed by a
/// two-character mnemonic; SendCommand appends the carriage return.
namespace GlimmerCommands {

inline constexpr char kSelectCue[] = "SE";
inline constexpr char kPlay[] = "PL";
inline constexpr char kLoop[] = "LP";
inline constexpr char kPileOn[] = "PO";
inline constexpr char kPileOnLoop[] = "LO";
inline constexpr char kStop[] = "RJ";
inline constexpr char kRecord[] = "RR";
inline constexpr char kFeedThrough[] = "FT";
inline constexpr char kChasePlay[] = "CP";

/// A time field without its ':' and '.' separators; nothing else is changed.
QByteArray TimeDigits(const QString& time);
/// The file text exactly as typed (an empty one adds nothing) and the mnemonic.
QByteArray FileCommand(const QString& file, const char* mnemonic);
/// "Play" and "Loop": the file searched first when asked, then the crossfade digits (none when they
/// are exactly the zero time "00000000") and the mnemonic.
QList<QByteArray> PlayCommands(const QString& file, bool searchFirst, const QString& crossfade,
                               const char* mnemonic);
/// Playback chased to incoming time code: offset digits, crossfade digits (zeros kept), "CP".
QByteArray ChasePlayCommand(const QString& offset, const QString& crossfade);
/// DMX feed-through: "1FT" or "0FT".
QByteArray FeedThroughCommand(bool on);

} // namespace GlimmerCommands
