#pragma once

#include "pages/lighting/RecorderSetPage.h"

/// "Set" page of the four-universe DMX recorder.
class CFlareSetTabDlg : public CRecorderSetPage {
    Q_OBJECT
public:
    explicit CFlareSetTabDlg(CommandTarget& target, QWidget* parent = nullptr);
};
