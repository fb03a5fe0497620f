#include "pages/lighting/CinderSetTabDlg.h"

CCinderSetTabDlg::CCinderSetTabDlg(CommandTarget& target, QWidget* parent)
    : CRecorderSetPage(target, UniverseChoice::FixedFirst, parent) {}
