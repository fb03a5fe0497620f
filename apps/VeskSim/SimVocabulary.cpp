/*
 * Turns the text of one request into a command for a simulated product. Parse drops a leading unit
 * address, compares the whole text with the graphic stations' mode names, then looks for a word
 * and finally for a two-character mnemonic at the end of the text; whatever stands in front
 * becomes the argument. The order matters, because a word can end in the same letters as a
 * mnemonic. The two predicates then tell a caller how to treat the resulting action. Nothing is
 * remembered between requests: the tables are constant, and storing a setting or waiting for a
 * value is left to the caller.
 */
#include "SimVocabulary.h"

#include "wire/audio/AudioCommands.h"
#include "wire/lighting/RecorderCommands.h"
#include "wire/show/OverseerCommands.h"
#include "wire/video/ChannelCommand.h"
#include "wire/video/SingleChannelCommand.h"
#include "wire/video/SpindleCommands.h"

namespace SimVocabulary {
namespace {

// One row of the tables below. The mnemonic must not be empty: endsWith accepts an empty suffix,
// so such a row would match every request that reaches it.
struct Entry {
    const char* mnemonic;
    Action action;
    // Rows that name the same key share one value: "SETIP" and "?IP" both use "IP", which is also
    // the key the plain mnemonic "IP" gets by default.
    const char* key = nullptr; ///< null: the mnemonic itself
};

using namespace SingleChannel;
using A = Action;

// clang-format off
// Two-character mnemonics, the argument in front.
constexpr Entry kMnemonics[] = {
    // Transport and files (the single-channel language).
    {kPlay, A::Play}, {kLoop, A::Loop}, {kStop, A::Stop}, {kPause, A::Pause}, {kStill, A::Still},
    {kSearch, A::Search}, {kPlayNext, A::Next}, {kLoopNext, A::Next},
    {kStatus, A::Status}, {kFileName, A::FileName}, {kListFiles, A::ListFiles}, {kGalliardListFiles, A::ListFiles},
    {kStorageSpace, A::StorageSpace}, {kFormat, A::Format},
    // Switches, pictures and sound.
    {kAudio, A::AudioOrVolume}, {kVideo, A::Setting}, {kColorspace, A::Setting}, {kSyncGreen, A::Setting},
    {kBrightness, A::Setting}, {kContrast, A::Setting}, {kSaturation, A::Setting},
    {kMediaDrive, A::Setting}, {kOutputFormat, A::Setting}, {kRelay, A::Setting},
    // General page.
    {"?V", A::Version}, {"XX", A::Accept},
    // Network, date/time/location, SMPTE and SMTP/HTTP settings.
    {"DH", A::Setting}, {"IP", A::Setting}, {"SM", A::Setting}, {"GW", A::Setting}, {"US", A::Setting},
    {"PW", A::Setting}, {"ID", A::Setting},
    {"TI", A::Setting}, {"DA", A::Setting}, {"DT", A::Setting}, {"TZ", A::Setting}, {"LA", A::Setting},
    {"LO", A::Setting}, {"SD", A::Setting}, {"NE", A::Setting}, {"NI", A::Setting}, {"NJ", A::Setting},
    {"ET", A::Setting}, {"FR", A::Setting}, {"IM", A::Setting}, {"LM", A::Setting}, {"OL", A::Setting},
    {"PM", A::Setting}, {"PT", A::Setting}, {"RM", A::Setting}, {"RT", A::Setting}, {"SO", A::Setting},
    {"HJ", A::Setting}, {"HP", A::Setting}, {"MA", A::Setting}, {"SJ", A::Setting}, {"SP", A::Setting},
    {"SU", A::Setting}, {"SW", A::Setting},
    // Audio players: acknowledge modes, key lock, playlists.
    {"AK", A::Setting}, {"KL", A::Setting}, {"PO", A::Accept},
    // Lighting recorders.
    {"CP", A::Accept}, {"FT", A::Setting}, {"RR", A::Accept},
    // Four-channel player and graphic stations: groups, banners, images.
    {ChannelCommand::kReset, A::Accept}, {ChannelCommand::kAssignGroup, A::Setting},
    {ChannelCommand::kAspect, A::Setting}, {ChannelCommand::kImages, A::Setting},
    {ChannelCommand::kImagePosition, A::Setting},
    {ChannelCommand::kGroupPlay, A::Play}, {ChannelCommand::kGroupLoop, A::Loop},
    {ChannelCommand::kGroupStop, A::Stop}, {ChannelCommand::kGroupPause, A::Pause},
    {ChannelCommand::kGroupSearch, A::Search}, // kGroupStill is the "SG" above
    {ChannelCommand::kBannerText, A::Setting}, {ChannelCommand::kBannerColor, A::Setting},
    {ChannelCommand::kBannerFont, A::Setting}, {ChannelCommand::kBannerSpeed, A::Setting},
    {ChannelCommand::kBannerPosition, A::Setting}, {ChannelCommand::kBannerBackground, A::Setting},
    {ChannelCommand::kBanner, A::Setting}, {ChannelCommand::kBannerDirection, A::Setting},
    {ChannelCommand::kBannerSize, A::Setting},
    // Show controllers.
    {OverseerCommands::kStatus, A::Status}, {OverseerCommands::kOutput, A::Setting},
    {OverseerCommands::kMessageOut, A::Accept}, {OverseerCommands::kDisplay, A::Setting},
    {OverseerCommands::kExecute, A::Accept}, {OverseerCommands::kTime, A::Setting},
    {OverseerCommands::kTimecodeStart, A::Accept}, {OverseerCommands::kTimecodeStop, A::Accept},
    {OverseerCommands::kTimecodePause, A::Accept}, {OverseerCommands::kVersion, A::Version},
    {OverseerCommands::kRedundantAddress, A::Setting}, {OverseerCommands::kRedundantJack, A::Setting},
    {OverseerCommands::kMasterSlave, A::Setting}, // and "TMS", the timeout, stored the same way
    {OverseerCommands::kDeviceName, A::Setting}, {OverseerCommands::kActiveScript, A::Setting},
    // Lighting recorders' play, record and set pages.
    {RecorderCommands::kChasePileOn, A::Accept}, {RecorderCommands::kStillCue, A::Accept},
    {RecorderCommands::kClearCue, A::Accept}, {RecorderCommands::kArm, A::Accept},
    {RecorderCommands::kArmStamped, A::Accept}, {RecorderCommands::kRecordStamped, A::Accept},
    {RecorderCommands::kForceValue, A::Setting}, {RecorderCommands::kClearForced, A::Accept},
    {RecorderCommands::kPriority, A::Setting},
    // Multi-channel video players: sides of a reproducer, the controller's chase, formats.
    {Spindle::kSidePlay, A::Play}, {Spindle::kSideLoop, A::Loop}, {Spindle::kSideStop, A::Stop},
    {Spindle::kSyncPlay, A::Play}, // kSyncLoop is the "SL" above
    {Spindle::kChasePause, A::Accept}, {Spindle::kChaseStatus, A::Status},
    {Spindle::kVideoFormat, A::Setting}, {Spindle::kSampleRate, A::Setting},
    // Sixteen-channel audio players.
    {AudioCommands::kCrossfade, A::Setting},
};

// Commands that are a word, the argument in front; the utility box speaks only these.
constexpr Entry kWords[] = {
    {"REBOOT", A::Accept}, {"HELP", A::Accept}, {"?ERRORS", A::Accept}, {"PRINTSCHEDULE", A::Accept},
    {"?IP", A::Get, "IP"}, {"SETIP", A::SetNext, "IP"},
    {"?SUB", A::Get, "SUB"}, {"SETSUB", A::SetNext, "SUB"},
    {"?GW", A::Get, "GW"}, {"SETGW", A::SetNext, "GW"},
    {"?USERPASS", A::Get, "USER"}, {"SETUSER", A::SetNext, "USER"}, {"SETPASS", A::SetNext, "PASS"},
    {"?TIME", A::Get, "TIME"}, {"SETTIME", A::SetNext, "TIME"},
    {"?DATE", A::Get, "DATE"}, {"SETDATE", A::SetNext, "DATE"},
};
// clang-format on

QByteArray WithoutUnitAddress(const QByteArray& request) {
    // Digits count as an address only when "@" follows them directly. "12@?V" has two digits and
    // becomes "?V"; "12?V" stays whole, because there the digits are the argument, and so does
    // "@?V", which has no digits.
    int digits = 0;
    while (digits < request.size() && request.at(digits) >= '0' && request.at(digits) <= '9')
        ++digits;
    // The size check comes before the read at this index: a request of digits alone, such as "12",
    // leaves digits equal to the size, one past the last character.
    if (digits > 0 && digits < request.size() && request.at(digits) == '@')
        return request.mid(digits + 1);
    // No address was found, so leading digits stay in place for Parse to hand on as part of the
    // argument.
    return request;
}

Command Split(const QByteArray& text, const Entry& entry, qsizetype length) {
    const QByteArray mnemonic = text.right(length);
    return {text.left(text.size() - length), mnemonic, entry.action,
            entry.key ? QByteArray(entry.key) : mnemonic};
}

} // namespace

// Matching is case-sensitive and looks at the end of the text, so an argument may hold any
// characters, even ones that spell another command. The argument is passed on unchecked, with a
// channel selector still in it.
std::optional<Command> Parse(const QByteArray& request) {
    // The address goes first because the mode names are compared with the whole text; "3@" in
    // front of one would hide it. That comparison precedes both tables, so a mode name whose last
    // letters happen to spell a mnemonic is not split.
    const QByteArray text = WithoutUnitAddress(request);
    // The graphic stations take their output mode as the mode's name alone.
    if (ChannelCommand::LanternOutputModes().contains(QString::fromLatin1(text)))
        return Command{text, text, A::Setting, "OutputMode"}; // stored as the value
    // Words are tried before mnemonics: "SETIP" also ends in "IP" and would otherwise be read as
    // that setting with the argument "SET". Where several words end the text, the longest wins, so
    // the order of the word table does not matter.
    const Entry* longest = nullptr;
    for (const Entry& word : kWords)
        if (text.endsWith(word.mnemonic) && (!longest || qstrlen(word.mnemonic) > qstrlen(longest->mnemonic)))
            longest = &word;
    if (longest)
        return Split(text, *longest, qstrlen(longest->mnemonic));
    // A mnemonic takes two characters, so a shorter text that was no word or mode name cannot be a
    // command. An empty request, or an address with nothing after it, ends here too.
    if (text.size() < 2)
        return std::nullopt;
    // The first matching row wins, so if two constants hold the same two letters the earlier row
    // decides the action. Each row of this table must be exactly two characters long, because the
    // split below uses a fixed length of 2; longer commands belong in the word table.
    for (const Entry& entry : kMnemonics)
        if (text.endsWith(entry.mnemonic))
            return Split(text, entry, 2);
    return std::nullopt;
}

// Parse leaves the selector in the argument, so a caller has to take it off for these actions on a
// product with several channels. An action not listed gives false, and its argument is then used
// whole; a new action that addresses a channel must be added here.
bool TakesChannelSelector(Action action) {
    switch (action) {
    case A::Play:
    case A::Loop:
    case A::Stop:
    case A::Pause:
    case A::Still:
    case A::Search:
    case A::Next:
    case A::Status:
    case A::FileName:
    case A::AudioOrVolume: return true;
    default: return false;
    }
}

// Play and Loop need the card only when they name a file; bare, they pass without one. The
// argument is judged as given: with a selector such as "*" still in it, a bare Play would count as
// naming a file, so the selector has to be removed first.
bool NeedsMedia(Action action, const QByteArray& argument) {
    switch (action) {
    case A::Search:
    case A::Next:
    case A::ListFiles:
    case A::StorageSpace:
    case A::Format:
    case A::FileName: return true;
    case A::Play:
    case A::Loop: return !argument.isEmpty();
    default: return false;
    }
}

} // namespace SimVocabulary
