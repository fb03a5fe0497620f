/*
 * Adds the three video pages to the factory list, each under its class name.
 */
#include "catalogue/PageFactories.h"
#include "pages/video/MP3TabDlg.h"
#include "pages/video/PavaneTabDlg.h"
#include "pages/video/SarabandeTabDlg.h"

void RegisterVideoPages(PageFactoryList& list) {
    list.Add<CPavaneTabDlg>("CPavaneTabDlg");
    list.Add<CMP3TabDlg>("CMP3TabDlg");
    list.Add<CSarabandeTabDlg>("CSarabandeTabDlg");
}
