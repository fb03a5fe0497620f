#pragma once

#include <QByteArray>

#include <optional>

/// The commands a simulated product understands, and what it does with each. Built from the same
/// mnemonic constants as the pages' message builders where they exist; a test clicks every button
/// of every page and checks that the simulator understands what they send, so the two cannot drift
/// apart silently.
namespace SimVocabulary {

enum class Action {
    Accept, ///< carried out, answers "R"
    Play,   ///< bare, or with a file argument
    Loop,   ///< bare, or with a file argument
    Stop,
    Pause,
    Still,
    Search,        ///< file argument; "E12" when the card does not hold it
    Next,          ///< file argument, queued after the current one
    Status,        ///< answers the transport state
    FileName,      ///< answers the current file
    ListFiles,     ///< answers the card's files
    StorageSpace,  ///< answers free and total space
    AudioOrVolume, ///< "0"/"1" switches the audio, "n%" sets the volume of the channel token after it
    Version,       ///< answers the version text
    Format,        ///< erases nothing here, but needs the card
    Setting,       ///< with an argument stores it; bare answers the value last stored
    Get,           ///< answers the value last stored under its key
    SetNext,       ///< with an argument stores it; bare: the next request is the value
};

/// A request split into argument, mnemonic and action: the mnemonic is the last two characters,
/// or the whole request for the few commands that are a bare word.
struct Command {
    QByteArray argument;
    QByteArray mnemonic;
    Action action = Action::Accept;
    QByteArray key; ///< where a setting is kept: the mnemonic, or the name a get/set word pair shares
};

/// The request without a leading unit address ("12@") understood, or nothing for an unknown
/// mnemonic (the products answer "E04"). Word commands ("SETIP", "?ERRORS") end the request like a
/// mnemonic does, their argument in front.
std::optional<Command> Parse(const QByteArray& request);

/// Whether, on the products with several channels, the action's argument ends with the one-character
/// channel or group selector ("1".."9", "*").
bool TakesChannelSelector(Action action);

/// Whether the action needs the media card (answers "E11" without one).
bool NeedsMedia(Action action, const QByteArray& argument);

} // namespace SimVocabulary
