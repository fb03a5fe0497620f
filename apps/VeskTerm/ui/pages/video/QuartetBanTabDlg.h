#pragma once

#include "pages/video/QuartetTargets.h"
#include "sheet/ProductPage.h"

/// Banner page of the four-channel SD video player: banner text, colour, font, speed and position,
/// the images/banners switch, banner files per channel and per group.
class CQuartetBanTabDlg : public CProductPage {
    Q_OBJECT
public:
    explicit CQuartetBanTabDlg(CommandTarget& target, QWidget* parent = nullptr);

protected:
    void Build(CPageBuilder& b) override;
    void OnInitPage() override;

private:
    CQuartetTargets m_targets;
    QString m_channelFile = QStringLiteral("ban00001.txt");
    QString m_groupFile = QStringLiteral("ban00001.txt");
    QString m_bannerText;
    int m_color = 0;
    int m_font = 0;
    int m_speed = ChannelCommand::kQuartetInitialSpeed;
};
