#include "channels/SerialPortList.h"

#include "channels/SerialChannel.h"

#include <algorithm>

namespace SerialPortList {

namespace {

// "ttyUSB0" and "/dev/ttyUSB0" name the same device.
QString DeviceKey(const QString& name) {
    static const QString dev = QStringLiteral("/dev/");
    return name.startsWith(dev) ? name.mid(dev.size()) : name;
}

} // namespace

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
    std::sort(free.begin(), free.end(),
              [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    return free;
}

QStringList FreeSystemPorts(const QString& storedName) {
    return FreePorts(Candidates(storedName));
}

} // namespace SerialPortList
