#pragma once

#include "wire/PageCommand.h"
#include "wire/audio/AudioCommands.h"

class Prompter;

/// The audio pages' commands that ask first; the command bytes are in wire/audio/AudioCommands.h.
namespace AudioCommands {

/// "Are you sure you wish to format your compact flash card?" with Yes and No; the format command
/// on Yes, nothing on No.
inline constexpr char kFormatQuestion[] = "Are you sure you wish to format your compact flash card?";
PageCommand FormatIfConfirmed(Prompter& prompter);

} // namespace AudioCommands
