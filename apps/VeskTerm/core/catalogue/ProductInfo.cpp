/*
 * Keeps the fixed product table and builds the run-time product records from it. A product's id is
 * its row number, so the constructor, the catalogue builder and the page lookup all index the same
 * table. Each row names its protocol lists by a selector, and the Fill functions expand the three
 * selectors into entries the record owns. Flags and counts are copied into the record, while pages
 * stay in the table and are reached again through productId. The lookups on a finished record
 * change nothing and hand out pointers into its own lists.
 */
#include "catalogue/ProductInfo.h"

#include "catalogue/PageKind.h"

#include <span>

namespace {

// Rows combine these with |, so each needs a bit of its own. A new flag reaches a record only once
// the constructor copies it with Has.
enum Flag : unsigned {
    Ip = 1u << 0,
    Clock = 1u << 1,
    Location = 1u << 2,
    DeviceId = 1u << 3,
    Username = 1u << 4,
    Password = 1u << 5,
    Reboot = 1u << 6,
    Version = 1u << 7,
    DualEthernet = 1u << 8,
    ReproducerAddressing = 1u << 9,
    Ntp = 1u << 10,
    Dhcp = 1u << 11,
    Spindle = 1u << 12,
};

// The zero defaults let a row write {} for a product that has none of these.
struct Counts {
    int output = 0, flag = 0, sequence = 0, variable = 0, variableMax = 0, reproducer = 0, channel = 0;
};

// Protocol lists by connection kind, as they appear in the catalogue.
enum class SerialList { Pioneer9600, PioneerR8, PorticoTest, Tivane8BitR6, CustomR8 };
// A selector settles the entries, their order, their ports and which one is marked; FillEthernet
// holds the expansion.
enum class EthernetList { None, VeskNet, PioneerUnmarked, PioneerAndVeskNet, Pioneer, Portico8Bit, Custom };
enum class UsbList { None, Pioneer, Custom };

// Rows fill this by position, so the field order must match the table's columns. The span does not
// own its pages; it views the constant arrays in PageKind.h, which last as long as the program.
struct CatalogueRow {
    const char* name;
    unsigned flags;
    Counts counts;
    SerialList serial;
    EthernetList ethernet;
    UsbList usb;
    std::span<const PageKind> pages; ///< in tab order
};

// These sets are shared, so a change here reaches each row naming the set: this one also serves
// Quartet and Galliard.
constexpr unsigned kLantern = Ip | Clock | Location | DeviceId | Password | Reboot | Version;
constexpr unsigned kOctavoNet = Ip | Clock | Location | Username | Password | Reboot | Version | Ntp;
constexpr unsigned kSonnet = Ip | Clock | Location | DeviceId | Username | Password | Reboot | Version | Ntp;
constexpr unsigned kSpindle = Ip | Version | Spindle;
// Warden takes this set and clears one bit with & ~DualEthernet, so a flag added here reaches
// Warden too.
constexpr unsigned kOverseer = kSonnet | DualEthernet | Dhcp;
// The same bits as kOverseer except DeviceId; Cinder uses it with DualEthernet cleared.
constexpr unsigned kFlare =
    Ip | Clock | Location | Username | Password | Reboot | Version | DualEthernet | Ntp | Dhcp;

constexpr Counts kQuartetCounts{.channel = 4};
constexpr Counts kSpindle16{.reproducer = 16, .channel = 13};
constexpr Counts kSpindle8{.reproducer = 8, .channel = 13};
// The show controllers differ in their outputs alone: ShowController(8) gives 8 outputs, 32 flags,
// 256 sequences and 32 variables with a maximum of 255.
constexpr Counts ShowController(int outputs) {
    return Counts{.output = outputs, .flag = 32, .sequence = 256, .variable = 32, .variableMax = 255};
}

using namespace ProductPages;
using S = SerialList;
using E = EthernetList;
using U = UsbList;

// clang-format off
constexpr CatalogueRow kCatalogue[ProductInfo::kProductCount] = {
    /*  0 */ {"Quartet",            kLantern,                             kQuartetCounts,    S::Pioneer9600,  E::VeskNet,           U::None,     kQuartetPages},
    /*  1 */ {"Pavane",             Ip | Clock | DeviceId | Username | Reboot | Version, {}, S::Pioneer9600,  E::VeskNet,           U::None,     kPavanePages},
    /*  2 */ {"Lantern",            kLantern,                             {},                S::Pioneer9600,  E::VeskNet,           U::None,     kLanternPages},
    /*  3 */ {"Lantern HD",         kLantern,                             {},                S::Pioneer9600,  E::VeskNet,           U::None,     kLanternPages},
    /*  4 */ {"Galliard",           kLantern,                             {},                S::Pioneer9600,  E::VeskNet,           U::None,     kGalliardPages},
    /*  5 */ {"MP3",                Clock | Location | DeviceId | Reboot | Version, {},      S::Pioneer9600,  E::None,              U::None,     kMp3Pages},
    /*  6 */ {"Octavo",             Reboot | Version,                     {},                S::Pioneer9600,  E::None,              U::None,     kOctavoPages},
    /*  7 */ {"Octavo-Net",         kOctavoNet,                           {},                S::Pioneer9600,  E::PioneerUnmarked,   U::None,     kOctavoNetPages},
    /*  8 */ {"Cantata",            kOctavoNet,                           {},                S::Pioneer9600,  E::PioneerUnmarked,   U::None,     kCantataPages},
    /*  9 */ {"Wayfarer",           kOctavoNet,                           {},                S::Pioneer9600,  E::PioneerUnmarked,   U::None,     kWayfarerPages},
    /* 10 */ {"Carousel",           kOctavoNet,                           {},                S::Pioneer9600,  E::PioneerUnmarked,   U::None,     kCarouselPages},
    /* 11 */ {"Sonnet",             kSonnet,                              {},                S::Pioneer9600,  E::PioneerAndVeskNet, U::None,     kSonnetPages},
    /* 12 */ {"Portico",            Ip | Clock | Username | Password | Version, {},          S::PorticoTest,  E::None,              U::None,     kPorticoPages},
    /* 13 */ {"Glimmer",            Version,                              {},                S::Pioneer9600,  E::None,              U::None,     kGlimmerPages},
    /* 14 */ {"Video Spindle",      kSpindle,                             kSpindle16,        S::Pioneer9600,  E::PioneerAndVeskNet, U::None,     kSpindlePages},
    /* 15 */ {"A/V Spindle",        kSpindle,                             kSpindle16,        S::Pioneer9600,  E::PioneerAndVeskNet, U::None,     kSpindlePages},
    /* 16 */ {"A/V Spindle HD",     kSpindle | ReproducerAddressing,      kSpindle8,         S::Pioneer9600,  E::PioneerAndVeskNet, U::None,     kSpindlePages},
    /* 17 */ {"Digital Spindle",    kSpindle,                             kSpindle16,        S::Pioneer9600,  E::PioneerAndVeskNet, U::None,     kSpindlePages},
    /* 18 */ {"Digital Spindle HD", kSpindle,                             kSpindle8,         S::Pioneer9600,  E::PioneerAndVeskNet, U::None,     kSpindlePages},
    /* 19 */ {"Sarabande",          kSonnet,                              {},                S::PioneerR8,    E::PioneerAndVeskNet, U::None,     kSarabandePages},
    /* 20 */ {"Bourree",            kSonnet,                              {},                S::Pioneer9600,  E::PioneerAndVeskNet, U::None,     kBourreePages},
    /* 21 */ {"Overseer",           kOverseer,                            {},                S::PioneerR8,    E::Pioneer,           U::Pioneer,  kOverseerPages},
    /* 22 */ {"Steward",            kOverseer,                            {},                S::PioneerR8,    E::Pioneer,           U::Pioneer,  kOverseerPages},
    /* 23 */ {"Warden",             kOverseer & ~DualEthernet,            {},                S::PioneerR8,    E::Pioneer,           U::Pioneer,  kOverseerPages},
    /* 24 */ {"Lampwright",         Version,                              ShowController(0),  S::Tivane8BitR6, E::Portico8Bit,       U::None,     kShowControllerPages},
    /* 25 */ {"Marshal",            Version,                              ShowController(16), S::Tivane8BitR6, E::Portico8Bit,       U::None,     kShowControllerPages},
    /* 26 */ {"Bailiff",            Version,                              ShowController(16), S::Tivane8BitR6, E::Portico8Bit,       U::None,     kShowControllerPages},
    /* 27 */ {"Usher",              Version,                              ShowController(8),  S::Tivane8BitR6, E::Portico8Bit,       U::None,     kShowControllerPages},
    /* 28 */ {"Tappet",             Version,                              ShowController(8),  S::Tivane8BitR6, E::Portico8Bit,       U::None,     kShowControllerPages},
    /* 29 */ {"Junction",           Version,                              ShowController(32), S::Tivane8BitR6, E::Portico8Bit,       U::None,     kShowControllerPages},
    /* 30 */ {"Custom",             Ip,                                   {},                S::CustomR8,     E::Custom,            U::Custom,   kCustomPages},
    /* 31 */ {"Flare",              kFlare,                               {},                S::Pioneer9600,  E::Pioneer,           U::Pioneer,  kFlarePages},
    /* 32 */ {"Cinder",             kFlare & ~DualEthernet,               {},                S::Pioneer9600,  E::Pioneer,           U::Pioneer,  kCinderPages},
    /* 33 */ {"Gigue",              kSonnet,                              {},                S::Pioneer9600,  E::PioneerAndVeskNet, U::None,     kGiguePages},
    /* 34 */ {"Vignette",           kSonnet,                              {},                S::Pioneer9600,  E::PioneerAndVeskNet, U::None,     kGiguePages},
};
// clang-format on

// Every page a row shows is a listed kind (one with its caption in PageKind.h).
constexpr bool RowsShowListedKinds() {
    // Runs at compile time, which works because both the table and the page arrays are constexpr.
    for (const CatalogueRow& row : kCatalogue)
        for (PageKind kind : row.pages)
            if (!IsListed(kind))
                return false;
    return true;
}
// Catches a kind appended to the enum and used by a row but left out of kPageKinds; the order
// check in PageKind.h looks no further than the listed entries and would still pass.
static_assert(RowsShowListedKinds(), "a catalogue row shows a page kind without a caption");

// No spaces after the commas: UnlistedRateReason splits at each comma and compares whole pieces,
// so " 2400" would not match "2400". Unlike the table, these strings are not constexpr, so no
// static initializer in another file may build a catalogue.
const QString kRates8 = QStringLiteral("1200,2400,4800,9600,19200,38400,57600,115200");
const QString kRates6 = QStringLiteral("1200,2400,4800,9600,19200,38400");
const QString kRate9600 = QStringLiteral("9600");

// Marked as default because each serial selector yields a single entry. The preselected 9600 must
// stay in each rate list used here.
std::unique_ptr<ProtocolInfo> SerialEntry(int protocol, const QString& rates) {
    return std::make_unique<ProtocolInfo>(protocol, Serial, true, rates, kRate9600, 0);
}

// The rate texts stay empty, as the port is what an Ethernet entry brings to the settings.
std::unique_ptr<ProtocolInfo> EthernetEntry(int protocol, int port, bool marked) {
    return std::make_unique<ProtocolInfo>(protocol, Ethernet, marked, QString(), QString(), port);
}

std::unique_ptr<ProtocolInfo> UsbEntry(int protocol) {
    return std::make_unique<ProtocolInfo>(protocol, Usb, true, QString(), QString(), 0);
}

// Appends without clearing, so it must run once on a fresh list, as the constructor does.
void FillSerial(std::vector<std::unique_ptr<ProtocolInfo>>& list, SerialList which) {
    switch (which) {
    case S::Pioneer9600: list.push_back(SerialEntry(ProtocolPioneer, kRate9600)); break;
    case S::PioneerR8: list.push_back(SerialEntry(ProtocolPioneer, kRates8)); break;
    case S::PorticoTest: list.push_back(SerialEntry(ProtocolPorticoTest, kRate9600)); break;
    case S::Tivane8BitR6: list.push_back(SerialEntry(ProtocolTivane8Bit, kRates6)); break;
    case S::CustomR8: list.push_back(SerialEntry(ProtocolCustom, kRates8)); break;
    }
}

// The order of the appends matters: DefaultProtocol falls back to the first entry when none is
// marked.
void FillEthernet(std::vector<std::unique_ptr<ProtocolInfo>>& list, EthernetList which) {
    switch (which) {
    case E::None: break;
    case E::VeskNet: list.push_back(EthernetEntry(ProtocolPioneerVeskNet, 2639, true)); break;
    // Unmarked but alone in its list, so it is still what DefaultProtocol returns.
    case E::PioneerUnmarked: list.push_back(EthernetEntry(ProtocolPioneer, 2638, false)); break;
    // Two ways in on different ports: plain Pioneer on 2638 is the default, and the VeskNet entry
    // on 2639 is there to be chosen by name.
    case E::PioneerAndVeskNet:
        list.push_back(EthernetEntry(ProtocolPioneer, 2638, true));
        list.push_back(EthernetEntry(ProtocolPioneerVeskNet, 2639, false));
        break;
    case E::Pioneer: list.push_back(EthernetEntry(ProtocolPioneer, 2638, true)); break;
    case E::Portico8Bit: list.push_back(EthernetEntry(ProtocolPortico8Bit, 2637, true)); break;
    case E::Custom: list.push_back(EthernetEntry(ProtocolCustom, 2638, true)); break;
    }
}

// With None the list stays empty, which is how Offers comes to report that a product has no USB.
void FillUsb(std::vector<std::unique_ptr<ProtocolInfo>>& list, UsbList which) {
    switch (which) {
    case U::None: break;
    case U::Pioneer: list.push_back(UsbEntry(ProtocolPioneer)); break;
    case U::Custom: list.push_back(UsbEntry(ProtocolCustom)); break;
    }
}

// Gives 1 rather than the masked bit, which for Spindle would be 4096.
int Has(unsigned flags, Flag flag) {
    return (flags & flag) ? 1 : 0;
}

} // namespace

// The id must be 0 to 34, since it indexes the table directly. For id 16 the record gets 8
// reproducers, 13 channels, one serial entry, two Ethernet entries and no USB entry.
ProductInfo::ProductInfo(int id) : productId(id) {
    const CatalogueRow& row = kCatalogue[id];
    displayName = QString::fromLatin1(row.name);
    hasIpSettings = Has(row.flags, Ip);
    hasClock = Has(row.flags, Clock);
    hasLocation = Has(row.flags, Location);
    hasDeviceId = Has(row.flags, DeviceId);
    hasUsername = Has(row.flags, Username);
    hasPassword = Has(row.flags, Password);
    canReboot = Has(row.flags, Reboot);
    canQueryVersion = Has(row.flags, Version);
    hasDualEthernet = Has(row.flags, DualEthernet);
    hasReproducerAddressing = Has(row.flags, ReproducerAddressing);
    hasNtp = Has(row.flags, Ntp);
    hasDhcp = Has(row.flags, Dhcp);
    isSpindle = Has(row.flags, Spindle);
    outputCount = row.counts.output;
    flagCount = row.counts.flag;
    sequenceCount = row.counts.sequence;
    variableCount = row.counts.variable;
    variableMax = row.counts.variableMax;
    reproducerCount = row.counts.reproducer;
    channelCount = row.counts.channel;
    // The kind doubles as the index into protocols, so each Fill call must go with the list of its
    // own kind.
    FillSerial(protocols[Serial], row.serial);
    FillEthernet(protocols[Ethernet], row.ethernet);
    FillUsb(protocols[Usb], row.usb);
}

// For Sonnet on Ethernet this gives the marked 2638 entry; for Octavo-Net, whose single entry is
// unmarked, that entry.
const ProtocolInfo* ProductInfo::DefaultProtocol(ConnectionKind kind) const {
    // Turns away Unbound (3), which has no list, before the value is used as an index.
    if (kind < 0 || kind >= kConnectionKindCount)
        return nullptr;
    // The last marked entry wins; the first entry when none is marked.
    const auto& list = protocols[size_t(kind)];
    const ProtocolInfo* chosen = list.empty() ? nullptr : list.front().get();
    for (const auto& entry : list)
        if (entry->isDefault)
            chosen = entry.get();
    // The record keeps ownership, so the pointer must not be deleted or outlive the product.
    return chosen;
}

// The match is exact, case included: "Pioneer(VeskNet)" on Sonnet's Ethernet list finds the 2639
// entry, while "pioneer" finds nothing.
const ProtocolInfo* ProductInfo::FindProtocol(ConnectionKind kind, const QString& text) const {
    if (kind < 0 || kind >= kConnectionKindCount)
        return nullptr;
    for (const auto& entry : protocols[size_t(kind)])
        if (entry->DisplayName() == text)
            return entry.get();
    return nullptr;
}

// The range test comes first, so Unbound answers false without touching the array.
bool ProductInfo::Offers(ConnectionKind kind) const {
    return kind >= 0 && kind < kConnectionKindCount && !protocols[size_t(kind)].empty();
}

// Unlike the lookups above, this has no range test: kind must be Serial, Ethernet or Usb. The
// reference lasts as long as the record.
const std::vector<std::unique_ptr<ProtocolInfo>>& ProductInfo::ProtocolsOf(ConnectionKind kind) const {
    return protocols[size_t(kind)];
}

// Ids are added in rising order, so a product's position in the vector equals its productId. The
// records are held by pointer because ProductInfo cannot be copied.
std::vector<std::unique_ptr<ProductInfo>> BuildCatalogue() {
    std::vector<std::unique_ptr<ProductInfo>> products;
    products.reserve(ProductInfo::kProductCount);
    for (int id = 0; id < ProductInfo::kProductCount; ++id)
        products.push_back(std::make_unique<ProductInfo>(id));
    return products;
}

// Reads the row again by productId, a public field that could have been changed, hence the range
// test. An id outside the table gives an empty span; otherwise the span views constant data and
// stays valid after the product is gone.
std::span<const PageKind> PagesOf(const ProductInfo& product) {
    if (product.productId < 0 || product.productId >= ProductInfo::kProductCount)
        return {};
    return kCatalogue[product.productId].pages;
}

// Rates are compared as text, not as numbers. For Lantern at "19200" the list is just "9600", so
// the answer is "19200 is not a rate of Lantern (its rates: 9600)".
QString ProductInfo::UnlistedRateReason(const QString& rate, const ProtocolInfo* serial) const {
    const QStringList rates =
        serial ? serial->baudRates.split(QLatin1Char(','), Qt::SkipEmptyParts) : QStringList();
    // A null entry has become an empty list by now, so it raises no objection, the same as an
    // entry without rates.
    if (rates.isEmpty() || rates.contains(rate))
        return {};
    // One arg call with three texts fills the markers in a single pass, so a % inside the rate is
    // not taken for a marker.
    return QStringLiteral("%1 is not a rate of %2 (its rates: %3)")
        .arg(rate, displayName, rates.join(QStringLiteral(", ")));
}
