#pragma once

#include "pages/audio/ChannelAudioTabDlg.h"

/// Control page of the portable sixteen-channel audio player: as the rack-mounted one, but its
/// front panel locks only the menu.
class CWayfarerTabDlg : public CChannelAudioTabDlg {
    Q_OBJECT
public:
    explicit CWayfarerTabDlg(CommandTarget& target, QWidget* parent = nullptr);

protected:
    void Build(CPageBuilder& b) override;
};
