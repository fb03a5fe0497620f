#pragma once

#include "pages/video/PlaybackControl.h"
#include "sheet/ProductPage.h"

class QComboBox;

/// Control page of the first single-channel HD video player.
class CGalliardTabDlg : public CProductPage {
    Q_OBJECT
public:
    explicit CGalliardTabDlg(CommandTarget& target, QWidget* parent = nullptr);

protected:
    void Build(CPageBuilder& b) override;
    void OnInitPage() override;

private:
    CPlaybackControl m_playback{*this};
    /// Read at the moment Set is pressed; its selection is the user's, not a field.
    QComboBox* m_outputFormat = nullptr;
};
