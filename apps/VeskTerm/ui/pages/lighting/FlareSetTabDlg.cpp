#include "pages/lighting/FlareSetTabDlg.h"

CFlareSetTabDlg::CFlareSetTabDlg(CommandTarget& target, QWidget* parent)
    : CRecorderSetPage(target, UniverseChoice::Four, parent) {}
