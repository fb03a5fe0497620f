/*
 * Enters the audio control pages in the caller's factory list, handing over each page class
 * together with its class name as text, so a renamed class needs both changed here.
 */
#include "pages/audio/CantataTabDlg.h"
#include "pages/audio/CarouselTabDlg.h"
#include "pages/audio/OctavoNetTabDlg.h"
#include "pages/audio/OctavoTabDlg.h"
#include "pages/audio/SonnetTabDlg.h"
#include "pages/audio/WayfarerTabDlg.h"
#include "sheet/PageFactories.h"

void RegisterAudioPages(PageFactoryList& list) {
    list.Add<COctavoTabDlg>("COctavoTabDlg");
    list.Add<COctavoNetTabDlg>("COctavoNetTabDlg");
    list.Add<CSonnetTabDlg>("CSonnetTabDlg");
    list.Add<CCantataTabDlg>("CCantataTabDlg");
    list.Add<CWayfarerTabDlg>("CWayfarerTabDlg");
    list.Add<CCarouselTabDlg>("CCarouselTabDlg");
}
