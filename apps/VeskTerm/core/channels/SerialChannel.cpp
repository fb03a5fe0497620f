#include "channels/SerialChannel.h"

#include "channels/NetworkSerialTransport.h"
#include "channels/SerialPortDiagnosis.h"
#include "channels/SerialPortList.h"
#include "channels/SerialPortTransport.h"
#include "settings/TerminalSettings.h"

#include <QDeadlineTimer>
#include <QRegularExpression>
#include <QSerialPort>

#include <algorithm>

#include <poll.h>

SerialChannel::SerialChannel(QObject* parent) : Channel(parent) {
    m_stall.setSingleShot(true);
    connect(&m_stall, &QTimer::timeout, this, &SerialChannel::OnStalled);
    m_linePoll.setSingleShot(true);
    m_linePoll.setTimerType(Qt::PreciseTimer);
    connect(&m_linePoll, &QTimer::timeout, this, &SerialChannel::UpdateDone);
    UseTransportFor(QString());
}

SerialChannel::~SerialChannel() {
    // Nobody is left to tell: bytes still queued are dropped (the end of a run has waited for them),
    // and an error while closing is not a loss to report.
    m_dropping = true;
    m_stall.stop();
    m_transport->disconnect(this);
    if (!m_transport->IsOpen())
        return;
    if (m_transport->BytesToWrite() > 0)
        m_transport->DropOutput();
    m_transport->Close();
}

void SerialChannel::UseTransportFor(const QString& name) {
    const bool network = IsNetworkSerialUrl(name);
    if (m_transport && network == (m_network != nullptr))
        return;
    if (m_transport) {
        // Its signal may be what runs this: it goes once that is done.
        m_transport->disconnect(this);
        m_transport.release()->deleteLater();
    }
    if (network) {
        auto transport = std::make_unique<NetworkSerialTransport>();
        m_network = transport.get();
        m_transport = std::move(transport);
    } else {
        m_network = nullptr;
        m_transport = std::make_unique<SerialPortTransport>();
    }
    SerialTransport* const transport = m_transport.get();
    connect(transport, &SerialTransport::ReadyRead, this, &SerialChannel::OnReadyRead);
    connect(transport, &SerialTransport::BytesWritten, this, &SerialChannel::OnBytesWritten);
    connect(transport, &SerialTransport::BytesWritten, this, &SerialChannel::UpdateDone);
    connect(transport, &SerialTransport::Lost, this, &SerialChannel::OnLost);
    connect(transport, &SerialTransport::Connected, this, [this] {
        UpdateDone();
        emit Connected();
    });
    connect(transport, &SerialTransport::Notice, this, &SerialChannel::Notice);
}

qint32 SerialChannel::RateFor(const QString& rateText) {
    static const QStringList rates = {"1200", "2400", "4800", "9600", "19200", "38400", "57600", "115200"};
    return rates.contains(rateText) ? rateText.toInt() : 9600;
}

bool SerialChannel::CanOpen(const QString& name, QString* reason) {
    // A network port is only connected to when it is used, never to look: the address is checked.
    if (IsNetworkSerialUrl(name)) {
        const NetworkSerialAddress address = ParseNetworkSerialUrl(name);
        if (reason)
            *reason = address.error;
        return address.IsValid();
    }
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
    return m_transport->IsOpen() || CanOpen(m_name);
}

bool SerialChannel::Open(const QString& name) {
    m_name = name;
    return Open();
}

bool SerialChannel::Open() {
    Close();
    if (m_name.isEmpty())
        return false;
    UseTransportFor(m_name);
    return m_transport->Open(m_name);
}

bool SerialChannel::SetLine(const QString& rateText) {
    return m_transport->SetLine(RateFor(rateText));
}

bool SerialChannel::IsOpen() const {
    return m_transport->IsOpen();
}

bool SerialChannel::IsConnected() const {
    return m_transport->IsOpen() && (!m_network || m_network->IsConnected());
}

bool SerialChannel::MayHaveReturned(const QString& name) {
    // A server is only known to be back by connecting to it; a device, once its link leads to one.
    return IsNetworkSerialUrl(name) || !SerialPortList::CurrentKernelName(name).isEmpty();
}

void SerialChannel::Close() {
    if (!m_transport->IsOpen()) {
        m_stall.stop();
        return;
    }
    // A switch, a product change or a dialog closes the port right after a send: what the send
    // queued goes out first. The wait is bounded, so a line that stopped taking bytes cannot hold the
    // window longer than the write time-out.
    if (DrainOrDrop(m_writeTimeoutMs)) {
        m_transport->Close();
        DropCounted();
    }
}

bool SerialChannel::DrainOrDrop(int ms) {
    if (DrainWithin(ms)) {
        m_stall.stop();
        return true;
    }
    // Lost while writing: the loss has been reported.
    if (m_transport->IsOpen()) {
        DropQueueAndClose();
        emit SendFailed();
    }
    return false;
}

bool SerialChannel::DrainWithin(int ms) {
    const QDeadlineTimer deadline(ms, Qt::PreciseTimer);
    while (m_transport->IsOpen() && m_transport->BytesToWrite() > 0) {
        const qint64 left = deadline.remainingTime();
        if (left <= 0 || !m_transport->WaitForBytesWritten(int(left)))
            return false;
    }
    // A UART's driver keeps bytes of its own; closing restores the line settings of before the open
    // under them, so they are awaited too. A pty reports none.
    constexpr int kDriverPollMs = 2;
    while (m_transport->IsOpen() && m_transport->SystemQueued() > 0) {
        if (deadline.hasExpired())
            return false;
        ::poll(nullptr, 0, int(std::min<qint64>(deadline.remainingTime(), kDriverPollMs)));
    }
    return m_transport->IsOpen();
}

SendResult SerialChannel::Send(const QByteArray& wireBytes) {
    if (!m_transport->IsOpen())
        return {SendStatus::NotOpen, {}};
    // A line whose far end is gone (hung up, unplugged) fails now, as the write would, rather than
    // after the time-out.
    if (m_transport->HungUp()) {
        DropQueueAndClose();
        return {SendStatus::NotWritten, {}};
    }
    const bool wasIdle = m_transport->BytesToWrite() == 0;
    if (m_transport->Write(wireBytes) != wireBytes.size()) {
        // Part of a refused message may be queued; nothing of it may go out as if it were sent.
        DropQueueAndClose();
        return {SendStatus::NotWritten, {}};
    }
    if (wasIdle && m_transport->BytesToWrite() > 0)
        m_stall.start(m_writeTimeoutMs);
    m_accepted += quint64(wireBytes.size());
    // The port hands the bytes to the system from the event loop, and says so only once the line has
    // room again: look from the next turn on.
    m_pollMs = 1;
    m_linePoll.start(0);
    return {SendStatus::Sent, {}};
}

qint64 SerialChannel::PendingBytes() const {
    return m_transport->IsOpen() ? m_transport->BytesToWrite() : 0;
}

bool SerialChannel::Flush() {
    while (m_transport->IsOpen() && m_transport->BytesToWrite() > 0) {
        if (!m_transport->WaitForBytesWritten(m_writeTimeoutMs)) {
            OnStalled();
            return false;
        }
    }
    // The close at the end comes soon after; it must not restore the old line settings under bytes
    // the driver still holds.
    return !m_transport->IsOpen() || DrainOrDrop(m_writeTimeoutMs);
}

void SerialChannel::OnReadyRead() {
    const QByteArray bytes = m_transport->ReadAll();
    if (!bytes.isEmpty())
        emit BytesReceived(bytes);
}

void SerialChannel::OnBytesWritten() {
    // The time-out counts from the last progress: a slow line that keeps taking bytes is not stuck.
    if (m_transport->BytesToWrite() > 0)
        m_stall.start(m_writeTimeoutMs);
    else
        m_stall.stop();
}

void SerialChannel::OnStalled() {
    if (!m_transport->IsOpen() || (m_transport->BytesToWrite() == 0 && m_transport->SystemQueued() == 0))
        return;
    // A connection still not up is given up on: that is why the send failed.
    if (m_network && !m_network->IsConnected())
        m_network->GiveUp(m_writeTimeoutMs);
    DropQueueAndClose();
    emit SendFailed();
}

void SerialChannel::DropQueueAndClose() {
    m_stall.stop();
    if (!m_transport->IsOpen())
        return;
    // The caller reports this failure; a dead line's errors while dropping are not a second one.
    m_dropping = true;
    // What the system still reports as queued goes with the port's own queue; what it took without
    // counting it (a pty's far end has it to read) was sent, and stays.
    if (m_transport->SystemQueued() > 0 || m_network)
        m_transport->DropOutput();
    m_transport->Close();
    m_dropping = false;
    DropCounted();
}

void SerialChannel::OnLost(const QString& reason, bool connected) {
    if (m_dropping)
        return;
    m_stall.stop();
    // A connection that never came up loses only what waited for it: that is a failed send, and the
    // next send tries again. A line that was working is a loss.
    const bool queued = m_accepted != m_done;
    DropCounted();
    if (connected)
        emit Lost(reason);
    else if (queued)
        emit SendFailed();
}

void SerialChannel::UpdateDone() {
    m_linePoll.stop();
    if (!m_transport->IsOpen())
        return; // closing counted what it held
    const quint64 inSystem = quint64(m_transport->SystemQueued());
    const quint64 held = quint64(m_transport->BytesToWrite()) + inSystem;
    const quint64 done = m_accepted - std::min(m_accepted, held);
    const bool advanced = done > m_done;
    if (advanced) {
        m_done = done;
        m_pollMs = 1;
    }
    if (m_done < m_accepted) {
        // A line that stops sending what the system holds is stuck like a queue the port stops taking.
        if (inSystem > 0 && m_transport->BytesToWrite() == 0 && (advanced || !m_stall.isActive()))
            m_stall.start(m_writeTimeoutMs);
        // Nothing says when the port has handed its last piece to the system, nor when the system has
        // sent it: look again, soon at first and less often while nothing moves, and no later than
        // the line should have sent what the system holds (ten bits a byte, 8-N-1).
        qint64 ms = m_pollMs;
        if (inSystem > 0)
            ms =
                std::min<qint64>(ms, qint64(inSystem) * 10 * 1000 / std::max<qint32>(1, m_transport->Rate()));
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
    // A raw network port cannot set the line: it runs as the server has it.
    const NetworkSerialAddress address = ParseNetworkSerialUrl(settings.comPort);
    const QString line = IsNetworkSerialUrl(settings.comPort) && address.IsValid() &&
                                 address.mode == NetworkSerialAddress::Mode::Raw
                             ? QStringLiteral("Settings:\t as set at the server")
                             // The rate the line runs at: a stored rate the list does not hold runs it
                             // at 9600, and is kept.
                             : QStringLiteral("Settings:\t %1-8-N-1").arg(RateFor(settings.baudRate));
    return {QStringLiteral("Port:\t\t %1").arg(SerialPortList::ShownName(settings.comPort)), line, QString()};
}

ChannelLogForm SerialChannel::LogForm(const DeviceConnection& settings) const {
    return {.received = ReceivedForm(),
            .where = settings.comPort.toUtf8(),
            .notOpen = "Message not sent! Unable to open selected port!\r\n",
            .notWritten = "Message not sent! Unable to write to selected port!\r\n"};
}

QByteArray SerialChannel::ConnectionFailureLine() const {
    const QString line = m_network ? m_network->FailureLine() : QString();
    return line.isEmpty() ? QByteArray() : (line + QStringLiteral("\r\n")).toUtf8();
}

QByteArray SerialChannel::NotOpenReason(const DeviceConnection& settings) const {
    // A network port that did not open said why itself; it is never a device file.
    if (IsNetworkSerialUrl(settings.comPort))
        return m_network && m_name == settings.comPort ? ConnectionFailureLine() : QByteArray();
    const QString line = SerialPortDiagnosis::ReasonLine(SerialPortDiagnosis::Diagnose(settings.comPort));
    return line.isEmpty() ? QByteArray() : (line + QStringLiteral("\r\n")).toUtf8();
}
