/*
 * Fixes the shared recorder Set page to the first universe and registers it as
 * PageKind::CinderSet.
 */
#include "pages/lighting/CinderSetTabDlg.h"

#include "sheet/PageFactories.h"

CCinderSetTabDlg::CCinderSetTabDlg(CommandTarget& target, QWidget* parent)
    : CRecorderSetPage(target, UniverseChoice::FixedFirst, parent) {}

namespace {
const PageRegistration kRegistered = RegisterPage<CCinderSetTabDlg>(PageKind::CinderSet);
}
