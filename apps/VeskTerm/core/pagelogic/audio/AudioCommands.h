#pragma once

#include "wire/PageCommand.h"
#include "wire/audio/AudioCommands.h"

#include <QByteArray>
#include <QString>

class Prompter;

/// The audio pages' commands that ask first; the command bytes are in wire/audio/AudioCommands.h.
namespace AudioCommands {

/// "Are you sure you wish to format your compact flash card?" with Yes and No; the format command
/// on Yes, nothing on No.
inline constexpr char kFormatQuestion[] = "Are you sure you wish to format your compact flash card?";
PageCommand FormatIfConfirmed(Prompter& prompter);

/// Play, Loop, Toggle, SPlay: without a file when the box is empty (the channel plays what it
/// holds); a number too long to be a file is asked about and sends nothing, since the bare command
/// would act on whatever file the channel holds.
PageCommand OptionalFileCommand(const QString& fileText, const QByteArray& token, const char* mnemonic,
                                Prompter& prompter);
/// Search, Start Ch. Playlist, Play Next: the file is needed; an empty box is asked about too.
PageCommand RequiredFileCommand(const QString& fileText, const QByteArray& token, const char* mnemonic,
                                Prompter& prompter);

} // namespace AudioCommands
