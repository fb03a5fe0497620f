/*
 * Adds the audio page classes to the factory list, each under a string equal to its class name.
 */
#include "catalogue/PageFactories.h"
#include "pages/audio/OctavoNetTabDlg.h"
#include "pages/audio/OctavoTabDlg.h"
#include "pages/audio/SonnetTabDlg.h"

void RegisterAudioPages(PageFactoryList& list) {
    list.Add<COctavoTabDlg>("COctavoTabDlg");
    list.Add<COctavoNetTabDlg>("COctavoNetTabDlg");
    list.Add<CSonnetTabDlg>("CSonnetTabDlg");
}
