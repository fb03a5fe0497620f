/*
 * Adds the seven lighting pages to the factory list it is given. Each string key is written out
 * beside its class, so renaming a class does not change the key it is registered under.
 */
#include "pages/lighting/CinderRecTabDlg.h"
#include "pages/lighting/CinderSetTabDlg.h"
#include "pages/lighting/CinderTabDlg.h"
#include "pages/lighting/FlareRecTabDlg.h"
#include "pages/lighting/FlareSetTabDlg.h"
#include "pages/lighting/FlareTabDlg.h"
#include "pages/lighting/GlimmerTabDlg.h"
#include "sheet/PageFactories.h"

void RegisterLightingPages(PageFactoryList& list) {
    list.Add<CGlimmerTabDlg>("CGlimmerTabDlg");
    list.Add<CFlareTabDlg>("CFlareTabDlg");
    list.Add<CFlareRecTabDlg>("CFlareRecTabDlg");
    list.Add<CFlareSetTabDlg>("CFlareSetTabDlg");
    list.Add<CCinderTabDlg>("CCinderTabDlg");
    list.Add<CCinderRecTabDlg>("CCinderRecTabDlg");
    list.Add<CCinderSetTabDlg>("CCinderSetTabDlg");
}
