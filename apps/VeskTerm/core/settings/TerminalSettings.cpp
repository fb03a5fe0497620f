/*
 * Moves the terminal's settings and the window layout between their structs and a SettingsStore.
 * On the way in, small helpers turn a missing value into a default, and range checks right after
 * the read replace numbers outside their limits. On the way out, TerminalSettings::Save gathers
 * its writes in one batch, while WindowLayout::Save opens none and relies on the caller for that.
 * FitToScreens touches no store: it adapts a loaded frame to the screens present now.
 */
#include "settings/TerminalSettings.h"

#include "settings/SettingsStore.h"

#include <QStringList>

#include <algorithm>

namespace {

// A value that is missing or unreadable takes its value-missing default; one stored wider than
// 32 bits is ignored and the member keeps what it had.
void LoadDword(const SettingsStore& store, const char* name, int& member, int missingDefault) {
    const SettingsStore::Dword read = store.ReadDword(QString::fromLatin1(name));
    switch (read.status) {
    // The cast wraps large values: a stored 4294967295 arrives as -1, so callers with a range have
    // to test the lower end too.
    case SettingsStore::DwordStatus::Ok: member = int(read.value); break;
    case SettingsStore::DwordStatus::Missing: member = missingDefault; break;
    // On a freshly made object this leaves the member's initializer, which can differ from
    // missingDefault.
    case SettingsStore::DwordStatus::Oversize: break;
    }
}

void LoadString(const SettingsStore& store, const char* name, QString& member,
                const QString& missingDefault) {
    // ReadString gives nothing both for a missing value and for one too long to fit, so both end
    // up as missingDefault.
    member = store.ReadString(QString::fromLatin1(name)).value_or(missingDefault);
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

// Each number with a limited range is checked straight after its read, because LoadDword passes on
// whatever was stored.
bool TerminalSettings::Load(const SettingsStore& store, int productCount) {
    if (!store.KeyExists())
        return false;
    LoadDword(store, "Product", product, 0);
    // The product list may be shorter than when the position was saved: with 5 products a stored 7
    // becomes 0. The result is also 0 when productCount is 0, so it is not proof that a product
    // exists.
    if (product < 0 || product >= productCount)
        product = 0;
    LoadDword(store, "CheckUpdateOnLaunch", checkUpdateOnLaunch, 1);
    LoadDword(store, "Connection", connection, 0);
    if (connection < 0 || connection >= 3)
        connection = 0;
    LoadString(store, "Protocol", protocol, QString());
    LoadString(store, "CustomString", customString, QString());
    // ReadString above cannot tell a missing text from one too long, so the raw value is looked at
    // again. A stored text of 200 characters leaves customString empty and sets this count to 200,
    // which Save uses to leave the stored text alone.
    const std::optional<QVariant> storedCustom = store.ReadRaw(QStringLiteral("CustomString"));
    unloadedCustomStringBytes = storedCustom && !SettingsStore::FitsString(storedCustom->toString())
                                    ? SettingsStore::StoredSize(storedCustom->toString())
                                    : 0;
    LoadString(store, "ComPort", comPort, QStringLiteral("COM1"));
    // Without a rate the status panel would read "-8-N-1" and the save would write an empty rate back.
    LoadString(store, "BaudRate", baudRate, QString());
    // Trimming serves the test only; a rate with blanks around it is kept as stored.
    if (baudRate.trimmed().isEmpty())
        baudRate = QString::fromLatin1(kDefaultBaudRate);
    LoadString(store, "ProductIPAddress", productIpAddress, QStringLiteral("192.168.0.254"));
    // These two defaults apply when the key exists but the value does not. Without a key, Load has
    // already returned and the ports keep their initializers, 2639 each.
    LoadDword(store, "LocalUDPPort", localUdpPort, 10000);
    LoadDword(store, "ProductUDPPort", productUdpPort, 2638);
    // Starts at 1 so that an oversize value, which LoadDword skips, leaves reconnecting on. Any
    // number but 0 means on.
    int reconnect = 1;
    LoadDword(store, "SerialReconnect", reconnect, 1);
    serialReconnect = reconnect != 0;
    LoadLogValues(store);
    return true;
}

// Judges the text held now, not the stored one: 159 characters still fit, 160 do not.
bool TerminalSettings::CustomStringTooLongToKeep() const {
    return !SettingsStore::FitsString(customString);
}

bool TerminalSettings::Save(SettingsStore& store) const {
    // The batch makes one file write out of all these calls. Their own results can be ignored
    // because the outcome comes from EndBatch. When the caller already holds a batch, the file is
    // written only at the caller's outermost EndBatch.
    store.BeginBatch();
    store.WriteDword(QStringLiteral("Product"), quint32(product));
    store.WriteDword(QStringLiteral("CheckUpdateOnLaunch"), quint32(checkUpdateOnLaunch));
    store.WriteDword(QStringLiteral("Connection"), quint32(connection));
    store.WriteString(QStringLiteral("Protocol"), protocol);
    // A stored string too long to load stays until the box is given text of its own.
    if (unloadedCustomStringBytes == 0 || !customString.isEmpty())
        store.WriteString(QStringLiteral("CustomString"), customString);
    store.WriteString(QStringLiteral("ComPort"), comPort);
    store.WriteString(QStringLiteral("BaudRate"), baudRate);
    store.WriteString(QStringLiteral("ProductIPAddress"), productIpAddress);
    store.WriteDword(QStringLiteral("LocalUDPPort"), quint32(localUdpPort));
    store.WriteDword(QStringLiteral("ProductUDPPort"), quint32(productUdpPort));
    store.WriteDword(QStringLiteral("LogLimitMiB"), quint32(logLimitMiB));
    store.WriteDword(QStringLiteral("AutoLog"), autoLog ? 1 : 0);
    store.WriteString(QStringLiteral("AutoLogFile"), autoLogFile);
    // Written only once it matters, so a file that never turned it off keeps its usual values.
    if (!serialReconnect || store.HasValue(QStringLiteral("SerialReconnect")))
        store.WriteDword(QStringLiteral("SerialReconnect"), serialReconnect ? 1 : 0);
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

// Called by Load once the key is known to exist.
void TerminalSettings::LoadLogValues(const SettingsStore& store) {
    LoadDword(store, "LogLimitMiB", logLimitMiB, kDefaultLogLimitMiB);
    // A bound of 0 or beyond reason would mean no bound or no log: the default is the safe reading.
    if (logLimitMiB < kMinLogLimitMiB || logLimitMiB > kMaxLogLimitMiB)
        logLimitMiB = kDefaultLogLimitMiB;
    // Starts at 0 so an oversize value leaves automatic logging off. Only 1 turns it on; a stored
    // 2 reads as off, unlike SerialReconnect.
    int autoLogValue = 0;
    LoadDword(store, "AutoLog", autoLogValue, 0);
    autoLog = autoLogValue == 1;
    LoadString(store, "AutoLogFile", autoLogFile, QString());
}
