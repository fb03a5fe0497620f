#pragma once

#include "pages/audio/ChannelAudioTabDlg.h"

/// Control page of the eight-channel network audio player, which addresses channel pairs and
/// groups with the tokens of the sixteen-channel players and sends what the Cantata page sends.
class COctavoNetTabDlg : public CChannelAudioTabDlg {
    Q_OBJECT
public:
    explicit COctavoNetTabDlg(CommandTarget& target, QWidget* parent = nullptr);

protected:
    void Build(CPageBuilder& b) override;
};
