#include "channels/SerialChannel.h"

#include <QRegularExpression>
#include <QSerialPortInfo>

namespace {
constexpr int kWriteTimeoutMs = 5000;
} // namespace

SerialChannel::SerialChannel(QObject* parent) : QObject(parent) {
    connect(&m_port, &QSerialPort::readyRead, this, &SerialChannel::DataReady);
    connect(&m_port, &QSerialPort::errorOccurred, this, &SerialChannel::OnError);
}

SerialChannel::~SerialChannel() {
    Close();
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
    QStringList names;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
        names.append(info.portName());
    return names;
}

bool SerialChannel::Open(const QString& name) {
    Close();
    m_name = name;
    if (name.isEmpty())
        return false;
    m_port.setPortName(name);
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
    if (m_port.isOpen())
        m_port.close();
}

bool SerialChannel::Write(const QByteArray& bytes) {
    if (!m_port.isOpen())
        return false;
    if (m_port.write(bytes) != bytes.size())
        return false;
    while (m_port.bytesToWrite() > 0) {
        if (!m_port.waitForBytesWritten(kWriteTimeoutMs))
            return false;
    }
    return true;
}

QByteArray SerialChannel::Read(qint64 maxBytes) {
    return m_port.read(maxBytes);
}

void SerialChannel::OnError(QSerialPort::SerialPortError error) {
    // A vanished device or peer leaves the port open but dead: close it so the next send reopens.
    if (error == QSerialPort::ResourceError && m_port.isOpen()) {
        const QString reason = m_port.errorString();
        m_port.close();
        emit PortLost(reason);
    }
}
