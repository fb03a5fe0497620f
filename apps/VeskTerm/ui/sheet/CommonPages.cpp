/*
 * Adds the general, custom and notes pages to the caller's list, each with its class name.
 */
#include "sheet/CustomTabDlg.h"
#include "sheet/GeneralTabDlg.h"
#include "sheet/NotesTabDlg.h"
#include "sheet/PageFactories.h"

void RegisterCommonPages(PageFactoryList& list) {
    list.Add<CGeneralTabDlg>("CGeneralTabDlg");
    list.Add<CCustomTabDlg>("CCustomTabDlg");
    list.Add<CNotesTabDlg>("CNotesTabDlg");
}
