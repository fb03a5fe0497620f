/*
 * Reuses the shared channel groups with narrower lists: addresses without single channels for
 * playing, channel pairs for audio control. Tokens are made from the item texts, so these lists
 * decide what the page can address.
 */
#include "pages/audio/OctavoNetTabDlg.h"

#include "sheet/PageBuilder.h"
#include "sheet/PageFactories.h"

using namespace AudioAddressing;

COctavoNetTabDlg::COctavoNetTabDlg(CommandTarget& target, QWidget* parent)
    : CChannelAudioTabDlg(target, parent) {}

void COctavoNetTabDlg::Build(CPageBuilder& b) {
    // No single channels: this player is addressed by channel pair or group.
    m_play.Build(b, AddressList(false));
    m_audio.Build(b, "Ch Pair:", ChannelPairList());

    b.Column();
    m_frontPanel.Build(b, CFrontPanel::Locks::ButtonsAndMenu);
    BuildAcknowledgeAndStatus(b);
}

namespace {
const PageRegistration kRegistered = RegisterPage<COctavoNetTabDlg>(PageKind::OctavoNetControl);
}
