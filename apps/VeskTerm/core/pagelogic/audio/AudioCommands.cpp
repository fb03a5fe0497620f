#include "pagelogic/audio/AudioCommands.h"

#include "session/Prompter.h"

namespace AudioCommands {

PageCommand FormatIfConfirmed(Prompter& prompter) {
    if (!prompter.Confirm(QString::fromLatin1(kFormatQuestion)))
        return {};
    return kFormat;
}

} // namespace AudioCommands
