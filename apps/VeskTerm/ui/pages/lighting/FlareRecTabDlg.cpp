/*
 * Gives the shared recorder Record page a choice of four universes and registers it as
 * PageKind::FlareRecord.
 */
#include "pages/lighting/FlareRecTabDlg.h"

#include "sheet/PageFactories.h"

CFlareRecTabDlg::CFlareRecTabDlg(CommandTarget& target, QWidget* parent)
    : CRecorderRecordPage(target, UniverseChoice::Four, parent) {}

namespace {
const PageRegistration kRegistered = RegisterPage<CFlareRecTabDlg>(PageKind::FlareRecord);
}
