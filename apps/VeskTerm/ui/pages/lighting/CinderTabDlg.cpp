/*
 * Fixes the shared recorder Play page to the first universe and registers it as
 * PageKind::CinderPlay.
 */
#include "pages/lighting/CinderTabDlg.h"

#include "sheet/PageFactories.h"

CCinderTabDlg::CCinderTabDlg(CommandTarget& target, QWidget* parent)
    : CRecorderPlayPage(target, UniverseChoice::FixedFirst, parent) {}

namespace {
const PageRegistration kRegistered = RegisterPage<CCinderTabDlg>(PageKind::CinderPlay);
}
