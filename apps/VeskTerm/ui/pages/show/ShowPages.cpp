/*
 * Adds the six show pages to the list it is given, each under its class name as text, so renaming
 * a class means changing both the template argument and the string.
 */
#include "pages/show/OverseerTabDlg.h"
#include "pages/show/OverseerTabDlg2.h"
#include "pages/show/OverseerTabDlg3.h"
#include "pages/show/OverseerTabDlg4.h"
#include "pages/show/PorticoTabDlg.h"
#include "pages/show/ShowTabDlg.h"
#include "sheet/PageFactories.h"

void RegisterShowPages(PageFactoryList& list) {
    list.Add<CShowTabDlg>("CShowTabDlg");
    list.Add<CPorticoTabDlg>("CPorticoTabDlg");
    list.Add<COverseerTabDlg>("COverseerTabDlg");
    list.Add<COverseerTabDlg2>("COverseerTabDlg2");
    list.Add<COverseerTabDlg3>("COverseerTabDlg3");
    list.Add<COverseerTabDlg4>("COverseerTabDlg4");
}
