#pragma once

#include "pages/video/PlaybackControl.h"
#include "sheet/ProductPage.h"
#include "wire/video/SingleChannelCommand.h"

#include <span>

class QComboBox;

/// Control page of the solid-state single-channel HD video player. The Gigue page has the same
/// controls and differs only in its output formats, so it derives from this one.
class CBourreeTabDlg : public CProductPage {
    Q_OBJECT
public:
    explicit CBourreeTabDlg(CommandTarget& target, QWidget* parent = nullptr);

protected:
    CBourreeTabDlg(CommandTarget& target, std::span<const SingleChannel::OutputFormat> outputFormats,
                   QWidget* parent);
    void Build(CPageBuilder& b) override;
    void OnInitPage() override;

private:
    /// A list beside its label, filled in the init step and read when its Set is pressed.
    QComboBox* PlaceList(CPageBuilder& b, const QString& label);

    std::span<const SingleChannel::OutputFormat> m_outputFormats;
    CPlaybackControl m_playback{*this};
    QComboBox* m_outputFormat = nullptr;
    QComboBox* m_colorspace = nullptr;
};
