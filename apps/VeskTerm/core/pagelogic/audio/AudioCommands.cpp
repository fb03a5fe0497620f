/*
 * Builds audio page commands that may first have to ask the user through a Prompter. File text
 * becomes bytes, passes through FormatFileArgument, and the outcome goes to FileCommand.
 */
#include "pagelogic/audio/AudioCommands.h"

#include "session/ArgumentHelpers.h"
#include "session/Prompter.h"
#include "wire/WireText.h"

namespace AudioCommands {

PageCommand FormatIfConfirmed(Prompter& prompter) {
    if (!prompter.Confirm(QString::fromLatin1(kFormatQuestion)))
        return {};
    return kFormat;
}

PageCommand OptionalFileCommand(const QString& fileText, const QByteArray& token, const char* mnemonic,
                                Prompter& prompter) {
    const QByteArray file = WireText::Bytes(fileText);
    // An empty box must return here, since FormatFileArgument would ask about it.
    if (file.isEmpty())
        return Command({}, token, mnemonic);
    return FileCommand(FormatFileArgument(file, prompter), token, mnemonic);
}

PageCommand RequiredFileCommand(const QString& fileText, const QByteArray& token, const char* mnemonic,
                                Prompter& prompter) {
    // No empty check here, so an empty box reaches the prompt.
    return FileCommand(FormatFileArgument(WireText::Bytes(fileText), prompter), token, mnemonic);
}

} // namespace AudioCommands
