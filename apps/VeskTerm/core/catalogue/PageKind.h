#pragma once

#include <array>
#include <cstddef>
#include <iterator>
#include <span>

class ProductInfo;

// The catalogue's pages: every kind of page with its caption, and each product's pages. A page
// file binds its class to its kind (sheet/PageFactories.h, RegisterPage), so this layer names pages
// without knowing any widget, and adding a page touches this file, the page file and the bytes it
// sends, nothing else.

/// The kinds of page the product page sheet can show, in the order the sheet creates them.
enum class PageKind {
    Network,
    General,
    Custom,
    QuartetControl,
    QuartetBanner,
    QuartetImage,
    LanternVideo,
    LanternAudio,
    LanternBanner,
    LanternImage,
    LanternSchedulerBrowser,
    PavaneControl,
    GalliardControl,
    Mp3Control,
    OctavoControl,
    OctavoNetControl,
    CantataControl,
    WayfarerControl,
    CarouselControl,
    SonnetControl,
    PorticoControl,
    GlimmerControl,
    SpindleController,
    SpindleReproducer,
    Smpte,
    SarabandeControl,
    BourreeControl,
    GigueControl,
    OverseerControl,
    OverseerControl2,
    OverseerRedundant,
    OverseerNameScript,
    SmtpHttp,
    ShowControl,
    DateTime,
    Notes,
    FlarePlay,
    FlareRecord,
    FlareSet,
    CinderPlay,
    CinderRecord,
    CinderSet,
};

struct PageKindInfo {
    PageKind kind;
    const char* caption; ///< what the page's tab shows
};

/// Every kind with its caption, in the enum's order (checked below).
inline constexpr PageKindInfo kPageKinds[] = {
    {PageKind::Network, "Network"},
    {PageKind::General, "General"},
    {PageKind::Custom, "Custom"},
    {PageKind::QuartetControl, "Control"},
    {PageKind::QuartetBanner, "Banner"},
    {PageKind::QuartetImage, "Image"},
    {PageKind::LanternVideo, "Video"},
    {PageKind::LanternAudio, "Audio"},
    {PageKind::LanternBanner, "Banner"},
    {PageKind::LanternImage, "Image"},
    {PageKind::LanternSchedulerBrowser, "Scheduler/Browser"},
    {PageKind::PavaneControl, "Control"},
    {PageKind::GalliardControl, "Control"},
    {PageKind::Mp3Control, "Control"},
    {PageKind::OctavoControl, "Control"},
    {PageKind::OctavoNetControl, "Control"},
    {PageKind::CantataControl, "Control"},
    {PageKind::WayfarerControl, "Control"},
    {PageKind::CarouselControl, "Control"},
    {PageKind::SonnetControl, "Control"},
    {PageKind::PorticoControl, "Control"},
    {PageKind::GlimmerControl, "Control"},
    {PageKind::SpindleController, "Controller"},
    {PageKind::SpindleReproducer, "Reproducer"},
    {PageKind::Smpte, "SMPTE"},
    {PageKind::SarabandeControl, "Control"},
    {PageKind::BourreeControl, "Control"},
    {PageKind::GigueControl, "Control"},
    {PageKind::OverseerControl, "Control"},
    {PageKind::OverseerControl2, "Control2"},
    {PageKind::OverseerRedundant, "Redundant"},
    {PageKind::OverseerNameScript, "Name/Script"},
    {PageKind::SmtpHttp, "SMTP/HTTP"},
    {PageKind::ShowControl, "Control"},
    {PageKind::DateTime, "Date/Time"},
    {PageKind::Notes, "Notes"},
    {PageKind::FlarePlay, "Play"},
    {PageKind::FlareRecord, "Record"},
    {PageKind::FlareSet, "Set"},
    {PageKind::CinderPlay, "Play"},
    {PageKind::CinderRecord, "Record"},
    {PageKind::CinderSet, "Set"},
};

inline constexpr int kPageKindCount = static_cast<int>(std::size(kPageKinds));

namespace PageKindCheck {
constexpr bool InEnumOrder() {
    for (int i = 0; i < kPageKindCount; ++i)
        if (kPageKinds[i].kind != static_cast<PageKind>(i))
            return false;
    return true;
}
} // namespace PageKindCheck
static_assert(PageKindCheck::InEnumOrder(), "kPageKinds lists every kind once, in the enum's order");

/// Whether a value is one of the listed kinds (a kind added to the enum but not to kPageKinds is not).
constexpr bool IsListed(PageKind kind) {
    return static_cast<int>(kind) >= 0 && static_cast<int>(kind) < kPageKindCount;
}

namespace ProductPages {

using P = PageKind;

// Each product's pages in tab order, General first, Custom last: its catalogue row (ProductInfo.cpp)
// points at one of these lists, and the sheet shows exactly that list. The shared pages (Network,
// Date/Time, SMTP/HTTP, Notes, General, Custom) are one object each, shown by several products.
inline constexpr PageKind kQuartetPages[] = {
    P::General, P::QuartetControl, P::QuartetBanner, P::QuartetImage, P::DateTime, P::Network, P::Custom};
inline constexpr PageKind kPavanePages[] = {P::General, P::PavaneControl, P::Network, P::Custom};
inline constexpr PageKind kLanternPages[] = {P::General,       P::LanternVideo, P::LanternAudio,
                                             P::LanternBanner, P::LanternImage, P::LanternSchedulerBrowser,
                                             P::DateTime,      P::Network,      P::Custom};
inline constexpr PageKind kGalliardPages[] = {P::General, P::GalliardControl, P::Network, P::Custom};
inline constexpr PageKind kMp3Pages[] = {P::General, P::Mp3Control, P::DateTime, P::Network, P::Custom};
inline constexpr PageKind kOctavoPages[] = {P::General, P::OctavoControl, P::Custom};
inline constexpr PageKind kOctavoNetPages[] = {P::General, P::OctavoNetControl, P::DateTime, P::Network,
                                               P::Custom};
inline constexpr PageKind kCantataPages[] = {P::General, P::CantataControl, P::DateTime, P::Network,
                                             P::Custom};
inline constexpr PageKind kWayfarerPages[] = {P::General, P::WayfarerControl, P::DateTime, P::Network,
                                              P::Custom};
inline constexpr PageKind kCarouselPages[] = {P::General, P::CarouselControl, P::DateTime, P::Network,
                                              P::Custom};
inline constexpr PageKind kSonnetPages[] = {P::General, P::SonnetControl, P::DateTime, P::Network, P::Custom};
inline constexpr PageKind kPorticoPages[] = {P::General, P::PorticoControl, P::DateTime, P::Network,
                                             P::Custom};
inline constexpr PageKind kGlimmerPages[] = {P::General, P::GlimmerControl, P::Custom};
inline constexpr PageKind kSpindlePages[] = {
    P::General, P::Notes, P::SpindleReproducer, P::SpindleController, P::Smpte, P::Network, P::Custom};
inline constexpr PageKind kSarabandePages[] = {P::General, P::SarabandeControl, P::DateTime, P::Network,
                                               P::Custom};
inline constexpr PageKind kBourreePages[] = {P::General, P::BourreeControl, P::DateTime, P::Network,
                                             P::Custom};
inline constexpr PageKind kOverseerPages[] = {
    P::General,           P::OverseerControl,    P::OverseerControl2,
    P::OverseerRedundant, P::OverseerNameScript, P::DateTime,
    P::Network,           P::SmtpHttp,           P::Custom};
inline constexpr PageKind kShowControllerPages[] = {P::General, P::Notes, P::ShowControl, P::Custom};
inline constexpr PageKind kCustomPages[] = {P::General, P::Custom};
inline constexpr PageKind kFlarePages[] = {P::General,  P::FlarePlay, P::FlareRecord, P::FlareSet,
                                           P::DateTime, P::Network,   P::SmtpHttp,    P::Custom};
inline constexpr PageKind kCinderPages[] = {P::General,  P::CinderPlay, P::CinderRecord, P::CinderSet,
                                            P::DateTime, P::Network,    P::SmtpHttp,     P::Custom};
inline constexpr PageKind kGiguePages[] = {P::General, P::GigueControl, P::DateTime, P::Network, P::Custom};

} // namespace ProductPages

/// Every kind, in creation order.
const std::array<PageKind, kPageKindCount>& AllPageKinds();

/// The tab caption a page of this kind shows.
const char* CaptionOf(PageKind kind);

/// The pages a product shows, in tab order, from its catalogue row.
std::span<const PageKind> PagesOf(const ProductInfo& product);
