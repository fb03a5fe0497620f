#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QString>

#include <memory>
#include <vector>

class QSocketNotifier;
class QTextStream;
class QUdpSocket;
class SimProduct;

/// One request as it arrived: a text line (without its CR) or a whole framed packet.
struct SimRequest {
    QByteArray bytes;
    bool isPacket = false;
    bool operator==(const SimRequest&) const = default;
};

/// Takes the complete requests off the front of a serial stream, leaving an incomplete one in the
/// buffer. Framed packets (0xF5 0x00 ...) are as long as their length byte says; text ends at CR.
QList<SimRequest> TakeRequests(QByteArray& buffer);

/// Plays a product on a pseudo-terminal and on UDP ports, answering every request.
class SimServer : public QObject {
    Q_OBJECT
public:
    SimServer(SimProduct& product, QTextStream& out, bool logTraffic);
    ~SimServer() override;

    /// Creates the pseudo-terminal pair; the terminal opens SerialPath(). With a link path, a
    /// symbolic link to it is made there (an existing link is replaced, nothing else is).
    bool OpenSerial(const QString& linkPath, QString* error);
    QString SerialPath() const { return m_slavePath; }

    /// Listens on address:port (0: any free port); returns the port bound, or 0 with the reason in
    /// error. A request that came in the VeskNet frame gets a framed reply.
    quint16 OpenUdp(const QHostAddress& address, quint16 port, QString* error);

    /// The answer to one datagram: plain text, a VeskNet frame or a framed packet, as it came; never
    /// larger than the datagram unless it holds a single reply.
    QByteArray AnswerDatagram(const QByteArray& datagram, const QString& from);

    /// Names this product in the traffic log ("[40101]"), so the lines of several are told apart.
    void SetLabel(const QString& label) { m_label = label; }

private:
    void OnSerialReadable();
    void OnUdpReadable(QUdpSocket* socket);
    QByteArray Answer(const SimRequest& request, const QString& where);
    void LogTraffic(const QString& where, const char* direction, const QByteArray& bytes);

    SimProduct& m_product;
    QTextStream& m_out;
    bool m_logTraffic = false;
    QString m_label;
    int m_master = -1;
    int m_slaveKeepAlive = -1;
    QString m_slavePath;
    QString m_linkPath;
    QByteArray m_serialBuffer;
    std::unique_ptr<QSocketNotifier> m_serialNotifier;
    std::vector<std::unique_ptr<QUdpSocket>> m_udp;
};
