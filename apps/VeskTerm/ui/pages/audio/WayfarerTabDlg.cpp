/*
 * Composes the page from the shared channel groups, with single channels in both lists; MenuOnly
 * leaves out the button-lock row, and the members behind the controls all belong to the base
 * class.
 */
#include "pages/audio/WayfarerTabDlg.h"

#include "sheet/PageBuilder.h"
#include "sheet/PageFactories.h"

using namespace AudioAddressing;

CWayfarerTabDlg::CWayfarerTabDlg(CommandTarget& target, QWidget* parent)
    : CChannelAudioTabDlg(target, parent) {}

void CWayfarerTabDlg::Build(CPageBuilder& b) {
    m_play.Build(b, AddressList(true));
    m_audio.Build(b, "Channel:", AddressList(true));

    b.Column();
    m_frontPanel.Build(b, CFrontPanel::Locks::MenuOnly);
    BuildAcknowledgeAndStatus(b);
}

namespace {
const PageRegistration kRegistered = RegisterPage<CWayfarerTabDlg>(PageKind::WayfarerControl);
}
