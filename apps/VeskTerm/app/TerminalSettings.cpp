/*
 * Moves the kept settings between the struct and the store, and puts positions and limits that are
 * out of range back to a default on loading. There are two sets of defaults: the member
 * initialisers hold when the key does not exist, and the ones passed here when the key exists but
 * lacks a value. LocalUDPPort, for example, is 2639 in the first case and 10000 in the second.
 */
#include "app/TerminalSettings.h"

#include "app/SettingsStore.h"

namespace {

// A value that is missing or unreadable takes its value-missing default; one stored wider than
// 32 bits is ignored and the member keeps what it had.
void LoadDword(const SettingsStore& store, const char* name, int& member, int missingDefault) {
    // The cast to int turns a stored 4294967295 into -1, so callers check the range afterwards
    // where it matters.
    const SettingsStore::Dword read = store.ReadDword(QString::fromLatin1(name));
    switch (read.status) {
    case SettingsStore::DwordStatus::Ok: member = int(read.value); break;
    case SettingsStore::DwordStatus::Missing: member = missingDefault; break;
    case SettingsStore::DwordStatus::Oversize: break;
    }
}

// A text too long for the store's limit gets the default too.
void LoadString(const SettingsStore& store, const char* name, QString& member,
                const QString& missingDefault) {
    member = store.ReadString(QString::fromLatin1(name)).value_or(missingDefault);
}

} // namespace

bool TerminalSettings::Load(const SettingsStore& store, int productCount) {
    if (!store.KeyExists())
        return false;
    LoadDword(store, "Product", product, 0);
    // Also covers an old value kept after an oversize read. With five products, positions 0 to 4
    // pass.
    if (product < 0 || product >= productCount)
        product = 0;
    LoadDword(store, "CheckUpdateOnLaunch", checkUpdateOnLaunch, 1);
    LoadDword(store, "Connection", connection, 0);
    if (connection < 0 || connection >= 3)
        connection = 0;
    LoadString(store, "Protocol", protocol, QString());
    LoadString(store, "CustomString", customString, QString());
    LoadString(store, "ComPort", comPort, QStringLiteral("COM1"));
    LoadString(store, "BaudRate", baudRate, QString());
    LoadString(store, "ProductIPAddress", productIpAddress, QStringLiteral("192.168.0.254"));
    LoadDword(store, "LocalUDPPort", localUdpPort, 10000);
    LoadDword(store, "ProductUDPPort", productUdpPort, 2638);
    LoadLogValues(store);
    return true;
}

// Each call commits by itself unless the caller has opened a batch on the store; with one, all the
// values go out in a single save. A negative number survives the trip: -1 is stored as 4294967295
// and loads as -1.
void TerminalSettings::Save(SettingsStore& store) const {
    store.WriteDword(QStringLiteral("Product"), quint32(product));
    store.WriteDword(QStringLiteral("CheckUpdateOnLaunch"), quint32(checkUpdateOnLaunch));
    store.WriteDword(QStringLiteral("Connection"), quint32(connection));
    store.WriteString(QStringLiteral("Protocol"), protocol);
    store.WriteString(QStringLiteral("CustomString"), customString);
    store.WriteString(QStringLiteral("ComPort"), comPort);
    store.WriteString(QStringLiteral("BaudRate"), baudRate);
    store.WriteString(QStringLiteral("ProductIPAddress"), productIpAddress);
    store.WriteDword(QStringLiteral("LocalUDPPort"), quint32(localUdpPort));
    store.WriteDword(QStringLiteral("ProductUDPPort"), quint32(productUdpPort));
    store.WriteDword(QStringLiteral("LogLimitMiB"), quint32(logLimitMiB));
    store.WriteDword(QStringLiteral("AutoLog"), autoLog ? 1 : 0);
    store.WriteString(QStringLiteral("AutoLogFile"), autoLogFile);
}

void TerminalSettings::LoadLogValues(const SettingsStore& store) {
    LoadDword(store, "LogLimitMiB", logLimitMiB, kDefaultLogLimitMiB);
    // A bound of 0 or beyond reason would mean no bound or no log: the default is the safe reading.
    if (logLimitMiB < kMinLogLimitMiB || logLimitMiB > kMaxLogLimitMiB)
        logLimitMiB = kDefaultLogLimitMiB;
    // Starts at 0 because an oversize value leaves it untouched, and so leaves logging off.
    int autoLogValue = 0;
    LoadDword(store, "AutoLog", autoLogValue, 0);
    // Only exactly 1 turns logging on; a stored 2 reads as off.
    autoLog = autoLogValue == 1;
    LoadString(store, "AutoLogFile", autoLogFile, QString());
}
