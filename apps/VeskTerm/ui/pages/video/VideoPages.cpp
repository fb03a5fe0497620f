/*
 * Adds the video page classes to a page factory list, each together with its class name as text.
 * One function does it all, and the caller owns the list it fills.
 */
#include "pages/video/BourreeTabDlg.h"
#include "pages/video/GalliardTabDlg.h"
#include "pages/video/GigueTabDlg.h"
#include "pages/video/LanternAudioTab.h"
#include "pages/video/LanternBanTab.h"
#include "pages/video/LanternImgTab.h"
#include "pages/video/LanternSchBrowDlg.h"
#include "pages/video/LanternTabDlg.h"
#include "pages/video/MP3TabDlg.h"
#include "pages/video/PavaneTabDlg.h"
#include "pages/video/QuartetBanTabDlg.h"
#include "pages/video/QuartetImgTabDlg.h"
#include "pages/video/QuartetTabDlg.h"
#include "pages/video/SarabandeTabDlg.h"
#include "pages/video/SpindleControlTabDlg.h"
#include "pages/video/SpindleReproTabDlg.h"
#include "sheet/PageFactories.h"

// The compiler checks the class in the angle brackets but not the string beside it, so after a
// rename the two must be brought into line by hand. A new video page needs its header included
// above and one Add line here, with the text spelled exactly like the class.
void RegisterVideoPages(PageFactoryList& list) {
    list.Add<CQuartetTabDlg>("CQuartetTabDlg");
    list.Add<CQuartetBanTabDlg>("CQuartetBanTabDlg");
    list.Add<CQuartetImgTabDlg>("CQuartetImgTabDlg");
    list.Add<CLanternTabDlg>("CLanternTabDlg");
    list.Add<CLanternAudioTab>("CLanternAudioTab");
    list.Add<CLanternBanTab>("CLanternBanTab");
    list.Add<CLanternImgTab>("CLanternImgTab");
    list.Add<CLanternSchBrowDlg>("CLanternSchBrowDlg");
    list.Add<CPavaneTabDlg>("CPavaneTabDlg");
    list.Add<CMP3TabDlg>("CMP3TabDlg");
    list.Add<CSarabandeTabDlg>("CSarabandeTabDlg");
    list.Add<CGalliardTabDlg>("CGalliardTabDlg");
    list.Add<CBourreeTabDlg>("CBourreeTabDlg");
    list.Add<CGigueTabDlg>("CGigueTabDlg");
    list.Add<CSpindleReproTabDlg>("CSpindleReproTabDlg");
    list.Add<CSpindleControlTabDlg>("CSpindleControlTabDlg");
}
