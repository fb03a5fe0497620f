/*
 * Fixes the shared recorder Record page to the first universe and registers it as
 * PageKind::CinderRecord.
 */
#include "pages/lighting/CinderRecTabDlg.h"

#include "sheet/PageFactories.h"

CCinderRecTabDlg::CCinderRecTabDlg(CommandTarget& target, QWidget* parent)
    : CRecorderRecordPage(target, UniverseChoice::FixedFirst, parent) {}

namespace {
const PageRegistration kRegistered = RegisterPage<CCinderRecTabDlg>(PageKind::CinderRecord);
}
