#pragma once

#include "catalogue/ProtocolInfo.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

/// One device of a site as its file describes it: a name, a catalogue product and one way to it.
/// Empty optional values stand for the product's own default (its protocol's rate or UDP port, the
/// protocol it lists first for the kind).
struct SiteDeviceEntry {
    QString name;    ///< the group's name: unique in the site, never "Site" or "*"
    QString product; ///< "Product": a catalogue display name
    ConnectionKind kind = Serial;
    QString serial;   ///< "Serial": a port name, a by-id path or a network serial URL (socket://, rfc2217://)
    QString rate;     ///< "Rate" (Serial only): empty for the product's default
    QString ethernet; ///< "Ethernet": dotted IPv4
    int udpPort = 0;  ///< "UdpPort" (Ethernet only): 0 for the product's default
    QString protocol; ///< "Protocol": a display name the product lists for the kind; empty for its default
    std::optional<int> unit; ///< "Unit": the unit address (0-127) put before each message; none for no prefix

    bool operator==(const SiteDeviceEntry&) const = default;
};

/// What a site file holds besides its devices (its [Site] group).
struct SiteOptions {
    static constexpr int kDefaultWatchSeconds = 10;
    static constexpr int kMinWatchSeconds = 1;
    static constexpr int kMaxWatchSeconds = 24 * 60 * 60;
    /// "WatchSeconds": the watch's period. The watch itself is never switched on by a file.
    int watchSeconds = kDefaultWatchSeconds;
    bool operator==(const SiteOptions&) const = default;
};

struct SiteDescription {
    SiteOptions options;
    std::vector<SiteDeviceEntry> devices; ///< in the file's order
    bool operator==(const SiteDescription&) const = default;
};

/// One thing of a site file that could not be read: the line (from 1) and what was wrong. skipped:
/// the device of that line was left out of the site.
struct SiteFileProblem {
    int line = 0;
    QString device; ///< the group's name; empty outside a device's group
    QString reason;
    bool skipped = true;
    /// "line 7: Foyer sign: Ethernet "10.0.0" is not a dotted IPv4 address; the device is skipped"
    QString Text() const;
    bool operator==(const SiteFileProblem&) const = default;
};

struct SiteFileRead {
    SiteDescription site;
    std::vector<SiteFileProblem> problems;
    /// Set when the file itself could not be read (missing, not a regular file, too large); then the
    /// site is empty.
    std::optional<QString> error;
};

/// The *.vesksite file: UTF-8 INI, one group per device named by the device's name, and an optional
/// [Site] group for the site's own options. A file from somebody else is data: every value is checked,
/// an entry that cannot be read is named with its line and left out, and reading never touches a
/// connection.
namespace SiteFile {

/// The reserved group of the site's own options; no device may have this name (in any case).
inline constexpr const char* kSiteGroup = "Site";
/// The largest site file read: more is surely not a site.
inline constexpr qint64 kMaxFileBytes = 16 * 1024 * 1024;
/// The unit addresses the products take.
inline constexpr int kMaxUnit = 127;

SiteFileRead Parse(const QByteArray& utf8);
SiteFileRead Read(const QString& path);
/// The file's text: [Site] first, then every device in order with its keys in a fixed order; a
/// key left at its default is not written.
QByteArray Serialise(const SiteDescription& site);
/// Writes the file atomically (the old one stays whole until the new one is complete); the reason
/// on failure.
std::optional<QString> Save(const QString& path, const SiteDescription& site);

/// Why a device entry cannot be used (its product, connection, rate, port, protocol, unit), as
/// the file's problems say it; empty when it can. The same check the file's reader and the device
/// editor use. The name is checked by NameProblem.
QString EntryProblem(const SiteDeviceEntry& entry);
/// Why a text cannot be a device's name; empty when it can (uniqueness is the site's to check).
QString NameProblem(const QString& name);

} // namespace SiteFile
