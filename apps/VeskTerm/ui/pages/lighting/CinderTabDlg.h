#pragma once

#include "pages/lighting/RecorderPlayPage.h"

/// "Play" page of the single-universe DMX recorder: every command addresses universe 1.
class CCinderTabDlg : public CRecorderPlayPage {
    Q_OBJECT
public:
    explicit CCinderTabDlg(CommandTarget& target, QWidget* parent = nullptr);
};
