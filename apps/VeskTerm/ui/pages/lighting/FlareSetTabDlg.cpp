/*
 * Gives the shared recorder Set page a choice of four universes and registers it as
 * PageKind::FlareSet.
 */
#include "pages/lighting/FlareSetTabDlg.h"

#include "sheet/PageFactories.h"

CFlareSetTabDlg::CFlareSetTabDlg(CommandTarget& target, QWidget* parent)
    : CRecorderSetPage(target, UniverseChoice::Four, parent) {}

namespace {
const PageRegistration kRegistered = RegisterPage<CFlareSetTabDlg>(PageKind::FlareSet);
}
