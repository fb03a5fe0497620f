#pragma once

#include <QByteArray>
#include <QObject>
#include <QSerialPort>
#include <QString>
#include <QStringList>

/// The serial port the terminal talks through: 8 data bits, no parity, one stop bit at the rate
/// given. Reading happens on the GUI thread when DataReady is signalled.
class SerialChannel : public QObject {
    Q_OBJECT
public:
    explicit SerialChannel(QObject* parent = nullptr);
    ~SerialChannel() override;

    /// The rate for a rate text: one of the listed rates, else 9600 (empty text included).
    static qint32 RateFor(const QString& rateText);
    /// Whether a port of that name exists and can be opened now (opened and closed again). When it
    /// cannot, reason (if given) receives the system's explanation.
    static bool CanOpen(const QString& name, QString* reason = nullptr);
    /// The port names the system lists, in its order. VESKTERM_SERIAL_PORTS (names separated by
    /// ':' or ',', possibly empty) replaces the system's list, so a test or a kiosk set-up can keep
    /// the probe away from ports it must not touch.
    static QStringList SystemPortNames();

    bool Open(const QString& name);
    bool SetLine(const QString& rateText);
    bool IsOpen() const;
    void Close();
    QString PortName() const { return m_name; }

    /// Writes all bytes, waiting until they have left; false when the port is closed or fails.
    bool Write(const QByteArray& bytes);
    /// Reads up to maxBytes of what has arrived.
    QByteArray Read(qint64 maxBytes);

signals:
    void DataReady();
    /// The port failed while open (device unplugged, peer gone); it has been closed.
    void PortLost(const QString& reason);

private:
    void OnError(QSerialPort::SerialPortError error);

    QSerialPort m_port;
    QString m_name;
};
