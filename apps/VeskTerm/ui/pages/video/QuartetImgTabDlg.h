#pragma once

#include "pages/video/QuartetTargets.h"
#include "sheet/ProductPage.h"

/// Image page of the four-channel SD video player: image files per channel and per group, image
/// position, the images/banners switch.
class CQuartetImgTabDlg : public CProductPage {
    Q_OBJECT
public:
    explicit CQuartetImgTabDlg(CommandTarget& target, QWidget* parent = nullptr);

protected:
    void Build(CPageBuilder& b) override;
    void OnInitPage() override;

private:
    CQuartetTargets m_targets;
    QString m_channelFile = QStringLiteral("img00001.jpg");
    QString m_groupFile = QStringLiteral("img00001.jpg");
};
