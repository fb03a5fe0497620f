/*
 * Converts the typed file to wire bytes, then to an argument, prompting if needed, then to the
 * command.
 */
#include "pagelogic/video/SingleChannelCommand.h"

#include "session/ArgumentHelpers.h"
#include "wire/WireText.h"

namespace SingleChannel {

PageCommand FileCommandFor(const QString& fileText, const char* mnemonic, Prompter& prompter) {
    return FileCommand(FormatFileArgument(WireText::Bytes(fileText), prompter), mnemonic);
}

} // namespace SingleChannel
