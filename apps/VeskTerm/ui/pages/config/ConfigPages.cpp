/*
 * Enters the configuration pages in the caller's factory list, each with its class name as text,
 * as RegisterAudioPages does for audio.
 */
#include "pages/config/NetworkTabDlg.h"
#include "pages/config/SMPTEConfigTabDlg.h"
#include "pages/config/SMTPHTTPTabDlg.h"
#include "pages/config/SchedTabDlg.h"
#include "sheet/PageFactories.h"

void RegisterConfigPages(PageFactoryList& list) {
    list.Add<CNetworkTabDlg>("CNetworkTabDlg");
    list.Add<CSMPTEConfigTabDlg>("CSMPTEConfigTabDlg");
    list.Add<CSMTPHTTPTabDlg>("CSMTPHTTPTabDlg");
    list.Add<CSchedTabDlg>("CSchedTabDlg");
}
