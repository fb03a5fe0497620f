#pragma once

#include "sheet/ProductPage.h"

/// Control page of the first-generation single-channel SD video player.
class CPavaneTabDlg : public CProductPage {
    Q_OBJECT
public:
    explicit CPavaneTabDlg(CommandTarget& target, QWidget* parent = nullptr);

protected:
    void Build(CPageBuilder& b) override;

private:
    int m_fileNumber = 1;
};
