#include "pages/lighting/CinderRecTabDlg.h"

CCinderRecTabDlg::CCinderRecTabDlg(CommandTarget& target, QWidget* parent)
    : CRecorderRecordPage(target, UniverseChoice::FixedFirst, parent) {}
