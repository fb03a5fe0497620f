#pragma once

#include "pages/lighting/RecorderPlayPage.h"

/// "Play" page of the four-universe DMX recorder.
class CFlareTabDlg : public CRecorderPlayPage {
    Q_OBJECT
public:
    explicit CFlareTabDlg(CommandTarget& target, QWidget* parent = nullptr);
};
