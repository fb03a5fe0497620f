/*
 * Adds the one lighting page under its class name.
 */
#include "catalogue/PageFactories.h"
#include "pages/lighting/GlimmerTabDlg.h"

void RegisterLightingPages(PageFactoryList& list) {
    list.Add<CGlimmerTabDlg>("CGlimmerTabDlg");
}
