/*
 * Hands settings and page opening on to the shared groups; a derived page that overrides either
 * has to call it.
 */
#include "pages/audio/ChannelAudioTabDlg.h"

CChannelAudioTabDlg::CChannelAudioTabDlg(CommandTarget& target, QWidget* parent)
    : CProductPage(target, parent) {}

void CChannelAudioTabDlg::LoadSettings(const SettingsStore& store) {
    m_frontPanel.LoadSettings(store);
}

void CChannelAudioTabDlg::OnInitPage() {
    m_audio.ShowVolume();
}
