#include "pages/video/SarabandeTabDlg.h"

#include "sheet/PageBuilder.h"
#include "sheet/PageFactories.h"
#include "wire/video/SingleChannelCommand.h"

#include <QLabel>

using namespace SingleChannel;

CSarabandeTabDlg::CSarabandeTabDlg(CommandTarget& target, QWidget* parent) : CProductPage(target, parent) {}

void CSarabandeTabDlg::Build(CPageBuilder& b) {
    m_playback.Build(b, kListFiles);

    b.Group("Media");
    b.Button("Format", Reads(), [this] { return IfConfirmed(kFormat); });

    b.Column();
    b.Group("Video Controls");
    b.LabelledButtons("Video:", {{"Off", SwitchCommand(false, kVideo)}, {"On", SwitchCommand(true, kVideo)}});
    b.Row();
    b.LabelledButtons("Colorspace:", {{"RGB", SwitchCommand(false, kColorspace)},
                                      {"YUV", SwitchCommand(true, kColorspace)}});
    b.Row();
    b.LabelledButtons("Sync Green:",
                      {{"Off", SwitchCommand(false, kSyncGreen)}, {"On", SwitchCommand(true, kSyncGreen)}});
    b.Row();
    m_brightnessValue = b.Slider("B", m_brightness, Qt::Vertical, 0, 100, [this] {
                             SendPictureValue(m_brightness, m_brightnessValue, kBrightness);
                         }).value;
    m_contrastValue = b.Slider("C", m_contrast, Qt::Vertical, 0, 100, [this] {
                           SendPictureValue(m_contrast, m_contrastValue, kContrast);
                       }).value;
    m_saturationValue = b.Slider("S", m_saturation, Qt::Vertical, 0, 100, [this] {
                             SendPictureValue(m_saturation, m_saturationValue, kSaturation);
                         }).value;

    b.Group("Audio Control");
    b.LabelledButtons("Audio:", {{"Off", SwitchCommand(false, kAudio)}, {"On", SwitchCommand(true, kAudio)}});
    b.Row();
    m_volumeValue = b.Slider("Volume", m_volume, Qt::Horizontal, 0, 100, [this] { SendVolume(); }).value;
}

void CSarabandeTabDlg::OnInitPage() {
    ShowSliderValues();
}

void CSarabandeTabDlg::ShowSliderValues() {
    // From the positions, so the labels agree with the sliders also after a product change.
    m_brightnessValue->setText(QString::number(ValueFromTop(m_brightness)));
    m_contrastValue->setText(QString::number(ValueFromTop(m_contrast)));
    m_saturationValue->setText(QString::number(ValueFromTop(m_saturation)));
    m_volumeValue->setText(QString::number(m_volume));
}

void CSarabandeTabDlg::SendPictureValue(const int& position, QLabel* label, const char* mnemonic) {
    // A slider needs no other field: one that is refused is reported when it is used.
    ReadBack(ReadBackMode::Quiet);
    const int value = ValueFromTop(position);
    label->setText(QString::number(value));
    Send(NumberCommand(value, mnemonic));
}

void CSarabandeTabDlg::SendVolume() {
    ReadBack(ReadBackMode::Quiet);
    m_volumeValue->setText(QString::number(m_volume));
    Send(PercentCommand(m_volume, kAudio));
}

namespace {
const PageRegistration kRegistered = RegisterPage<CSarabandeTabDlg>(PageKind::SarabandeControl);
}
