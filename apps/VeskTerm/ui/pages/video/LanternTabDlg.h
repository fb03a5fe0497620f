#pragma once

#include "pages/video/LanternPlayFile.h"
#include "sheet/ProductPage.h"

/// Video page of the graphic video station: the video channel, or every channel at once while the
/// broadcast box is ticked, its output mode and audio switch.
class CLanternTabDlg : public CProductPage {
    Q_OBJECT
public:
    explicit CLanternTabDlg(CommandTarget& target, QWidget* parent = nullptr);

protected:
    void Build(CPageBuilder& b) override;

private:
    void SetOutput();

    CLanternPlayFile m_playFile{*this};
    int m_broadcast = 0;
    QString m_outputText = QStringLiteral("NTSC");
};
