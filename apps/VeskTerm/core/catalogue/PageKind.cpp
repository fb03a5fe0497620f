#include "catalogue/PageKind.h"

const std::array<PageKind, kPageKindCount>& AllPageKinds() {
    static const std::array<PageKind, kPageKindCount> kinds = [] {
        std::array<PageKind, kPageKindCount> all{};
        for (int i = 0; i < kPageKindCount; ++i)
            all[static_cast<std::size_t>(i)] = static_cast<PageKind>(i);
        return all;
    }();
    return kinds;
}

const char* CaptionOf(PageKind kind) {
    // No default: a new kind without its caption does not compile.
    switch (kind) {
    case PageKind::Network: return "Network";
    case PageKind::General: return "General";
    case PageKind::Custom: return "Custom";
    case PageKind::QuartetControl: return "Control";
    case PageKind::QuartetBanner: return "Banner";
    case PageKind::QuartetImage: return "Image";
    case PageKind::LanternVideo: return "Video";
    case PageKind::LanternAudio: return "Audio";
    case PageKind::LanternBanner: return "Banner";
    case PageKind::LanternImage: return "Image";
    case PageKind::LanternSchedulerBrowser: return "Scheduler/Browser";
    case PageKind::PavaneControl: return "Control";
    case PageKind::GalliardControl: return "Control";
    case PageKind::Mp3Control: return "Control";
    case PageKind::OctavoControl: return "Control";
    case PageKind::OctavoNetControl: return "Control";
    case PageKind::CantataControl: return "Control";
    case PageKind::WayfarerControl: return "Control";
    case PageKind::CarouselControl: return "Control";
    case PageKind::SonnetControl: return "Control";
    case PageKind::PorticoControl: return "Control";
    case PageKind::GlimmerControl: return "Control";
    case PageKind::SpindleController: return "Controller";
    case PageKind::SpindleReproducer: return "Reproducer";
    case PageKind::Smpte: return "SMPTE";
    case PageKind::SarabandeControl: return "Control";
    case PageKind::BourreeControl: return "Control";
    case PageKind::GigueControl: return "Control";
    case PageKind::OverseerControl: return "Control";
    case PageKind::OverseerControl2: return "Control2";
    case PageKind::OverseerRedundant: return "Redundant";
    case PageKind::OverseerNameScript: return "Name/Script";
    case PageKind::SmtpHttp: return "SMTP/HTTP";
    case PageKind::ShowControl: return "Control";
    case PageKind::DateTime: return "Date/Time";
    case PageKind::Notes: return "Notes";
    case PageKind::FlarePlay: return "Play";
    case PageKind::FlareRecord: return "Record";
    case PageKind::FlareSet: return "Set";
    case PageKind::CinderPlay: return "Play";
    case PageKind::CinderRecord: return "Record";
    case PageKind::CinderSet: return "Set";
    }
    return "";
}
