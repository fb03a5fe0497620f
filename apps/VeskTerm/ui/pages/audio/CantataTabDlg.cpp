/*
 * Composes the page from the shared channel groups, giving play and audio control the same address
 * list including single channels, and adds both front-panel locks and the fixed acknowledge and
 * status buttons.
 */
#include "pages/audio/CantataTabDlg.h"

#include "sheet/PageBuilder.h"
#include "sheet/PageFactories.h"

using namespace AudioAddressing;

CCantataTabDlg::CCantataTabDlg(CommandTarget& target, QWidget* parent)
    : CChannelAudioTabDlg(target, parent) {}

void CCantataTabDlg::Build(CPageBuilder& b) {
    m_play.Build(b, AddressList(true));
    m_audio.Build(b, "Channel:", AddressList(true));

    b.Column();
    m_frontPanel.Build(b, CFrontPanel::Locks::ButtonsAndMenu);
    BuildAcknowledgeAndStatus(b);
}

namespace {
const PageRegistration kRegistered = RegisterPage<CCantataTabDlg>(PageKind::CantataControl);
}
