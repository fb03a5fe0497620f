/*
 * Gives the shared recorder Play page a choice of four universes and registers it as
 * PageKind::FlarePlay.
 */
#include "pages/lighting/FlareTabDlg.h"

#include "sheet/PageFactories.h"

CFlareTabDlg::CFlareTabDlg(CommandTarget& target, QWidget* parent)
    : CRecorderPlayPage(target, UniverseChoice::Four, parent) {}

namespace {
const PageRegistration kRegistered = RegisterPage<CFlareTabDlg>(PageKind::FlarePlay);
}
