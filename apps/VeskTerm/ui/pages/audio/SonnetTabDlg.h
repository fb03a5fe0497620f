#pragma once

#include "sheet/ProductPage.h"

class QLabel;

/// Control page of the stereo audio player with a compact-flash medium and two relays.
class CSonnetTabDlg : public CProductPage {
    Q_OBJECT
public:
    explicit CSonnetTabDlg(CommandTarget& target, QWidget* parent = nullptr);

protected:
    void Build(CPageBuilder& b) override;
    void OnInitPage() override;

private:
    PageCommand FileCommandFor(const char* mnemonic);
    void SendVolume();

    QString m_fileText = QStringLiteral("1");
    int m_volume = 10;
    QLabel* m_volumeValue = nullptr;
};
