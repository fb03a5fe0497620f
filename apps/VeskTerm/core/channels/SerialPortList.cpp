/*
 * Lists serial ports and translates between their kernel names and their by-id links. SystemPorts
 * walks the tty class in sysfs, filters the names, reads USB facts from the parent folders and
 * joins in the links; ListingLines builds on its result. Candidates and FreePorts take another
 * route, through SerialChannel's list and a trial open. The name functions read the links afresh
 * on each call and nothing is cached, so two calls can differ when an adapter is plugged in
 * between.
 */
#include "channels/SerialPortList.h"

#include "channels/SerialChannel.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>

#include <algorithm>
#include <sys/stat.h>

namespace SerialPortList {

namespace {

// "ttyUSB0" and "/dev/ttyUSB0" name the same device.
QString DeviceKey(const QString& name) {
    // Compares text and follows no link: "/dev/pts/3" becomes "pts/3", and a by-id path keeps its
    // "serial/by-id/" part.
    static const QString dev = QStringLiteral("/dev/");
    return name.startsWith(dev) ? name.mid(dev.size()) : name;
}

const QString kSysTty = QStringLiteral("/sys/class/tty");

// A missing file and an empty one both give an empty string. sysfs values end with a newline,
// which has to go before they are compared or shown.
QString ReadAttribute(const QString& folder, const QString& name) {
    QFile file(folder + u'/' + name);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).trimmed();
}

// Where a symbolic link leads, resolved by hand: readlink works through the test harness's file
// redirection, where realpath does not always.
QString LinkTarget(const QString& path) {
    // The target is empty when the path is no link; the path itself is then the answer.
    const QString target = QFileInfo(path).symLinkTarget();
    return target.isEmpty() ? path : QDir::cleanPath(target);
}

// Kernel ttys that are serial ports: legacy UARTs, USB adapters, modems, on-chip UARTs, Bluetooth.
bool LooksLikeSerialPort(const QString& name, const QString& folder) {
    // A prefix counts when something follows it: "ttyS0" passes here, a bare "ttyS" does not.
    static const QStringList prefixes = {QStringLiteral("ttyS"),     QStringLiteral("ttyUSB"),
                                         QStringLiteral("ttyACM"),   QStringLiteral("ttyAMA"),
                                         QStringLiteral("ttymxc"),   QStringLiteral("ttySAC"),
                                         QStringLiteral("ttyO"),     QStringLiteral("ttyTHS"),
                                         QStringLiteral("ttyXRUSB"), QStringLiteral("rfcomm")};
    for (const QString& prefix : prefixes)
        if (name.startsWith(prefix) && name.size() > prefix.size())
            return true;
    // Other drivers: a tty with a device behind it. Virtual consoles have none; "tty", "console" and
    // "ptmx" are not ports.
    static const QRegularExpression console(QStringLiteral("^(tty\\d*|console|ptmx)$"));
    return QFileInfo::exists(folder + QStringLiteral("/device")) && !console.match(name).hasMatch();
}

// Fills the USB facts from the nearest ancestor that has them (the USB device above the interface
// above the tty).
void ReadUsbFacts(const QString& ttyFolder, PortDetails& port) {
    // The entry in the class folder is a link into the device tree. Climbing from the unresolved
    // path would lead to /sys/class and never meet the USB device.
    QString folder = LinkTarget(ttyFolder);
    // The climb ends after eight folders, or once the path is down to "/sys" or shorter.
    for (int depth = 0; depth < 8 && folder.size() > 5; ++depth) {
        const QString vendor = ReadAttribute(folder, QStringLiteral("idVendor"));
        if (!vendor.isEmpty()) {
            // sysfs writes the ids in hex without a prefix, so the base must be given: "0403" is
            // 0x0403, or 1027, not 403.
            port.vendorId = quint16(vendor.toUInt(nullptr, 16));
            port.productId = quint16(ReadAttribute(folder, QStringLiteral("idProduct")).toUInt(nullptr, 16));
            port.description = ReadAttribute(folder, QStringLiteral("product"));
            port.manufacturer = ReadAttribute(folder, QStringLiteral("manufacturer"));
            port.serialNumber = ReadAttribute(folder, QStringLiteral("serial"));
            // Stopping at the nearest match matters, because a hub further up has ids of its own.
            return;
        }
        folder = QFileInfo(folder).path();
    }
}

// A legacy UART slot reports its type in sysfs; 0 (PORT_UNKNOWN) is a slot with nothing behind it.
bool LegacySlotIsBacked(const QString& ttyFolder) {
    // A missing or unreadable type leaves ok false, and the slot then counts as having no
    // hardware.
    bool ok = false;
    const int type = ReadAttribute(ttyFolder, QStringLiteral("type")).toInt(&ok);
    return ok && type != 0;
}

// Each by-id link by the kernel name it leads to now.
QMap<QString, QString> StableNamesByKernelName() {
    QMap<QString, QString> names;
    const QDir dir(ByIdDir());
    for (const QFileInfo& entry :
         dir.entryInfoList(QDir::Files | QDir::System | QDir::NoDotAndDotDot, QDir::Name)) {
        if (!entry.isSymLink())
            continue;
        const QString target = QFileInfo(entry.symLinkTarget()).fileName();
        // When two links lead to the same port, the first by name is kept, so the choice does not
        // change from call to call.
        if (!target.isEmpty() && !names.contains(target))
            names.insert(target, entry.absoluteFilePath());
    }
    return names;
}

} // namespace

// The stored name goes in first and so keeps its own spelling when the system lists the same
// device. The limit counts the system ports looked at, not those added: with "ttyUSB0" stored, a
// system list of ttyUSB0 and ttyUSB1 and a limit of 1, the result is ttyUSB0 alone.
QStringList Candidates(const QString& storedName, int maxSystemPorts) {
    QStringList names;
    QStringList keys;
    auto add = [&](const QString& name) {
        if (name.isEmpty() || keys.contains(DeviceKey(name)))
            return;
        names.append(name);
        keys.append(DeviceKey(name));
    };
    add(storedName);
    const QStringList system = SerialChannel::SystemPortNames();
    for (int i = 0; i < system.size() && i < maxSystemPorts; ++i)
        add(system[i]);
    return names;
}

QStringList FreePorts(const QStringList& candidates) {
    QStringList free;
    for (const QString& name : candidates)
        if (SerialChannel::CanOpen(name))
            free.append(name);
    // This is a plain text order, so ttyUSB10 comes before ttyUSB2 here, unlike in SystemPorts.
    std::sort(free.begin(), free.end(),
              [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    return free;
}

QStringList FreeSystemPorts(const QString& storedName) {
    return FreePorts(Candidates(storedName));
}

QString PortDetails::StoredName() const {
    return stableName.isEmpty() ? QStringLiteral("/dev/") + kernelName : stableName;
}

QString PortDetails::Summary() const {
    QStringList parts;
    if (!description.isEmpty())
        parts << description;
    // Some adapters give the same text for both; it is shown once.
    if (!manufacturer.isEmpty() && manufacturer != description)
        parts << manufacturer;
    // Each id is padded to four hex digits: 0x0403 and 0x6001 give "0403:6001". A port without USB
    // ids has both at 0 and gets no such part.
    if (vendorId != 0 || productId != 0)
        parts << QStringLiteral("%1:%2")
                     .arg(vendorId, 4, 16, QLatin1Char('0'))
                     .arg(productId, 4, 16, QLatin1Char('0'));
    if (!serialNumber.isEmpty())
        parts << QStringLiteral("serial %1").arg(serialNumber);
    if (!backed)
        parts << QStringLiteral("no hardware reported");
    return parts.join(QStringLiteral(", "));
}

QString PortDetails::DisplayText() const {
    const QString summary = Summary();
    const QString name = stableName.isEmpty()
                             ? kernelName
                             : QStringLiteral("%1 (%2)").arg(QFileInfo(stableName).fileName(), kernelName);
    return summary.isEmpty() ? name : QStringLiteral("%1 \u2014 %2").arg(name, summary);
}

// The variable is read on each call, so a change of it takes effect at the next lookup.
QString ByIdDir() {
    const QString overridden = qEnvironmentVariable("VESKTERM_SERIAL_BY_ID_DIR");
    return overridden.isEmpty() ? QStringLiteral("/dev/serial/by-id") : overridden;
}

QList<PortDetails> SystemPorts(bool showAll) {
    // The links are read once for the whole list, not once per port.
    const QMap<QString, QString> stable = StableNamesByKernelName();
    QList<PortDetails> ports;
    const QDir ttys(kSysTty);
    for (const QString& name : ttys.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        const QString folder = ttys.filePath(name);
        if (!LooksLikeSerialPort(name, folder))
            continue;
        PortDetails port;
        port.kernelName = name;
        port.stableName = stable.value(name);
        ReadUsbFacts(folder, port);
        // This needs the USB facts read just before: a ttyS port with a vendor id stays backed,
        // and the type is consulted for the others. Ports with other names keep the default of
        // true.
        if (name.startsWith(QStringLiteral("ttyS")) && port.vendorId == 0)
            port.backed = LegacySlotIsBacked(folder);
        if (port.backed || showAll)
            ports.append(port);
    }
    std::sort(ports.begin(), ports.end(), [](const PortDetails& a, const PortDetails& b) {
        // ttyUSB2 before ttyUSB10.
        const auto split = [](const QString& n) {
            // Splits off the trailing digits: "ttyUSB10" becomes ("ttyUSB", 10). Pairs compare by
            // text first and then by number; a name without digits counts as 0.
            qsizetype digits = n.size();
            while (digits > 0 && n[digits - 1].isDigit())
                --digits;
            return std::make_pair(n.left(digits), n.mid(digits).toInt());
        };
        return split(a.kernelName) < split(b.kernelName);
    });
    return ports;
}

// Judged by the folder alone. The link need not exist, so the stored name of an unplugged adapter
// still counts as stable.
bool IsStableName(const QString& portName) {
    const QFileInfo info(portName);
    return info.isAbsolute() && QDir::cleanPath(info.path()) == QDir::cleanPath(ByIdDir());
}

QString StableNameFor(const QString& portName) {
    if (IsStableName(portName))
        return portName;
    const QString path =
        QDir::cleanPath(portName.startsWith(u'/') ? portName : QStringLiteral("/dev/") + portName);
    struct stat target {};
    // Without a present character device there is no number to compare, and just the link's text
    // can match below.
    const bool device = ::stat(QFile::encodeName(path).constData(), &target) == 0 && S_ISCHR(target.st_mode);
    const QDir dir(ByIdDir());
    for (const QFileInfo& entry :
         dir.entryInfoList(QDir::Files | QDir::System | QDir::NoDotAndDotDot, QDir::Name)) {
        if (!entry.isSymLink())
            continue;
        // The link names the device's path, or another path to the same device.
        if (QDir::cleanPath(entry.symLinkTarget()) == path)
            return entry.absoluteFilePath();
        // Reached when the texts differ: the same device number shows that both paths end at one
        // device, for example when the given path is itself a link elsewhere.
        struct stat st {};
        if (device && ::stat(QFile::encodeName(entry.absoluteFilePath()).constData(), &st) == 0 &&
            S_ISCHR(st.st_mode) && st.st_rdev == target.st_rdev)
            return entry.absoluteFilePath();
    }
    return {};
}

QString CurrentKernelName(const QString& portName) {
    if (!IsStableName(portName))
        return DeviceKey(portName);
    const QFileInfo link(portName);
    // exists() follows the link, so one whose target has gone gives an empty name, which ShownName
    // words as not connected.
    if (!link.isSymLink() || !link.exists())
        return {};
    // "/dev/pts/3" for a pty: the name below /dev, as the system would call it.
    return DeviceKey(QDir::cleanPath(link.symLinkTarget()));
}

QString ShownName(const QString& portName) {
    if (!IsStableName(portName))
        return portName;
    const QString kernel = CurrentKernelName(portName);
    return QStringLiteral("%1 (%2)").arg(portName,
                                         kernel.isEmpty() ? QStringLiteral("not connected") : kernel);
}

QStringList ListingLines(const QStringList& ports) {
    // Asks for slots without hardware too, so that a port the caller names still gets its details.
    const QList<PortDetails> known = SystemPorts(true);
    QStringList lines;
    for (const QString& port : ports) {
        const QString kernel = CurrentKernelName(port);
        const auto details = std::find_if(known.begin(), known.end(),
                                          [&](const PortDetails& each) { return each.kernelName == kernel; });
        // Covers ports that sysfs does not list, such as a pty, and links that lead nowhere, whose
        // kernel name is empty. They are printed as given.
        if (details == known.end()) {
            lines << port;
            continue;
        }
        const QString summary = details->Summary();
        lines << (summary.isEmpty() ? details->StoredName() : details->StoredName() + '\t' + summary);
    }
    return lines;
}

} // namespace SerialPortList
