#pragma once

#include "sheet/ProductPage.h"

/// Control page of the stereo MP3 player.
class CMP3TabDlg : public CProductPage {
    Q_OBJECT
public:
    explicit CMP3TabDlg(CommandTarget& target, QWidget* parent = nullptr);

protected:
    void Build(CPageBuilder& b) override;

private:
    int m_fileNumber = 1;
};
