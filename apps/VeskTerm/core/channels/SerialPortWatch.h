#pragma once

#include <QObject>
#include <QStringList>
#include <QTimer>

class QSocketNotifier;

/// Tells when serial adapters come or go. With libudev (when built with it) the kernel's events
/// wake it; without, and as a safety net for links that change without an event, it looks at the
/// port list and the by-id folder at most once a second. Changed comes only when what it sees differs.
class SerialPortWatch : public QObject {
    Q_OBJECT
public:
    static constexpr int kPollIntervalMs = 1000;

    explicit SerialPortWatch(QObject* parent = nullptr);
    ~SerialPortWatch() override;

    void Start();
    void Stop();
    bool IsRunning() const { return m_poll.isActive(); }
    /// Whether the kernel's events are used (libudev found at build time and a monitor opened).
    bool UsesUdev() const { return m_udev != nullptr; }

signals:
    void Changed();

private:
    void Look();
    QStringList Snapshot() const;

    QTimer m_poll;
    QStringList m_last;
    void* m_udev = nullptr;    ///< struct udev*
    void* m_monitor = nullptr; ///< struct udev_monitor*
    QSocketNotifier* m_notifier = nullptr;
};
