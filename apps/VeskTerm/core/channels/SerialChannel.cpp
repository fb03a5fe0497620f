#include "channels/SerialChannel.h"

#include "channels/SerialPortDiagnosis.h"
#include "channels/SerialPortList.h"
#include "settings/TerminalSettings.h"

#include <QDeadlineTimer>
#include <QRegularExpression>

#include <algorithm>

#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>

namespace {

// Bytes the system holds for the line and has not sent yet (a UART's driver queue; a pty has none).
int SystemQueued(qintptr handle) {
    int queued = 0;
    return ::ioctl(int(handle), TIOCOUTQ, &queued) == 0 ? std::max(queued, 0) : 0;
}

} // namespace

SerialChannel::SerialChannel(QObject* parent) : Channel(parent) {
    m_stall.setSingleShot(true);
    connect(&m_stall, &QTimer::timeout, this, &SerialChannel::OnStalled);
    connect(&m_port, &QSerialPort::readyRead, this, &SerialChannel::OnReadyRead);
    connect(&m_port, &QSerialPort::bytesWritten, this, &SerialChannel::OnBytesWritten);
    connect(&m_port, &QSerialPort::bytesWritten, this, &SerialChannel::UpdateDone);
    m_linePoll.setSingleShot(true);
    m_linePoll.setTimerType(Qt::PreciseTimer);
    connect(&m_linePoll, &QTimer::timeout, this, &SerialChannel::UpdateDone);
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
    if (DrainOrDrop(m_writeTimeoutMs)) {
        m_port.close();
        DropCounted();
    }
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
    while (m_port.isOpen() && SystemQueued(m_port.handle()) > 0) {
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
    m_accepted += quint64(wireBytes.size());
    // The port hands the bytes to the system from the event loop, and says so only once the line has
    // room again: look from the next turn on.
    m_pollMs = 1;
    m_linePoll.start(0);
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
    if (!m_port.isOpen() || (m_port.bytesToWrite() == 0 && SystemQueued(m_port.handle()) == 0))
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
    // What the system still reports as queued goes with the port's own queue; what it took without
    // counting it (a pty's far end has it to read) was sent, and stays.
    if (SystemQueued(m_port.handle()) > 0)
        m_port.clear(QSerialPort::Output);
    m_port.close();
    m_dropping = false;
    DropCounted();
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
    DropCounted();
    emit Lost(reason);
}

void SerialChannel::UpdateDone() {
    m_linePoll.stop();
    if (!m_port.isOpen())
        return; // closing counted what it held
    const quint64 inSystem = quint64(SystemQueued(m_port.handle()));
    const quint64 held = quint64(m_port.bytesToWrite()) + inSystem;
    const quint64 done = m_accepted - std::min(m_accepted, held);
    const bool advanced = done > m_done;
    if (advanced) {
        m_done = done;
        m_pollMs = 1;
    }
    if (m_done < m_accepted) {
        // A line that stops sending what the system holds is stuck like a queue the port stops taking.
        if (inSystem > 0 && m_port.bytesToWrite() == 0 && (advanced || !m_stall.isActive()))
            m_stall.start(m_writeTimeoutMs);
        // Nothing says when the port has handed its last piece to the system, nor when the system has
        // sent it: look again, soon at first and less often while nothing moves, and no later than
        // the line should have sent what the system holds (ten bits a byte, 8-N-1).
        qint64 ms = m_pollMs;
        if (inSystem > 0)
            ms = std::min<qint64>(ms, qint64(inSystem) * 10 * 1000 / std::max<qint32>(1, m_port.baudRate()));
        m_linePoll.start(int(std::clamp<qint64>(ms, 1, 50)));
        m_pollMs = std::min(m_pollMs * 2, 50);
    }
    if (advanced)
        emit LineAdvanced();
}

void SerialChannel::DropCounted() {
    m_linePoll.stop();
    if (m_done == m_accepted)
        return;
    m_done = m_accepted;
    emit LineAdvanced();
}

// ---------------------------------------------------------------------------------------------
// As the channel in use

QString SerialChannel::Engage(const DeviceConnection& settings) {
    Close();
    OpenAt(settings);
    return {};
}

bool SerialChannel::OpenAt(const DeviceConnection& settings) {
    if (!Open(settings.comPort))
        return false;
    SetLine(settings.baudRate);
    return true;
}

QStringList SerialChannel::StatusLines(const DeviceConnection& settings) const {
    // The rate the line runs at: a stored rate the list does not hold runs it at 9600, and is kept.
    return {QStringLiteral("Port:\t\t %1").arg(SerialPortList::ShownName(settings.comPort)),
            QStringLiteral("Settings:\t %1-8-N-1").arg(RateFor(settings.baudRate)), QString()};
}

ChannelLogForm SerialChannel::LogForm(const DeviceConnection& settings) const {
    return {.received = ReceivedForm(),
            .where = settings.comPort.toUtf8(),
            .notOpen = "Message not sent! Unable to open selected port!\r\n",
            .notWritten = "Message not sent! Unable to write to selected port!\r\n"};
}

QByteArray SerialChannel::NotOpenReason(const DeviceConnection& settings) const {
    const QString line = SerialPortDiagnosis::ReasonLine(SerialPortDiagnosis::Diagnose(settings.comPort));
    return line.isEmpty() ? QByteArray() : (line + QStringLiteral("\r\n")).toUtf8();
}
