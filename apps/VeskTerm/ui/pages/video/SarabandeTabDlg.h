#pragma once

#include "pages/video/PlaybackControl.h"
#include "sheet/ProductPage.h"

class QLabel;

/// Control page of the solid-state single-channel SD video player.
class CSarabandeTabDlg : public CProductPage {
    Q_OBJECT
public:
    explicit CSarabandeTabDlg(CommandTarget& target, QWidget* parent = nullptr);

protected:
    void Build(CPageBuilder& b) override;
    void OnInitPage() override;

private:
    /// After a picture slider is released: its position member, read back, gives the value
    /// (top = 100) for its label and the device.
    void SendPictureValue(const int& position, QLabel* label, const char* mnemonic);
    void SendVolume();
    void ShowSliderValues();

    CPlaybackControl m_playback{*this};
    int m_volume = 100;
    int m_brightness = 50;
    int m_contrast = 50;
    int m_saturation = 50;
    QLabel* m_brightnessValue = nullptr;
    QLabel* m_contrastValue = nullptr;
    QLabel* m_saturationValue = nullptr;
    QLabel* m_volumeValue = nullptr;
};
