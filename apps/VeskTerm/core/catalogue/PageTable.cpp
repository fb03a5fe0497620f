/*
 * Answers two questions about the tabbed product sheet: which pages a given product shows, and
 * which caption a page carries. Pages are identified by class-name strings, which link the
 * per-product lists to one constant table of names and captions. A caller takes the names for a
 * product id, then looks each one up to get its tab text. Creation order and tab order are
 * separate: the table fixes the first, the per-product lists the second.
 */
#include "catalogue/PageTable.h"

#include "catalogue/ProductInfo.h"

#include <array>
#include <cstring>

namespace {

// The class name is the key, because captions repeat: "Control" and "Banner" each belong to
// several classes. The explicit size of 42 must grow with the rows; a row too many fails to
// compile, while a row too few would leave a null name at the end for strcmp to read.
constexpr std::array<PageClassEntry, 42> kCreationOrder{{
    {"CNetworkTabDlg", "Network"},
    {"CGeneralTabDlg", "General"},
    {"CCustomTabDlg", "Custom"},
    {"CQuartetTabDlg", "Control"},
    {"CQuartetBanTabDlg", "Banner"},
    {"CQuartetImgTabDlg", "Image"},
    {"CLanternTabDlg", "Video"},
    {"CLanternAudioTab", "Audio"},
    {"CLanternBanTab", "Banner"},
    {"CLanternImgTab", "Image"},
    {"CLanternSchBrowDlg", "Scheduler/Browser"},
    {"CPavaneTabDlg", "Control"},
    {"CGalliardTabDlg", "Control"},
    {"CMP3TabDlg", "Control"},
    {"COctavoTabDlg", "Control"},
    {"COctavoNetTabDlg", "Control"},
    {"CCantataTabDlg", "Control"},
    {"CWayfarerTabDlg", "Control"},
    {"CCarouselTabDlg", "Control"},
    {"CSonnetTabDlg", "Control"},
    {"CPorticoTabDlg", "Control"},
    {"CGlimmerTabDlg", "Control"},
    {"CSpindleControlTabDlg", "Controller"},
    {"CSpindleReproTabDlg", "Reproducer"},
    {"CSMPTEConfigTabDlg", "SMPTE"},
    {"CSarabandeTabDlg", "Control"},
    {"CBourreeTabDlg", "Control"},
    {"CGigueTabDlg", "Control"},
    {"COverseerTabDlg", "Control"},
    {"COverseerTabDlg2", "Control2"},
    {"COverseerTabDlg3", "Redundant"},
    {"COverseerTabDlg4", "Name/Script"},
    {"CSMTPHTTPTabDlg", "SMTP/HTTP"},
    {"CShowTabDlg", "Control"},
    {"CSchedTabDlg", "Date/Time"},
    {"CNotesTabDlg", "Notes"},
    {"CFlareTabDlg", "Play"},
    {"CFlareRecTabDlg", "Record"},
    {"CFlareSetTabDlg", "Set"},
    {"CCinderTabDlg", "Play"},
    {"CCinderRecTabDlg", "Record"},
    {"CCinderSetTabDlg", "Set"},
}};

} // namespace

// The span views static constant data, so it stays valid for the whole run.
std::span<const PageClassEntry> PageCreationOrder() {
    return kCreationOrder;
}

// Compares whole names, letter case included, so COverseerTabDlg finds "Control" and
// COverseerTabDlg2 finds "Control2". The argument must be a non-null string, since strcmp reads
// it.
const char* CaptionOfPageClass(const char* className) {
    for (const PageClassEntry& entry : kCreationOrder)
        if (std::strcmp(entry.className, className) == 0)
            return entry.caption;
    return nullptr;
}

// Each call builds a new vector, but its pointers refer to string literals that live as long as
// the program. Compare them by text and not by address, since equal literals in two places need
// not share storage.
std::vector<const char*> PagesOfProduct(int productId) {
    // Every list begins with General and ends with Custom; the shared pages (Network, Date/Time,
    // SMTP/HTTP, Notes, General, Custom) are one object each, shown by several products.
    const char* const general = "CGeneralTabDlg";
    const char* const custom = "CCustomTabDlg";
    const char* const dateTime = "CSchedTabDlg";
    const char* const network = "CNetworkTabDlg";
    const char* const smtpHttp = "CSMTPHTTPTabDlg";
    const char* const notes = "CNotesTabDlg";
    switch (productId) {
    case 0:
        return {general, "CQuartetTabDlg", "CQuartetBanTabDlg", "CQuartetImgTabDlg", dateTime, network,
                custom};
    case 1:
        return {general, "CPavaneTabDlg", network, custom};
    case 2:
    case 3:
        return {general,          "CLanternTabDlg", "CLanternAudioTab",
                "CLanternBanTab", "CLanternImgTab", "CLanternSchBrowDlg",
                dateTime,         network,          custom};
    case 4:
        return {general, "CGalliardTabDlg", network, custom};
    case 5:
        return {general, "CMP3TabDlg", dateTime, network, custom};
    case 6:
        return {general, "COctavoTabDlg", custom};
    case 7:
        return {general, "COctavoNetTabDlg", dateTime, network, custom};
    case 8:
        return {general, "CCantataTabDlg", dateTime, network, custom};
    case 9:
        return {general, "CWayfarerTabDlg", dateTime, network, custom};
    case 10:
        return {general, "CCarouselTabDlg", dateTime, network, custom};
    case 11:
        return {general, "CSonnetTabDlg", dateTime, network, custom};
    case 12:
        return {general, "CPorticoTabDlg", dateTime, network, custom};
    case 13:
        return {general, "CGlimmerTabDlg", custom};
    case 14:
    case 15:
    case 16:
    case 17:
    case 18:
        // The reproducer page comes before the controller page here, the reverse of their creation
        // order.
        return {general, notes, "CSpindleReproTabDlg", "CSpindleControlTabDlg", "CSMPTEConfigTabDlg",
                network, custom};
    case 19:
        return {general, "CSarabandeTabDlg", dateTime, network, custom};
    case 20:
        return {general, "CBourreeTabDlg", dateTime, network, custom};
    case 21:
    case 22:
    case 23:
        return {general,
                "COverseerTabDlg",
                "COverseerTabDlg2",
                "COverseerTabDlg3",
                "COverseerTabDlg4",
                dateTime,
                network,
                smtpHttp,
                custom};
    case 24:
    case 25:
    case 26:
    case 27:
    case 28:
    case 29:
        return {general, notes, "CShowTabDlg", custom};
    case 30:
        return {general, custom};
    case 31:
        return {general,  "CFlareTabDlg", "CFlareRecTabDlg", "CFlareSetTabDlg",
                dateTime, network,        smtpHttp,          custom};
    case 32:
        return {general,  "CCinderTabDlg", "CCinderRecTabDlg", "CCinderSetTabDlg",
                dateTime, network,         smtpHttp,           custom};
    case 33:
    case 34:
        return {general, "CGigueTabDlg", dateTime, network, custom};
    default:
        // Unknown ids, negative ones included, give an empty list, so the General and Custom rule
        // holds only for ids 0 to 34.
        return {};
    }
}
