#include "pages/video/GigueTabDlg.h"

CGigueTabDlg::CGigueTabDlg(CommandTarget& target, QWidget* parent)
    : CBourreeTabDlg(target, SingleChannel::kGigueOutputFormats, parent) {}
