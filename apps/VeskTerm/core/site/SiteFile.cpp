/*
 * Reads, checks and writes the text file that describes a site. Parse first sorts the lines into
 * groups of keys with their line numbers, and only then checks each group, so a problem can name
 * its line and one bad device does not stop the others. Read adds the file access in front of
 * Parse; Save checks the names, then writes what Serialise produces. EntryProblem passes an entry
 * made in memory through the same DeviceReader as the file's groups, so both meet the same rules
 * for their values.
 */
#include "site/SiteFile.h"

#include "catalogue/ProductInfo.h"
#include "channels/VeskSocket.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStringDecoder>

#include <algorithm>
#include <deque>
#include <memory>

namespace {

// Built at the first call and kept until the program ends, so the product pointers taken from it
// stay valid between calls.
const std::vector<std::unique_ptr<ProductInfo>>& Catalogue() {
    static const std::vector<std::unique_ptr<ProductInfo>> products = BuildCatalogue();
    return products;
}

const ProductInfo* ProductNamed(const QString& name) {
    for (const auto& product : Catalogue())
        if (product->displayName == name)
            return product.get();
    return nullptr;
}

// The length limit keeps the later toInt calls within int: seven digits give at most 9999999. A
// sign, an empty text or digits of other scripts do not pass.
bool IsDigits(const QString& text, int maxDigits) {
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    return !text.isEmpty() && text.size() <= maxDigits && digits.match(text).hasMatch();
}

// Covers tab, CR and LF among others. In a format of lines without escapes, a line break inside a
// value would start a new line.
bool HasControl(const QString& text) {
    return std::any_of(text.begin(), text.end(),
                       [](QChar c) { return c.category() == QChar::Other_Control; });
}

const char* KindName(ConnectionKind kind) {
    return kind == Ethernet ? "Ethernet" : "Serial";
}

struct KeyLine {
    QString key;
    QString value;
    int line = 0;
};

/// One group as read, before its values are checked.
struct Group {
    QString name;
    int line = 0;
    std::vector<KeyLine> keys;
    // Only the first such line is kept. It is stored, not reported at once, because what it means
    // depends on the group: a device is skipped for it, the site's own group only gets a note.
    std::optional<SiteFileProblem> unreadable; ///< a line of it that is no "key=value"
};

// Keys are compared with exact case, so "rate" is unknown. A new key that Read handles must be
// added here too, or it would be reported as ignored although Find still returns it.
constexpr const char* kKeys[] = {"Product", "Serial", "Rate", "Ethernet", "UdpPort", "Protocol", "Unit"};

/// Checks one device's values one by one, so that a problem names the line of the value at fault.
class DeviceReader {
public:
    DeviceReader(const Group& group, std::vector<SiteFileProblem>& problems)
        : m_group(group), m_problems(problems) {}

    // Returns the entry, or nothing after adding the one problem that made it unusable. Notes
    // about unknown keys may come before that problem and do not stop the reading. The checks
    // build on each other: the product must be known before the kind can be checked against it,
    // the kind before the protocol, and the protocol before the rate.
    std::optional<SiteDeviceEntry> Read() {
        SiteDeviceEntry entry;
        entry.name = m_group.name;
        if (m_group.unreadable)
            return Skip(*m_group.unreadable);
        for (const KeyLine& key : m_group.keys) {
            if (std::find(std::begin(kKeys), std::end(kKeys), key.key) == std::end(kKeys)) {
                // Perhaps a key of a later version: the device is still usable without it.
                m_problems.push_back({key.line, m_group.name,
                                      QStringLiteral("unknown key \"%1\"; it is ignored").arg(key.key),
                                      false});
                continue;
            }
            if (const KeyLine* first = Find(key.key); first != &key)
                return Skip(
                    key.line,
                    QStringLiteral("%1 is given twice (first on line %2)").arg(key.key).arg(first->line));
        }
        const KeyLine* product = Find("Product");
        if (!product)
            return Skip(m_group.line, QStringLiteral("no Product"));
        entry.product = product->value;
        const ProductInfo* info = ProductNamed(entry.product);
        if (!info)
            return Skip(product->line, QStringLiteral("no product is called \"%1\"").arg(product->value));

        const KeyLine* serial = Find("Serial");
        const KeyLine* ethernet = Find("Ethernet");
        if (serial && ethernet)
            return Skip(ethernet->line, QStringLiteral("both Serial and Ethernet; a device has one of them"));
        if (!serial && !ethernet)
            return Skip(m_group.line, QStringLiteral("neither Serial nor Ethernet"));
        entry.kind = serial ? Serial : Ethernet;
        // The line that chose the kind, so that the message about a connection the product lacks
        // points there.
        const KeyLine& way = serial ? *serial : *ethernet;
        if (serial) {
            entry.serial = serial->value;
            if (entry.serial.isEmpty() || HasControl(entry.serial))
                return Skip(serial->line,
                            QStringLiteral("Serial \"%1\" is not a port name").arg(serial->value));
        } else {
            entry.ethernet = ethernet->value;
            if (!CVeskSocket::ParseDottedIPv4(entry.ethernet))
                return Skip(
                    ethernet->line,
                    QStringLiteral("Ethernet \"%1\" is not a dotted IPv4 address").arg(ethernet->value));
        }
        if (!info->Offers(entry.kind))
            return Skip(way.line,
                        QStringLiteral("%1 has no %2 connection").arg(entry.product, KindName(entry.kind)));

        if (const KeyLine* protocol = Find("Protocol")) {
            entry.protocol = protocol->value;
            if (!info->FindProtocol(entry.kind, entry.protocol))
                return Skip(protocol->line, QStringLiteral("%1 has no %2 protocol \"%3\"")
                                                .arg(entry.product, KindName(entry.kind), protocol->value));
        }
        if (const KeyLine* rate = Find("Rate")) {
            if (!serial)
                return Skip(rate->line, QStringLiteral("Rate belongs to a Serial device"));
            entry.rate = rate->value;
            if (!IsDigits(entry.rate, 7))
                return Skip(rate->line, QStringLiteral("Rate \"%1\" is not a baud rate").arg(rate->value));
            // Which rates are acceptable depends on the protocol, so this needs the Protocol key
            // already read and found valid; without one the product's default for the kind is
            // used.
            if (const QString reason = info->UnlistedRateReason(entry.rate, Protocol(*info, entry));
                !reason.isEmpty())
                return Skip(rate->line, reason);
        }
        if (const KeyLine* port = Find("UdpPort")) {
            if (!ethernet)
                return Skip(port->line, QStringLiteral("UdpPort belongs to an Ethernet device"));
            // Text that is not one to five digits becomes 0 and fails the range check, as does
            // 99999. A valid key therefore never yields 0, which in an entry means that no port is
            // given.
            entry.udpPort = IsDigits(port->value, 5) ? port->value.toInt() : 0;
            if (entry.udpPort < 1 || entry.udpPort > 65535)
                return Skip(port->line,
                            QStringLiteral("UdpPort \"%1\" is not a port (1 to 65535)").arg(port->value));
        }
        if (const KeyLine* unit = Find("Unit")) {
            // Here -1 marks unusable text, because 0 is a valid unit.
            const int value = IsDigits(unit->value, 3) ? unit->value.toInt() : -1;
            if (value < 0 || value > SiteFile::kMaxUnit)
                return Skip(unit->line, QStringLiteral("Unit \"%1\" is not a unit address (0 to %2)")
                                            .arg(unit->value)
                                            .arg(SiteFile::kMaxUnit));
            entry.unit = value;
        }
        return entry;
    }

private:
    static const ProtocolInfo* Protocol(const ProductInfo& info, const SiteDeviceEntry& entry) {
        return entry.protocol.isEmpty() ? info.DefaultProtocol(entry.kind)
                                        : info.FindProtocol(entry.kind, entry.protocol);
    }
    // Returns the first match or null. The pointer goes into the group's own key list, which does
    // not change while the reader works.
    const KeyLine* Find(const QString& key) const {
        const auto found = std::find_if(m_group.keys.begin(), m_group.keys.end(),
                                        [&](const KeyLine& candidate) { return candidate.key == key; });
        return found == m_group.keys.end() ? nullptr : &*found;
    }
    // Returns nullopt so that a check can record its problem and leave Read in one statement.
    std::nullopt_t Skip(int line, const QString& reason) { return Skip({line, m_group.name, reason, true}); }
    std::nullopt_t Skip(const SiteFileProblem& problem) {
        m_problems.push_back(problem);
        return std::nullopt;
    }

    const Group& m_group;
    std::vector<SiteFileProblem>& m_problems;
};

// Nothing here is fatal: each problem is only a note, and the other keys are still read. A
// repeated WatchSeconds is allowed, unlike a device's keys, and the last valid one counts.
void ReadOptions(const Group& group, SiteOptions& options, std::vector<SiteFileProblem>& problems) {
    if (group.unreadable)
        problems.push_back({group.unreadable->line, {}, group.unreadable->reason, false});
    for (const KeyLine& key : group.keys) {
        if (key.key != QLatin1String("WatchSeconds")) {
            problems.push_back(
                {key.line, {}, QStringLiteral("unknown key \"%1\"; it is ignored").arg(key.key), false});
            continue;
        }
        const int seconds = IsDigits(key.value, 6) ? key.value.toInt() : 0;
        if (seconds < SiteOptions::kMinWatchSeconds || seconds > SiteOptions::kMaxWatchSeconds) {
            problems.push_back({key.line,
                                {},
                                QStringLiteral("WatchSeconds \"%1\" is not a period (%2 to %3 seconds); "
                                               "%4 is used")
                                    .arg(key.value)
                                    .arg(SiteOptions::kMinWatchSeconds)
                                    .arg(SiteOptions::kMaxWatchSeconds)
                                    .arg(SiteOptions::kDefaultWatchSeconds),
                                false});
            continue;
        }
        options.watchSeconds = seconds;
    }
}

} // namespace

QString SiteFileProblem::Text() const {
    const QString where = device.isEmpty() ? QString() : device + QStringLiteral(": ");
    return QStringLiteral("line %1: %2%3%4")
        .arg(line)
        .arg(where, reason, skipped ? QStringLiteral("; the device is skipped") : QString());
}

namespace SiteFile {

// Returns the first rule the name breaks, or an empty text if it is usable. Outer spaces are
// refused because Parse trims group names, so such a name would come back changed. The site's
// group name is refused in any case, as Parse recognises it in any case.
QString NameProblem(const QString& name) {
    if (name.trimmed().isEmpty())
        return QStringLiteral("a device needs a name");
    if (name.trimmed() != name)
        return QStringLiteral("a name does not begin or end with a space");
    if (HasControl(name))
        return QStringLiteral("a name holds no control characters");
    if (name.compare(QLatin1String(kSiteGroup), Qt::CaseInsensitive) == 0)
        return QStringLiteral("\"%1\" is the site's own group, not a device's name").arg(name);
    if (name == QLatin1String("*"))
        return QStringLiteral("\"*\" stands for every device, not one");
    return {};
}

// Rebuilds the group that the entry would give in a file and reads it. Fields of the other
// connection kind are left out and so are not checked: a rate left in an Ethernet entry causes no
// problem. The name is not checked here; that is NameProblem's task.
QString EntryProblem(const SiteDeviceEntry& entry) {
    Group group;
    group.name = entry.name;
    const auto add = [&](const char* key, const QString& value) { group.keys.push_back({key, value, 0}); };
    add("Product", entry.product);
    if (entry.kind == Ethernet) {
        add("Ethernet", entry.ethernet);
        if (entry.udpPort != 0)
            add("UdpPort", QString::number(entry.udpPort));
    } else {
        add("Serial", entry.serial);
        if (!entry.rate.isEmpty())
            add("Rate", entry.rate);
    }
    if (!entry.protocol.isEmpty())
        add("Protocol", entry.protocol);
    if (entry.unit)
        add("Unit", QString::number(*entry.unit));
    std::vector<SiteFileProblem> problems;
    DeviceReader(group, problems).Read();
    // Only known keys were added, each once, so there is at most one problem, the one that stopped
    // the reading. Its line is 0 or without meaning here, so just the reason is returned.
    return problems.empty() ? QString() : problems.front().reason;
}

// Works in two passes: the first collects groups without judging them, the second reads options
// and devices in file order. It sets no error itself; what it finds goes to problems, and the
// usable devices are returned beside them. Empty input gives a site with no devices and the
// default options.
SiteFileRead Parse(const QByteArray& utf8) {
    SiteFileRead read;
    QByteArray text = utf8;
    if (text.startsWith("\xEF\xBB\xBF"))
        text.remove(0, 3);
    std::deque<Group> groups; // a deque: current stays valid as groups are added
    Group* current = nullptr;
    Group outside; // lines before the first group
    const QList<QByteArray> lines = text.split('\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const int lineNumber = int(i) + 1;
        QByteArray bytes = lines[i];
        if (bytes.endsWith('\r'))
            bytes.chop(1);
        // A new decoder for each line keeps a bad byte sequence from affecting the next line.
        // Splitting the bytes at LF beforehand is sound because no multi-byte UTF-8 character
        // contains that byte.
        QStringDecoder decoder(QStringDecoder::Utf8);
        const QString line = QString(decoder(bytes)).trimmed();
        Group& group = current ? *current : outside;
        const auto unreadable = [&](const QString& reason) {
            if (!group.unreadable)
                group.unreadable = SiteFileProblem{lineNumber, group.name, reason, true};
        };
        if (decoder.hasError()) {
            unreadable(QStringLiteral("the line is not UTF-8 text"));
            continue;
        }
        if (line.isEmpty() || line.startsWith(u';') || line.startsWith(u'#'))
            continue;
        // Tested before the search for "=", so "[Hall=2]" is a group named "Hall=2" and not a key.
        if (line.startsWith(u'[') && line.endsWith(u']') && line.size() >= 2) {
            groups.push_back({line.mid(1, line.size() - 2).trimmed(), lineNumber, {}, std::nullopt});
            current = &groups.back();
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        // Covers both a line without "=" (-1) and one with nothing before it (0). Only the first
        // "=" divides, so "Serial=a=b" gives the value "a=b". A comment mark counts only at the
        // start of a line: in "Rate=9600 ;x" it is part of the value.
        if (equals <= 0) {
            unreadable(QStringLiteral("\"%1\" is neither [a name] nor key=value").arg(line));
            continue;
        }
        group.keys.push_back({line.left(equals).trimmed(), line.mid(equals + 1).trimmed(), lineNumber});
    }
    // These problems carry no device name and skip nothing, since no device owns the lines.
    if (outside.unreadable)
        read.problems.push_back({outside.unreadable->line, {}, outside.unreadable->reason, false});
    for (const KeyLine& key : outside.keys)
        read.problems.push_back(
            {key.line,
             {},
             QStringLiteral("\"%1\" stands before any [group]; it is ignored").arg(key.key),
             false});

    bool optionsSeen = false;
    for (const Group& group : groups) {
        if (group.name.compare(QLatin1String(kSiteGroup), Qt::CaseInsensitive) == 0) {
            if (optionsSeen)
                read.problems.push_back(
                    {group.line, {}, QStringLiteral("a second [Site] group is ignored"), false});
            else
                ReadOptions(group, read.site.options, read.problems);
            // Set outside the branches, so a first group counts as seen even when its values were
            // refused, and a later one does not replace it.
            optionsSeen = true;
            continue;
        }
        if (const QString reason = NameProblem(group.name); !reason.isEmpty()) {
            read.problems.push_back({group.line, group.name, reason, true});
            continue;
        }
        // Compares only with devices already accepted, with exact case. If the first "Hall" was
        // skipped for a bad value, a later valid "Hall" is taken; "hall" beside "Hall" is a device
        // of its own.
        const auto same =
            std::find_if(read.site.devices.begin(), read.site.devices.end(),
                         [&](const SiteDeviceEntry& entry) { return entry.name == group.name; });
        if (same != read.site.devices.end()) {
            read.problems.push_back(
                {group.line, group.name, QStringLiteral("a second device of this name"), true});
            continue;
        }
        if (std::optional<SiteDeviceEntry> entry = DeviceReader(group, read.problems).Read())
            read.site.devices.push_back(std::move(*entry));
    }
    return read;
}

// A non-empty error means the file itself could not be used, and then nothing has been parsed.
// Problems inside a readable file come back through Parse.
SiteFileRead Read(const QString& path) {
    SiteFileRead read;
    const QFileInfo info(path);
    // Checked before opening, since opening something like a named pipe can block. A path that
    // does not exist passes on purpose and gets its message from the failed open below.
    if (info.exists() && !info.isFile()) {
        read.error = QStringLiteral("%1 is not a regular file").arg(path);
        return read;
    }
    if (info.size() > kMaxFileBytes) {
        read.error = QStringLiteral("%1 is larger than 16 MiB; not a site file").arg(path);
        return read;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        read.error = QStringLiteral("cannot read %1 (%2)").arg(path, file.errorString());
        return read;
    }
    // The limit bounds the memory used even if the file has grown since its size was checked.
    return Parse(file.read(kMaxFileBytes + 1));
}

// Optional values are written only when the entry sets them, so a device that relies on its
// product's defaults still does so after saving and reading. Unit 0 is written, because the test
// is for presence. There is no escaping, so a name has to pass NameProblem first, as Save ensures.
QByteArray Serialise(const SiteDescription& site) {
    QByteArray out;
    const auto line = [&out](const QString& key, const QString& value) {
        out += key.toUtf8() + '=' + value.toUtf8() + '\n';
    };
    out += QByteArray("[") + kSiteGroup + "]\n";
    line(QStringLiteral("WatchSeconds"), QString::number(site.options.watchSeconds));
    for (const SiteDeviceEntry& entry : site.devices) {
        out += "\n[" + entry.name.toUtf8() + "]\n";
        line(QStringLiteral("Product"), entry.product);
        if (entry.kind == Ethernet) {
            line(QStringLiteral("Ethernet"), entry.ethernet);
            if (entry.udpPort != 0)
                line(QStringLiteral("UdpPort"), QString::number(entry.udpPort));
        } else {
            line(QStringLiteral("Serial"), entry.serial);
            if (!entry.rate.isEmpty())
                line(QStringLiteral("Rate"), entry.rate);
        }
        if (!entry.protocol.isEmpty())
            line(QStringLiteral("Protocol"), entry.protocol);
        if (entry.unit)
            line(QStringLiteral("Unit"), QString::number(*entry.unit));
    }
    return out;
}

// Returns nothing on success, otherwise the message to show. All names are checked before the file
// is opened, so a bad name leaves the disk untouched.
std::optional<QString> Save(const QString& path, const SiteDescription& site) {
    for (const SiteDeviceEntry& entry : site.devices)
        if (const QString reason = NameProblem(entry.name); !reason.isEmpty())
            return QStringLiteral("%1: %2").arg(entry.name, reason);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QStringLiteral("cannot write %1 (%2)").arg(path, file.errorString());
    const QByteArray text = Serialise(site);
    // QSaveFile writes to a temporary file and puts it in place of the old one only on commit.
    // After a short write, commit is not reached and the former site file stays as it was.
    if (file.write(text) != text.size() || !file.commit())
        return QStringLiteral("cannot write %1 (%2)").arg(path, file.errorString());
    return std::nullopt;
}

} // namespace SiteFile
