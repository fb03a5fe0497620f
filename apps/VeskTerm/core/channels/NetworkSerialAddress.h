#pragma once

#include <QString>
#include <QStringList>

/// A serial line behind a network serial server, named as a port: "socket://HOST:PORT" (the bytes as
/// they are, over TCP) or "rfc2217://HOST:PORT" (Telnet with the COM-PORT-CONTROL option, which also
/// sets the line's rate and framing at the server).
struct NetworkSerialAddress {
    enum class Mode {
        Raw,     ///< socket://
        Rfc2217, ///< rfc2217://
    };

    Mode mode = Mode::Raw;
    QString host;     ///< a dotted IPv4 address or a name (a name means a look-up)
    quint16 port = 0; ///< 1..65535
    QString error;    ///< why the text is no such address; empty when it is one

    bool IsValid() const { return error.isEmpty(); }
};

/// Whether the port name is meant as a network address: it starts with "socket://" or "rfc2217://"
/// (in any case). Such a name is never a device path, even when the rest is wrong.
bool IsNetworkSerialUrl(const QString& portName);

/// Reads "socket://HOST:PORT" or "rfc2217://HOST:PORT". Anything after the port (a path, options) is
/// refused rather than ignored, so that a typo never connects somewhere unexpected; so are an empty
/// host, an IPv6 address and a port outside 1..65535. The error says what is wrong in words.
NetworkSerialAddress ParseNetworkSerialUrl(const QString& url);

/// Whether the host is under ".invalid", which never resolves: such a name fails at once, without
/// asking the system's resolver.
bool IsNeverResolvedName(const QString& host);

/// The list of URLs used lately (newest first, separated by spaces, as kept in the settings) with url
/// put in front: once, at most kMaxRecentUrls of them, and short enough for one stored value.
namespace RecentSerialUrls {
inline constexpr int kMaxRecentUrls = 5;
QStringList Split(const QString& kept);
QString With(const QString& kept, const QString& url);
} // namespace RecentSerialUrls
