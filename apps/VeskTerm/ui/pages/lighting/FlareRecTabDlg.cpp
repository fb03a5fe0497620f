#include "pages/lighting/FlareRecTabDlg.h"

CFlareRecTabDlg::CFlareRecTabDlg(CommandTarget& target, QWidget* parent)
    : CRecorderRecordPage(target, UniverseChoice::Four, parent) {}
