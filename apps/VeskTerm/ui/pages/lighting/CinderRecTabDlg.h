#pragma once

#include "pages/lighting/RecorderRecordPage.h"

/// "Record" page of the single-universe DMX recorder: only universe 1's channels are shown.
class CCinderRecTabDlg : public CRecorderRecordPage {
    Q_OBJECT
public:
    explicit CCinderRecTabDlg(CommandTarget& target, QWidget* parent = nullptr);
};
