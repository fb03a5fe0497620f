#pragma once

#include "pages/audio/ChannelAudioGroups.h"
#include "sheet/ProductPage.h"

/// Base of the control pages of the network multi-channel audio players. It owns the groups they
/// share; each page's Build says which of them it shows, with which lists, and adds its own.
class CChannelAudioTabDlg : public CProductPage {
    Q_OBJECT
public:
    /// The PIN field starts from the default PIN setting.
    void LoadSettings(const SettingsStore& store) override;

protected:
    explicit CChannelAudioTabDlg(CommandTarget& target, QWidget* parent = nullptr);
    void OnInitPage() override;

    CChannelPlayControl m_play{*this};
    CChannelAudioControl m_audio{*this};
    CFrontPanel m_frontPanel;
};
