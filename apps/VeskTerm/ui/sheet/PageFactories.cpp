#include "sheet/PageFactories.h"

#include "pages/audio/CantataTabDlg.h"
#include "pages/audio/CarouselTabDlg.h"
#include "pages/audio/OctavoNetTabDlg.h"
#include "pages/audio/OctavoTabDlg.h"
#include "pages/audio/SonnetTabDlg.h"
#include "pages/audio/WayfarerTabDlg.h"
#include "pages/config/NetworkTabDlg.h"
#include "pages/config/SMPTEConfigTabDlg.h"
#include "pages/config/SMTPHTTPTabDlg.h"
#include "pages/config/SchedTabDlg.h"
#include "pages/lighting/CinderRecTabDlg.h"
#include "pages/lighting/CinderSetTabDlg.h"
#include "pages/lighting/CinderTabDlg.h"
#include "pages/lighting/FlareRecTabDlg.h"
#include "pages/lighting/FlareSetTabDlg.h"
#include "pages/lighting/FlareTabDlg.h"
#include "pages/lighting/GlimmerTabDlg.h"
#include "pages/show/OverseerTabDlg.h"
#include "pages/show/OverseerTabDlg2.h"
#include "pages/show/OverseerTabDlg3.h"
#include "pages/show/OverseerTabDlg4.h"
#include "pages/show/PorticoTabDlg.h"
#include "pages/show/ShowTabDlg.h"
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
#include "sheet/CustomTabDlg.h"
#include "sheet/GeneralTabDlg.h"
#include "sheet/NotesTabDlg.h"

void PageFactoryList::Add(PageKind kind, Factory factory) {
    m_factories[static_cast<std::size_t>(kind)] = std::move(factory);
}

const PageFactoryList::Factory* PageFactoryList::Find(PageKind kind) const {
    const Factory& factory = m_factories[static_cast<std::size_t>(kind)];
    return factory ? &factory : nullptr;
}

std::unique_ptr<CProductPage> MakePage(PageKind kind, CommandTarget& target) {
    // No default: a new kind without its page class does not compile.
    switch (kind) {
    case PageKind::Network: return std::make_unique<CNetworkTabDlg>(target);
    case PageKind::General: return std::make_unique<CGeneralTabDlg>(target);
    case PageKind::Custom: return std::make_unique<CCustomTabDlg>(target);
    case PageKind::QuartetControl: return std::make_unique<CQuartetTabDlg>(target);
    case PageKind::QuartetBanner: return std::make_unique<CQuartetBanTabDlg>(target);
    case PageKind::QuartetImage: return std::make_unique<CQuartetImgTabDlg>(target);
    case PageKind::LanternVideo: return std::make_unique<CLanternTabDlg>(target);
    case PageKind::LanternAudio: return std::make_unique<CLanternAudioTab>(target);
    case PageKind::LanternBanner: return std::make_unique<CLanternBanTab>(target);
    case PageKind::LanternImage: return std::make_unique<CLanternImgTab>(target);
    case PageKind::LanternSchedulerBrowser: return std::make_unique<CLanternSchBrowDlg>(target);
    case PageKind::PavaneControl: return std::make_unique<CPavaneTabDlg>(target);
    case PageKind::GalliardControl: return std::make_unique<CGalliardTabDlg>(target);
    case PageKind::Mp3Control: return std::make_unique<CMP3TabDlg>(target);
    case PageKind::OctavoControl: return std::make_unique<COctavoTabDlg>(target);
    case PageKind::OctavoNetControl: return std::make_unique<COctavoNetTabDlg>(target);
    case PageKind::CantataControl: return std::make_unique<CCantataTabDlg>(target);
    case PageKind::WayfarerControl: return std::make_unique<CWayfarerTabDlg>(target);
    case PageKind::CarouselControl: return std::make_unique<CCarouselTabDlg>(target);
    case PageKind::SonnetControl: return std::make_unique<CSonnetTabDlg>(target);
    case PageKind::PorticoControl: return std::make_unique<CPorticoTabDlg>(target);
    case PageKind::GlimmerControl: return std::make_unique<CGlimmerTabDlg>(target);
    case PageKind::SpindleController: return std::make_unique<CSpindleControlTabDlg>(target);
    case PageKind::SpindleReproducer: return std::make_unique<CSpindleReproTabDlg>(target);
    case PageKind::Smpte: return std::make_unique<CSMPTEConfigTabDlg>(target);
    case PageKind::SarabandeControl: return std::make_unique<CSarabandeTabDlg>(target);
    case PageKind::BourreeControl: return std::make_unique<CBourreeTabDlg>(target);
    case PageKind::GigueControl: return std::make_unique<CGigueTabDlg>(target);
    case PageKind::OverseerControl: return std::make_unique<COverseerTabDlg>(target);
    case PageKind::OverseerControl2: return std::make_unique<COverseerTabDlg2>(target);
    case PageKind::OverseerRedundant: return std::make_unique<COverseerTabDlg3>(target);
    case PageKind::OverseerNameScript: return std::make_unique<COverseerTabDlg4>(target);
    case PageKind::SmtpHttp: return std::make_unique<CSMTPHTTPTabDlg>(target);
    case PageKind::ShowControl: return std::make_unique<CShowTabDlg>(target);
    case PageKind::DateTime: return std::make_unique<CSchedTabDlg>(target);
    case PageKind::Notes: return std::make_unique<CNotesTabDlg>(target);
    case PageKind::FlarePlay: return std::make_unique<CFlareTabDlg>(target);
    case PageKind::FlareRecord: return std::make_unique<CFlareRecTabDlg>(target);
    case PageKind::FlareSet: return std::make_unique<CFlareSetTabDlg>(target);
    case PageKind::CinderPlay: return std::make_unique<CCinderTabDlg>(target);
    case PageKind::CinderRecord: return std::make_unique<CCinderRecTabDlg>(target);
    case PageKind::CinderSet: return std::make_unique<CCinderSetTabDlg>(target);
    }
    return nullptr;
}

PageFactoryList DefaultPageFactories() {
    PageFactoryList list;
    for (PageKind kind : AllPageKinds())
        list.Add(kind, [kind](CommandTarget& target) { return MakePage(kind, target); });
    return list;
}
