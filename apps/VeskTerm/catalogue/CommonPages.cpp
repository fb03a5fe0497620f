/*
 * Registers three page classes with the given factory list, each under its class name as text.
 */
#include "catalogue/CustomTabDlg.h"
#include "catalogue/GeneralTabDlg.h"
#include "catalogue/NotesTabDlg.h"
#include "catalogue/PageFactories.h"

void RegisterCommonPages(PageFactoryList& list) {
    list.Add<CGeneralTabDlg>("CGeneralTabDlg");
    list.Add<CCustomTabDlg>("CCustomTabDlg");
    list.Add<CNotesTabDlg>("CNotesTabDlg");
}
