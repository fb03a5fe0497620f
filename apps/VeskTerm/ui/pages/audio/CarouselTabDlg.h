#pragma once

#include "pages/audio/ChannelAudioTabDlg.h"

class QComboBox;
class QLineEdit;

/// Control page of the synchronous portable sixteen-channel audio player: synchronous play,
/// crossfades between channels, no front panel.
class CCarouselTabDlg : public CChannelAudioTabDlg {
    Q_OBJECT
public:
    explicit CCarouselTabDlg(CommandTarget& target, QWidget* parent = nullptr);

protected:
    void Build(CPageBuilder& b) override;
    void OnInitPage() override;

private:
    QString m_duration;
    int m_crossfadeDestination = 0; ///< index in the XFade list; 0 is "All"
    QLineEdit* m_durationEdit = nullptr;
    QComboBox* m_crossfadeList = nullptr;
};
