#include "pages/lighting/CinderTabDlg.h"

CCinderTabDlg::CCinderTabDlg(CommandTarget& target, QWidget* parent)
    : CRecorderPlayPage(target, UniverseChoice::FixedFirst, parent) {}
