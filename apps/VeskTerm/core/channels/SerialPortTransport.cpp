#include "channels/SerialPortTransport.h"

#include <algorithm>

#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>

namespace {

bool HungUpHandle(qintptr handle, short events) {
    pollfd line{int(handle), events, 0};
    return ::poll(&line, 1, 0) > 0 && (line.revents & (POLLHUP | POLLERR | POLLNVAL));
}

} // namespace

SerialPortTransport::SerialPortTransport(QObject* parent) : SerialTransport(parent) {
    connect(&m_port, &QSerialPort::readyRead, this, &SerialTransport::ReadyRead);
    connect(&m_port, &QSerialPort::bytesWritten, this, &SerialTransport::BytesWritten);
    connect(&m_port, &QSerialPort::errorOccurred, this, &SerialPortTransport::OnError);
}

SerialPortTransport::~SerialPortTransport() {
    m_closing = true;
    if (m_port.isOpen())
        m_port.close();
}

bool SerialPortTransport::Open(const QString& name) {
    m_port.setPortName(name);
    if (!m_port.open(QIODevice::ReadWrite))
        return false;
    m_port.setDataBits(QSerialPort::Data8);
    m_port.setParity(QSerialPort::NoParity);
    m_port.setStopBits(QSerialPort::OneStop);
    m_port.setFlowControl(QSerialPort::NoFlowControl);
    return true;
}

bool SerialPortTransport::SetLine(qint32 rate) {
    if (!m_port.isOpen())
        return false;
    return m_port.setBaudRate(rate) && m_port.setDataBits(QSerialPort::Data8) &&
           m_port.setParity(QSerialPort::NoParity) && m_port.setStopBits(QSerialPort::OneStop);
}

void SerialPortTransport::Close() {
    if (!m_port.isOpen())
        return;
    m_closing = true;
    m_port.close();
    m_closing = false;
}

void SerialPortTransport::DropOutput() {
    if (!m_port.isOpen())
        return;
    m_closing = true;
    m_port.clear(QSerialPort::Output);
    m_closing = false;
}

qint64 SerialPortTransport::SystemQueued() const {
    // A UART's driver queue; a pty has none.
    int queued = 0;
    return m_port.isOpen() && ::ioctl(int(m_port.handle()), TIOCOUTQ, &queued) == 0 ? std::max(queued, 0) : 0;
}

bool SerialPortTransport::HungUp() const {
    return m_port.isOpen() && HungUpHandle(m_port.handle(), POLLOUT);
}

void SerialPortTransport::OnError(QSerialPort::SerialPortError error) {
    // A vanished device or peer leaves the port open but dead: close it, so that nothing reads the
    // dead line in a loop and the next send (or the adapter's return) reopens it. A line whose far
    // end hung up reads end-of-file for ever, which the toolkit reports as a read error or as a
    // resource error depending on whatever the system's last error was; a read error on a line that
    // is still there passes.
    if ((error != QSerialPort::ResourceError && error != QSerialPort::ReadError) || !m_port.isOpen() ||
        m_closing)
        return;
    const bool hungUp = HungUpHandle(m_port.handle(), POLLIN);
    if (error == QSerialPort::ReadError && !hungUp)
        return;
    const QString reason =
        hungUp ? QStringLiteral("the device hung up or was unplugged") : m_port.errorString();
    Close();
    emit Lost(reason, true);
}
