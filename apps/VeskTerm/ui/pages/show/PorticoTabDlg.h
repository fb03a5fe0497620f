#pragma once

#include "sheet/ProductPage.h"

/// Control page of the Ethernet utility box: diagnostic queries whose answers appear in the log.
class CPorticoTabDlg : public CProductPage {
    Q_OBJECT
public:
    explicit CPorticoTabDlg(CommandTarget& target, QWidget* parent = nullptr);

protected:
    void Build(CPageBuilder& b) override;
};
