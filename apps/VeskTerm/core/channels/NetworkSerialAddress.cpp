#include "channels/NetworkSerialAddress.h"

#include "settings/SettingsStore.h"

#include <QHostAddress>
#include <QRegularExpression>

namespace {

const QString kRawScheme = QStringLiteral("socket://");
const QString kRfc2217Scheme = QStringLiteral("rfc2217://");

NetworkSerialAddress Refused(NetworkSerialAddress address, const QString& error) {
    address.error = error;
    return address;
}

} // namespace

bool IsNetworkSerialUrl(const QString& portName) {
    return portName.startsWith(kRawScheme, Qt::CaseInsensitive) ||
           portName.startsWith(kRfc2217Scheme, Qt::CaseInsensitive);
}

NetworkSerialAddress ParseNetworkSerialUrl(const QString& url) {
    NetworkSerialAddress address;
    QString rest;
    if (url.startsWith(kRawScheme, Qt::CaseInsensitive)) {
        rest = url.mid(kRawScheme.size());
    } else if (url.startsWith(kRfc2217Scheme, Qt::CaseInsensitive)) {
        address.mode = NetworkSerialAddress::Mode::Rfc2217;
        rest = url.mid(kRfc2217Scheme.size());
    } else {
        return Refused(address, QStringLiteral("not a network address (socket://HOST:PORT or "
                                               "rfc2217://HOST:PORT)"));
    }
    if (rest.startsWith(u'['))
        return Refused(address, QStringLiteral("IPv6 addresses are not supported; give a dotted IPv4 "
                                               "address or a name"));
    const qsizetype colon = rest.lastIndexOf(u':');
    if (colon < 0)
        return Refused(address, QStringLiteral("the port number is missing (HOST:PORT)"));
    address.host = rest.left(colon);
    const QString portText = rest.mid(colon + 1);
    if (address.host.isEmpty())
        return Refused(address, QStringLiteral("the host is missing (HOST:PORT)"));
    // Letters, digits, dots, hyphens and underscores: a name or a dotted address, nothing a URL could
    // hide a path, a user or options in.
    static const QRegularExpression hostChars(QStringLiteral("^[A-Za-z0-9._-]+$"));
    if (!hostChars.match(address.host).hasMatch())
        return Refused(
            address, QStringLiteral("\"%1\" is not a host name or a dotted IPv4 address").arg(address.host));
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,5}$"));
    const uint port = portText.toUInt();
    if (!digits.match(portText).hasMatch() || port < 1 || port > 65535)
        return Refused(address, QStringLiteral("\"%1\" is not a port number (1-65535)").arg(portText));
    address.port = quint16(port);
    // All digits and dots is meant as an address: one that is not a valid one is refused here rather
    // than looked up as a name.
    static const QRegularExpression numeric(QStringLiteral("^[0-9.]+$"));
    if (numeric.match(address.host).hasMatch() &&
        QHostAddress(address.host).protocol() != QAbstractSocket::IPv4Protocol)
        return Refused(address, QStringLiteral("\"%1\" is not a dotted IPv4 address").arg(address.host));
    return address;
}

bool IsNeverResolvedName(const QString& host) {
    QString name = host.toLower();
    if (name.endsWith(u'.'))
        name.chop(1);
    return name == QStringLiteral("invalid") || name.endsWith(QStringLiteral(".invalid"));
}

namespace RecentSerialUrls {

QStringList Split(const QString& kept) {
    return kept.split(u' ', Qt::SkipEmptyParts);
}

QString With(const QString& kept, const QString& url) {
    // The store keeps a string of fewer than kMaxStringBytes bytes: a URL that alone is longer is not
    // kept, and the oldest go to make room for a new one.
    if (url.isEmpty() || url.contains(u' ') || url.toUtf8().size() >= SettingsStore::kMaxStringBytes)
        return kept;
    QStringList urls = Split(kept);
    urls.removeAll(url);
    urls.prepend(url);
    while (urls.size() > kMaxRecentUrls)
        urls.removeLast();
    while (!urls.isEmpty() && urls.join(u' ').toUtf8().size() >= SettingsStore::kMaxStringBytes)
        urls.removeLast();
    return urls.join(u' ');
}

} // namespace RecentSerialUrls
