#include "channels/SerialChannel.h"

#include "channels/SerialPortList.h"

#include <QDeadlineTimer>
#include <QRegularExpression>

#include <algorithm>

#include <poll.h>
#include <sys/ioctl.h>

SerialChannel::SerialChannel(QObject* parent) : Channel(parent) {
    m_stall.setSingleShot(true);
    connect(&m_stall, &QTimer::timeout, this, &SerialChannel::OnStalled);
    connect(&m_port, &QSerialPort::readyRead, this, &SerialChannel::OnReadyRead);
    connect(&m_port, &QSerialPort::bytesWritten, this, &SerialChannel::OnBytesWritten);
    connect(&m_port, &QSerialPort::errorOccurred, this, &SerialChannel::OnError);
}

SerialChannel::~SerialChannel() {
    // Nobody is left to tell: bytes still queued are dropped (the end of a run has waited for them),
    // and an error while closing is not a loss to report.
    m_dropping = true;
    m_stall.stop();
    if (!m_port.isOpen())
        return;
    if (m_port.bytesToWrite() > 0)
        m_port.clear(QSerialPort::Output);
    m_port.close();
}

qint32 SerialChannel::RateFor(const QString& rateText) {
    static const QStringList rates = {"1200", "2400", "4800", "9600", "19200", "38400", "57600", "115200"};
    return rates.contains(rateText) ? rateText.toInt() : 9600;
}

bool SerialChannel::CanOpen(const QString& name, QString* reason) {
    if (name.isEmpty()) {
        if (reason)
            *reason = QStringLiteral("no port name");
        return false;
    }
    QSerialPort probe;
    probe.setPortName(name);
    if (!probe.open(QIODevice::ReadWrite)) {
        if (reason)
            *reason = probe.errorString();
        return false;
    }
    probe.close();
    return true;
}

QStringList SerialChannel::SystemPortNames() {
    if (qEnvironmentVariableIsSet("VESKTERM_SERIAL_PORTS")) {
        const QString list = qEnvironmentVariable("VESKTERM_SERIAL_PORTS");
        return list.split(QRegularExpression(QStringLiteral("[:,]")), Qt::SkipEmptyParts);
    }
    // Legacy slots without hardware are left out: probing them finds nothing and crowds out adapters.
    QStringList names;
    for (const SerialPortList::PortDetails& port : SerialPortList::SystemPorts())
        names.append(port.kernelName);
    return names;
}

bool SerialChannel::IsAvailable() {
    return m_port.isOpen() || CanOpen(m_name);
}

bool SerialChannel::Open(const QString& name) {
    m_name = name;
    return Open();
}

bool SerialChannel::Open() {
    Close();
    if (m_name.isEmpty())
        return false;
    m_port.setPortName(m_name);
    if (!m_port.open(QIODevice::ReadWrite))
        return false;
    m_port.setDataBits(QSerialPort::Data8);
    m_port.setParity(QSerialPort::NoParity);
    m_port.setStopBits(QSerialPort::OneStop);
    m_port.setFlowControl(QSerialPort::NoFlowControl);
    return true;
}

bool SerialChannel::SetLine(const QString& rateText) {
    if (!m_port.isOpen())
        return false;
    return m_port.setBaudRate(RateFor(rateText)) && m_port.setDataBits(QSerialPort::Data8) &&
           m_port.setParity(QSerialPort::NoParity) && m_port.setStopBits(QSerialPort::OneStop);
}

bool SerialChannel::IsOpen() const {
    return m_port.isOpen();
}

void SerialChannel::Close() {
    if (!m_port.isOpen()) {
        m_stall.stop();
        return;
    }
    // A switch, a product change or a dialog closes the port right after a send: what the send
    // queued goes out first. The wait is bounded, so a line that stopped taking bytes cannot hold the
    // window longer than the write time-out.
    if (DrainOrDrop(m_writeTimeoutMs))
        m_port.close();
}

bool SerialChannel::DrainOrDrop(int ms) {
    if (DrainWithin(ms)) {
        m_stall.stop();
        return true;
    }
    // Lost while writing: the loss has been reported.
    if (m_port.isOpen()) {
        DropQueueAndClose();
        emit SendFailed();
    }
    return false;
}

bool SerialChannel::DrainWithin(int ms) {
    const QDeadlineTimer deadline(ms, Qt::PreciseTimer);
    while (m_port.isOpen() && m_port.bytesToWrite() > 0) {
        const qint64 left = deadline.remainingTime();
        if (left <= 0 || !m_port.waitForBytesWritten(int(left)))
            return false;
    }
    // A UART's driver keeps bytes of its own; closing restores the line settings of before the open
    // under them, so they are awaited too. A pty reports none.
    constexpr int kDriverPollMs = 2;
    int inDriver = 0;
    while (m_port.isOpen() && ::ioctl(int(m_port.handle()), TIOCOUTQ, &inDriver) == 0 && inDriver > 0) {
        if (deadline.hasExpired())
            return false;
        ::poll(nullptr, 0, int(std::min<qint64>(deadline.remainingTime(), kDriverPollMs)));
    }
    return m_port.isOpen();
}

SendResult SerialChannel::Send(const QByteArray& wireBytes) {
    if (!m_port.isOpen())
        return {SendStatus::NotOpen, {}};
    // A line whose far end is gone (hung up, unplugged) fails now, as the write would, rather than
    // after the time-out.
    pollfd line{int(m_port.handle()), POLLOUT, 0};
    if (::poll(&line, 1, 0) > 0 && (line.revents & (POLLHUP | POLLERR | POLLNVAL))) {
        DropQueueAndClose();
        return {SendStatus::NotWritten, {}};
    }
    const bool wasIdle = m_port.bytesToWrite() == 0;
    if (m_port.write(wireBytes) != wireBytes.size()) {
        // Part of a refused message may be queued; nothing of it may go out as if it were sent.
        DropQueueAndClose();
        return {SendStatus::NotWritten, {}};
    }
    if (wasIdle && m_port.bytesToWrite() > 0)
        m_stall.start(m_writeTimeoutMs);
    return {SendStatus::Sent, {}};
}

qint64 SerialChannel::PendingBytes() const {
    return m_port.isOpen() ? m_port.bytesToWrite() : 0;
}

bool SerialChannel::Flush() {
    while (m_port.isOpen() && m_port.bytesToWrite() > 0) {
        if (!m_port.waitForBytesWritten(m_writeTimeoutMs)) {
            OnStalled();
            return false;
        }
    }
    // The close at the end comes soon after; it must not restore the old line settings under bytes
    // the driver still holds.
    return !m_port.isOpen() || DrainOrDrop(m_writeTimeoutMs);
}

void SerialChannel::OnReadyRead() {
    const QByteArray bytes = m_port.readAll();
    if (!bytes.isEmpty())
        emit BytesReceived(bytes);
}

void SerialChannel::OnBytesWritten() {
    // The time-out counts from the last progress: a slow line that keeps taking bytes is not stuck.
    if (m_port.bytesToWrite() > 0)
        m_stall.start(m_writeTimeoutMs);
    else
        m_stall.stop();
}

void SerialChannel::OnStalled() {
    if (!m_port.isOpen() || m_port.bytesToWrite() == 0)
        return;
    DropQueueAndClose();
    emit SendFailed();
}

void SerialChannel::DropQueueAndClose() {
    m_stall.stop();
    if (!m_port.isOpen())
        return;
    // The caller reports this failure; a dead line's errors while dropping are not a second one.
    m_dropping = true;
    m_port.clear(QSerialPort::Output);
    m_port.close();
    m_dropping = false;
}

void SerialChannel::OnError(QSerialPort::SerialPortError error) {
    // A vanished device or peer leaves the port open but dead: close it, so that nothing reads the
    // dead line in a loop and the next send (or the adapter's return) reopens it. A line whose far
    // end hung up reads end-of-file for ever, which the toolkit reports as a read error or as a
    // resource error depending on whatever the system's last error was; a read error on a line that
    // is still there passes.
    if ((error != QSerialPort::ResourceError && error != QSerialPort::ReadError) || !m_port.isOpen() ||
        m_dropping)
        return;
    pollfd line{int(m_port.handle()), POLLIN, 0};
    const bool hungUp = ::poll(&line, 1, 0) > 0 && (line.revents & (POLLHUP | POLLERR | POLLNVAL));
    if (error == QSerialPort::ReadError && !hungUp)
        return;
    const QString reason =
        hungUp ? QStringLiteral("the device hung up or was unplugged") : m_port.errorString();
    m_stall.stop();
    m_port.close();
    emit Lost(reason);
}
