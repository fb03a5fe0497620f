/*
 * Notices changes by comparing snapshots of the ports and links, not by reading what an event
 * says. Start takes the first snapshot, then runs a timer and, where it can, a udev monitor; both
 * end in Look, which emits Changed when the new snapshot differs. The running timer is the mark of
 * a started watch.
 */
#include "channels/SerialPortWatch.h"

#include "channels/SerialPortList.h"

#include <QDir>
#include <QFileInfo>
#include <QSocketNotifier>

#if VESKTERM_HAVE_LIBUDEV
#include <libudev.h>
#endif

SerialPortWatch::SerialPortWatch(QObject* parent) : QObject(parent) {
    m_poll.setInterval(kPollIntervalMs);
    connect(&m_poll, &QTimer::timeout, this, &SerialPortWatch::Look);
}

SerialPortWatch::~SerialPortWatch() {
    Stop();
}

void SerialPortWatch::Start() {
    // A second Start would otherwise overwrite the udev handles without releasing them.
    if (m_poll.isActive())
        return;
    // Taken first, so ports already present raise no signal, and one that arrives while the
    // monitor is being set up is caught by the next poll.
    m_last = Snapshot();
    m_poll.start();
#if VESKTERM_HAVE_LIBUDEV
    auto* udev = udev_new();
    // The "udev" source reports events after the udev rules have run, when the by-id links are
    // already made.
    udev_monitor* monitor = udev ? udev_monitor_new_from_netlink(udev, "udev") : nullptr;
    if (monitor && udev_monitor_filter_add_match_subsystem_devtype(monitor, "tty", nullptr) == 0 &&
        udev_monitor_enable_receiving(monitor) == 0) {
        m_udev = udev;
        m_monitor = monitor;
        m_notifier = new QSocketNotifier(udev_monitor_get_fd(monitor), QSocketNotifier::Read, this);
        connect(m_notifier, &QSocketNotifier::activated, this, [this] {
            // Drain the events; what changed is read from the system itself.
            while (udev_device* device = udev_monitor_receive_device(static_cast<udev_monitor*>(m_monitor)))
                udev_device_unref(device);
            Look();
        });
    } else {
        // Polling carries on without the monitor. The members are still null, so UsesUdev stays
        // false and Stop has nothing to release.
        if (monitor)
            udev_monitor_unref(monitor);
        if (udev)
            udev_unref(udev);
    }
#endif
}

void SerialPortWatch::Stop() {
    m_poll.stop();
    // The notifier goes before the monitor because it watches the monitor's descriptor, which the
    // unref closes.
    delete m_notifier;
    m_notifier = nullptr;
#if VESKTERM_HAVE_LIBUDEV
    if (m_monitor)
        udev_monitor_unref(static_cast<udev_monitor*>(m_monitor));
    if (m_udev)
        udev_unref(static_cast<udev*>(m_udev));
#endif
    // Cleared so that Stop can run twice, as when the destructor follows an explicit call.
    m_monitor = nullptr;
    m_udev = nullptr;
}

void SerialPortWatch::Look() {
    QStringList now = Snapshot();
    if (now == m_last)
        return;
    // Stored before the signal, so a slot that leads back here does not report the same change
    // again.
    m_last = std::move(now);
    emit Changed();
}

QStringList SerialPortWatch::Snapshot() const {
    QStringList seen;
    for (const SerialPortList::PortDetails& port : SerialPortList::SystemPorts(true))
        seen << port.kernelName + u'|' + port.stableName;
    // Links are compared by where they lead, so a link moved to another device counts as a change.
    const QDir byId(SerialPortList::ByIdDir());
    // Sorted by name, because the comparison in Look depends on order. The dangling mark makes a
    // difference when a target vanishes and its link stays.
    for (const QFileInfo& entry :
         byId.entryInfoList(QDir::Files | QDir::System | QDir::NoDotAndDotDot, QDir::Name))
        seen << entry.fileName() + QStringLiteral("->") + entry.symLinkTarget() +
                    (entry.exists() ? QString() : QStringLiteral(" (dangling)"));
    return seen;
}
