#pragma once

#include "pages/lighting/RecorderRecordPage.h"

/// "Record" page of the four-universe DMX recorder.
class CFlareRecTabDlg : public CRecorderRecordPage {
    Q_OBJECT
public:
    explicit CFlareRecTabDlg(CommandTarget& target, QWidget* parent = nullptr);
};
