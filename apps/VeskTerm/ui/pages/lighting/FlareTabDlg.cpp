#include "pages/lighting/FlareTabDlg.h"

CFlareTabDlg::CFlareTabDlg(CommandTarget& target, QWidget* parent)
    : CRecorderPlayPage(target, UniverseChoice::Four, parent) {}
