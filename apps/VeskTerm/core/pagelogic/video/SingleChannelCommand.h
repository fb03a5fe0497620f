#pragma once

#include "wire/PageCommand.h"
#include "wire/video/SingleChannelCommand.h"

#include <QString>

class Prompter;

/// The single-channel players' page rules that need a prompt; the message bytes are in
/// wire/video/SingleChannelCommand.h.
namespace SingleChannel {

/// file argument + mnemonic from the typed file; nothing, after asking for a proper file, when the
/// text is empty or too long a number.
PageCommand FileCommandFor(const QString& fileText, const char* mnemonic, Prompter& prompter);

} // namespace SingleChannel
