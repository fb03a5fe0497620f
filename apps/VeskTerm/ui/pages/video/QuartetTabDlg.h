#pragma once

#include "pages/video/QuartetTargets.h"
#include "sheet/ProductPage.h"

class QComboBox;

/// Control page of the four-channel SD video player: play control per channel and per group,
/// group assignment, output, colorspace, aspect, video and audio switches.
class CQuartetTabDlg : public CProductPage {
    Q_OBJECT
public:
    explicit CQuartetTabDlg(CommandTarget& target, QWidget* parent = nullptr);

protected:
    void Build(CPageBuilder& b) override;
    void OnInitPage() override;

private:
    CQuartetTargets m_targets;
    QString m_channelFile = QStringLiteral("vid00001.mpg");
    QString m_groupFile = QStringLiteral("vid00001.mpg");
    QComboBox* m_assignList = nullptr;
    int m_assign = 0;
    int m_output = 0;
    int m_colorspace = 0;
    int m_aspect = 0;
};
