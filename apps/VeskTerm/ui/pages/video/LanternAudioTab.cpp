/*
 * Builds a page whose commands are addressed to one constant channel, so no channel has to be read
 * at a press. Play, loop, search and the append box come from m_playFile, which is called three
 * times to place its parts row by row.
 */
#include "pages/video/LanternAudioTab.h"

#include "sheet/PageBuilder.h"
#include "sheet/PageFactories.h"
#include "wire/video/ChannelCommand.h"

using namespace ChannelCommand;
using namespace ChannelControls;
using namespace SingleChannel;

CLanternAudioTab::CLanternAudioTab(CommandTarget& target, QWidget* parent) : CProductPage(target, parent) {}

void CLanternAudioTab::Build(CPageBuilder& b) {
    b.Group("Control");
    m_playFile.BuildPlayAndLoop(b, kAudioChannel);
    // The empty value leaves a message of just the channel and the mnemonic.
    Button(b, "Stop", kAudioChannel, {}, kStop);
    Button(b, "Pause", kAudioChannel, {}, kPause);
    b.Row();
    m_playFile.BuildSearch(b, kAudioChannel);
    b.Row();
    m_playFile.BuildAppendBox(b);

    b.Column();
    b.Group("Audio");
    OffOn(b, {}, kAudioChannel, kAudio);

    b.Group("Queries");
    Button(b, "Status", kAudioChannel, {}, kStatus);
    Button(b, "File", kAudioChannel, {}, kFileName);
}

namespace {
const PageRegistration kRegistered = RegisterPage<CLanternAudioTab>(PageKind::LanternAudio);
}
