#pragma once

#include "channels/SerialTransport.h"

#include <QSerialPort>

/// A serial device (a UART, a USB adapter, a pty) through QSerialPort.
class SerialPortTransport : public SerialTransport {
    Q_OBJECT
public:
    explicit SerialPortTransport(QObject* parent = nullptr);
    ~SerialPortTransport() override;

    bool Open(const QString& name) override;
    bool SetLine(qint32 rate) override;
    qint32 Rate() const override { return m_port.baudRate(); }
    bool IsOpen() const override { return m_port.isOpen(); }
    void Close() override;
    void DropOutput() override;
    qint64 Write(const QByteArray& bytes) override { return m_port.write(bytes); }
    qint64 BytesToWrite() const override { return m_port.bytesToWrite(); }
    qint64 SystemQueued() const override;
    bool WaitForBytesWritten(int ms) override { return m_port.waitForBytesWritten(ms); }
    bool HungUp() const override;
    QByteArray ReadAll() override { return m_port.readAll(); }

private:
    void OnError(QSerialPort::SerialPortError error);

    QSerialPort m_port;
    bool m_closing = false; ///< errors while closing or dropping are no loss to report
};
