#pragma once

#include <array>
#include <span>

class ProductInfo;

/// The kinds of page the product page sheet can show, in the order the sheet creates them. A
/// product's catalogue row lists the kinds it shows; the widget library turns each kind into its
/// page object (sheet/PageFactories.cpp), so this layer names pages without knowing any widget.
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

inline constexpr int kPageKindCount = static_cast<int>(PageKind::CinderSet) + 1;

/// Every kind, in creation order.
const std::array<PageKind, kPageKindCount>& AllPageKinds();

/// The tab caption a page of this kind shows.
const char* CaptionOf(PageKind kind);

/// The pages a product shows, in tab order, from its catalogue row.
std::span<const PageKind> PagesOf(const ProductInfo& product);
