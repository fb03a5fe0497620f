#pragma once

#include "pages/lighting/RecorderSetPage.h"

/// "Set" page of the single-universe DMX recorder: every command addresses universe 1.
class CCinderSetTabDlg : public CRecorderSetPage {
    Q_OBJECT
public:
    explicit CCinderSetTabDlg(CommandTarget& target, QWidget* parent = nullptr);
};
