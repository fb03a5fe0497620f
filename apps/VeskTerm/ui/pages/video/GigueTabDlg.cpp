/*
 * Hands the Gigue's table of output formats to the base class, which supplies all the controls.
 */
#include "pages/video/GigueTabDlg.h"

#include "sheet/PageFactories.h"

CGigueTabDlg::CGigueTabDlg(CommandTarget& target, QWidget* parent)
    : CBourreeTabDlg(target, SingleChannel::kGigueOutputFormats, parent) {}

namespace {
const PageRegistration kRegistered = RegisterPage<CGigueTabDlg>(PageKind::GigueControl);
}
