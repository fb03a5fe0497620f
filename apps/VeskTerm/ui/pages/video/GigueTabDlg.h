#pragma once

#include "pages/video/BourreeTabDlg.h"

/// Control page of the newest single-channel HD video player, shown for the HD clip player too:
/// the Bourree's controls with the Gigue's output formats.
class CGigueTabDlg : public CBourreeTabDlg {
    Q_OBJECT
public:
    explicit CGigueTabDlg(CommandTarget& target, QWidget* parent = nullptr);
};
