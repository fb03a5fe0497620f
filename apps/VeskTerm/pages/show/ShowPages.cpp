/*
 * Adds the two show pages, each under its class name.
 */
#include "catalogue/PageFactories.h"
#include "pages/show/PorticoTabDlg.h"
#include "pages/show/ShowTabDlg.h"

void RegisterShowPages(PageFactoryList& list) {
    list.Add<CShowTabDlg>("CShowTabDlg");
    list.Add<CPorticoTabDlg>("CPorticoTabDlg");
}
