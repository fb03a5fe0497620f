#include "settings/TerminalSettings.h"

#include "settings/SettingsStore.h"

#include <QStringList>

#include <algorithm>
#include <array>

namespace {

using Kept = TerminalSettings::Kept;

// A stored port outside 0..65535 is no port: the key reads as missing.
constexpr int kMaxUdpPort = 65535;

// Written only once it matters, so a file that never turned it off keeps its usual values.
bool ReconnectWritten(const TerminalSettings& settings, const SettingsStore& store) {
    return !settings.serialReconnect || store.HasValue(QStringLiteral("SerialReconnect"));
}

bool RecentUrlsWritten(const TerminalSettings& settings, const SettingsStore& store) {
    return !settings.recentSerialUrls.isEmpty() || store.HasValue(QStringLiteral("RecentSerialUrls"));
}

// A stored string too long to load stays until the box is given text of its own.
bool CustomStringWritten(const TerminalSettings& settings, const SettingsStore&) {
    return settings.unloadedCustomStringBytes == 0 || !settings.customString.isEmpty();
}

// The site rows are written only once a site was used, so a file that never saw one stays as it was.
bool SiteRowsWritten(const TerminalSettings& settings, const SettingsStore& store) {
    return !settings.lastSite.isEmpty() || !settings.RecentSites().isEmpty() ||
           store.HasValue(QStringLiteral("RecentSite1"));
}

// The one place a kept value is named. What a missing key gives is the member's initial value, so a
// file that holds other keys only loads what a run without any file starts from.
const std::vector<Kept> kKept = {
    {.key = "Product", .member = &TerminalSettings::product, .low = 0, .high = Kept::kLastProduct},
    {.key = "CheckUpdateOnLaunch", .member = &TerminalSettings::checkUpdateOnLaunch},
    {.key = "Connection", .member = &TerminalSettings::connection, .low = 0, .high = 2},
    {.key = "Protocol", .member = &TerminalSettings::protocol},
    {.key = "CustomString", .member = &TerminalSettings::customString, .writtenWhen = CustomStringWritten},
    // Missing, the port stays the one the start-up probe found.
    {.key = "ComPort", .member = &TerminalSettings::comPort, .missingKeepsValue = true},
    // Without a rate the status panel would read "-8-N-1" and the save would write an empty rate back.
    {.key = "BaudRate", .member = &TerminalSettings::baudRate, .blankIsMissing = true},
    {.key = "ProductIPAddress", .member = &TerminalSettings::productIpAddress},
    {.key = "LocalUDPPort", .member = &TerminalSettings::localUdpPort, .low = 0, .high = kMaxUdpPort},
    {.key = "ProductUDPPort", .member = &TerminalSettings::productUdpPort, .low = 0, .high = kMaxUdpPort},
    // A bound of 0 or beyond reason would mean no bound or no log: the default is the safe reading.
    {.key = "LogLimitMiB",
     .member = &TerminalSettings::logLimitMiB,
     .low = LogSettings::kMinLogLimitMiB,
     .high = LogSettings::kMaxLogLimitMiB},
    {.key = "AutoLog", .member = &TerminalSettings::autoLog},
    {.key = "AutoLogFile", .member = &TerminalSettings::autoLogFile},
    {.key = "LastSite", .member = &TerminalSettings::lastSite, .writtenWhen = SiteRowsWritten},
    {.key = "RecentSite1", .member = &TerminalSettings::recentSite1, .writtenWhen = SiteRowsWritten},
    {.key = "RecentSite2", .member = &TerminalSettings::recentSite2, .writtenWhen = SiteRowsWritten},
    {.key = "RecentSite3", .member = &TerminalSettings::recentSite3, .writtenWhen = SiteRowsWritten},
    {.key = "RecentSite4", .member = &TerminalSettings::recentSite4, .writtenWhen = SiteRowsWritten},
    {.key = "SerialReconnect", .member = &TerminalSettings::serialReconnect, .writtenWhen = ReconnectWritten},
    // Written only once there is one, so a file that never used a network port keeps its usual values.
    {.key = "RecentSerialUrls",
     .member = &TerminalSettings::recentSerialUrls,
     .writtenWhen = RecentUrlsWritten},
    {.key = "LogMode", .member = &TerminalSettings::logMode, .low = LogAscii, .high = LogHex},
    {.key = "ShowTimeStamp", .member = &TerminalSettings::showTimeStamp},
    {.key = "ShowDetails", .member = &TerminalSettings::showDetails},
    {.key = "ShowMilliseconds", .member = &TerminalSettings::showMilliseconds},
    {.key = "CustomStringAppendCR", .member = &TerminalSettings::customStringAppendCr},
};

constexpr std::array<QString TerminalSettings::*, TerminalSettings::kRecentSites> kRecentMembers = {
    &TerminalSettings::recentSite1, &TerminalSettings::recentSite2, &TerminalSettings::recentSite3,
    &TerminalSettings::recentSite4};

const TerminalSettings& Initial() {
    static const TerminalSettings initial;
    return initial;
}

// A value that is missing, unreadable or out of range gives the missing value; one stored wider than
// 32 bits is ignored and the member keeps what it had.
std::optional<int> ReadNumber(const SettingsStore& store, const char* key, int low, int high, int missing) {
    const SettingsStore::Dword read = store.ReadDword(QString::fromLatin1(key));
    switch (read.status) {
    case SettingsStore::DwordStatus::Ok: {
        const int value = int(read.value); // stored as 32 bits: negatives come back as such
        return value < low || value > high ? missing : value;
    }
    case SettingsStore::DwordStatus::Missing: return missing;
    case SettingsStore::DwordStatus::Oversize: break;
    }
    return std::nullopt;
}

void LoadKept(TerminalSettings& settings, const SettingsStore& store, const Kept& kept, int productCount) {
    const int high = kept.HighFor(productCount);
    if (auto number = std::get_if<int TerminalSettings::*>(&kept.member)) {
        if (const std::optional<int> read = ReadNumber(store, kept.key, kept.low, high, Initial().*(*number)))
            settings.*(*number) = *read;
    } else if (auto flag = std::get_if<bool TerminalSettings::*>(&kept.member)) {
        if (const std::optional<int> read = ReadNumber(store, kept.key, 0, 1, Initial().*(*flag) ? 1 : 0))
            settings.*(*flag) = *read == 1;
    } else {
        const auto text = std::get<QString TerminalSettings::*>(kept.member);
        const std::optional<QString> read = store.ReadString(QString::fromLatin1(kept.key));
        if (read && !(kept.blankIsMissing && read->trimmed().isEmpty()))
            settings.*text = *read;
        else if (!kept.missingKeepsValue)
            settings.*text = Initial().*text;
    }
}

void SaveKept(const TerminalSettings& settings, SettingsStore& store, const Kept& kept) {
    if (kept.writtenWhen && !kept.writtenWhen(settings, store))
        return;
    const QString key = QString::fromLatin1(kept.key);
    if (auto number = std::get_if<int TerminalSettings::*>(&kept.member))
        store.WriteDword(key, quint32(settings.*(*number)));
    else if (auto flag = std::get_if<bool TerminalSettings::*>(&kept.member))
        store.WriteDword(key, settings.*(*flag) ? 1 : 0);
    else
        store.WriteString(key, settings.*std::get<QString TerminalSettings::*>(kept.member));
}

// Window sizes beyond this are a damaged file, not a screen.
constexpr int kMaxWindowExtent = 1 << 15;

// Unlike LoadDword, this treats a missing and an oversize number alike: the caller gets nothing
// and decides what that means.
std::optional<int> ReadInt(const SettingsStore& store, const char* name) {
    const SettingsStore::Dword read = store.ReadDword(QString::fromLatin1(name));
    if (read.status != SettingsStore::DwordStatus::Ok)
        return std::nullopt;
    return int(read.value); // positions left of or above the first screen are stored as negatives
}

// "120,480": the splitter's sizes in pixels, left to right or top to bottom.
QList<int> ReadSizes(const SettingsStore& store, const char* name) {
    QList<int> sizes;
    // A missing value becomes an empty text, which splits into one empty part; that part fails
    // toInt below, so the result is an empty list.
    const QStringList parts = store.ReadString(QString::fromLatin1(name)).value_or(QString()).split(',');
    for (const QString& part : parts) {
        bool ok = false;
        const int size = part.trimmed().toInt(&ok);
        // One bad part rejects the whole list, since a single size is no use to a splitter:
        // "120,x" gives an empty list, not {120}.
        if (!ok || size < 0 || size > kMaxWindowExtent)
            return {};
        sizes.append(size);
    }
    // Exactly two sizes count; "120,480,10" passes the checks above but still gives an empty list.
    return sizes.size() == 2 ? sizes : QList<int>();
}

// Writes the form ReadSizes parses: {120, 480} becomes "120,480".
void WriteSizes(SettingsStore& store, const char* name, const QList<int>& sizes) {
    QStringList parts;
    for (int size : sizes)
        parts << QString::number(size);
    store.WriteString(QString::fromLatin1(name), parts.join(','));
}

} // namespace

const std::vector<Kept>& TerminalSettings::KeptValues() {
    return kKept;
}

bool TerminalSettings::Load(const SettingsStore& store, int productCount) {
    if (!store.KeyExists())
        return false;
    for (const Kept& kept : kKept)
        LoadKept(*this, store, kept, productCount);
    const std::optional<QVariant> storedCustom = store.ReadRaw(QStringLiteral("CustomString"));
    unloadedCustomStringBytes = storedCustom && !SettingsStore::FitsString(storedCustom->toString())
                                    ? SettingsStore::StoredSize(storedCustom->toString())
                                    : 0;
    return true;
}

QStringList TerminalSettings::RecentSites() const {
    QStringList files;
    for (QString TerminalSettings::*member : kRecentMembers)
        if (!(this->*member).isEmpty())
            files << this->*member;
    return files;
}

void TerminalSettings::SetRecentSites(const QStringList& files) {
    for (size_t i = 0; i < kRecentMembers.size(); ++i)
        this->*kRecentMembers[i] = files.value(qsizetype(i));
}

// Judges the text held now, not the stored one: 159 characters still fit, 160 do not.
bool TerminalSettings::CustomStringTooLongToKeep() const {
    return !SettingsStore::FitsString(customString);
}

bool TerminalSettings::Save(SettingsStore& store) const {
    store.BeginBatch();
    for (const Kept& kept : kKept)
        SaveKept(*this, store, kept);
    return store.EndBatch().ok;
}

// Starts from a default layout, so nothing from an earlier Load survives when a value is now
// missing or out of range.
void WindowLayout::Load(const SettingsStore& store) {
    *this = WindowLayout();
    if (!store.KeyExists())
        return;
    const std::optional<int> left = ReadInt(store, "WindowLeft");
    const std::optional<int> top = ReadInt(store, "WindowTop");
    const std::optional<int> width = ReadInt(store, "WindowWidth");
    const std::optional<int> height = ReadInt(store, "WindowHeight");
    // A missing number fails as well. Positions may go down to -32768, for screens left of or
    // above the first, but a width or height must be at least 1.
    const auto inRange = [](std::optional<int> v, int low) {
        return v && *v >= low && *v <= kMaxWindowExtent;
    };
    // The frame is taken whole or not at all: a stored width of 0 leaves geometry empty even when
    // the other three numbers are good.
    if (inRange(left, -kMaxWindowExtent) && inRange(top, -kMaxWindowExtent) && inRange(width, 1) &&
        inRange(height, 1))
        geometry = QRect(*left, *top, *width, *height);
    // Only 1 means maximised; missing, oversize and other numbers all read as a normal window.
    maximized = ReadInt(store, "WindowMaximized").value_or(0) == 1;
    pageSplitter = ReadSizes(store, "PageSplitterSizes");
    logSplitter = ReadSizes(store, "LogSplitterSizes");
}

// A part that is not known is skipped, so what the file already holds for it stays. Call this
// inside a batch to get a single file write.
void WindowLayout::Save(SettingsStore& store) const {
    if (geometry) {
        // A negative position survives the unsigned form: -8 is stored as 4294967288 and ReadInt
        // casts it back to -8.
        store.WriteDword(QStringLiteral("WindowLeft"), quint32(geometry->x()));
        store.WriteDword(QStringLiteral("WindowTop"), quint32(geometry->y()));
        store.WriteDword(QStringLiteral("WindowWidth"), quint32(geometry->width()));
        store.WriteDword(QStringLiteral("WindowHeight"), quint32(geometry->height()));
    }
    store.WriteDword(QStringLiteral("WindowMaximized"), maximized ? 1 : 0);
    // ReadSizes accepts pairs only, so any other count would be written for nothing and would
    // replace a usable pair.
    if (pageSplitter.size() == 2)
        WriteSizes(store, "PageSplitterSizes", pageSplitter);
    if (logSplitter.size() == 2)
        WriteSizes(store, "LogSplitterSizes", logSplitter);
}

// Works in three steps: choose an area, shrink the frame to it, then move the frame inside it.
QRect WindowLayout::FitToScreens(const QRect& stored, const QList<QRect>& availableAreas) {
    if (availableAreas.isEmpty())
        return stored;
    // The first area stands until another has a strictly larger overlap, so it also wins when the
    // frame touches no screen, and a tie goes to the earlier area.
    QRect area = availableAreas.front();
    qint64 bestOverlap = 0;
    for (const QRect& candidate : availableAreas) {
        const QRect overlap = candidate.intersected(stored);
        // Rectangles that do not meet give an empty intersection and a size of 0. The product is
        // taken in 64 bits so that large rectangles cannot overflow an int.
        const qint64 size = qint64(overlap.width()) * overlap.height();
        if (size > bestOverlap) {
            bestOverlap = size;
            area = candidate;
        }
    }
    // The size must be settled before the position, whose limits depend on it. With an area of
    // 1920x1080 at 0,0 and a stored frame of 800x600 at 1800,100, the size stays and left is
    // limited to 1920 - 800 = 1120.
    const int width = std::clamp(stored.width(), 1, std::max(1, area.width()));
    const int height = std::clamp(stored.height(), 1, std::max(1, area.height()));
    const int left = std::clamp(stored.x(), area.x(), area.x() + area.width() - width);
    const int top = std::clamp(stored.y(), area.y(), area.y() + area.height() - height);
    return QRect(left, top, width, height);
}
