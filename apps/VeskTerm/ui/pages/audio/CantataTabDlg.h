#pragma once

#include "pages/audio/ChannelAudioTabDlg.h"

/// Control page of the rack-mounted sixteen-channel audio player: play and audio control on any
/// channel, pair or group, both front-panel locks and the PIN.
class CCantataTabDlg : public CChannelAudioTabDlg {
    Q_OBJECT
public:
    explicit CCantataTabDlg(CommandTarget& target, QWidget* parent = nullptr);

protected:
    void Build(CPageBuilder& b) override;
};
