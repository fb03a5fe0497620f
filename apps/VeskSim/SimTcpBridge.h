#pragma once

#include <QObject>
#include <QString>

#include <memory>

class QSocketNotifier;
class QTcpServer;
class QTcpSocket;

/// Serves the simulator's pty over raw TCP on 127.0.0.1, as a network serial server would: the bytes
/// a client sends go to the product's serial line, and its replies to the client. One client at a
/// time; a second one is turned away while the first is connected. The pty is read only while a client
/// is connected, so it can still be used directly meanwhile.
class SimTcpBridge : public QObject {
    Q_OBJECT
public:
    explicit SimTcpBridge(QObject* parent = nullptr);
    ~SimTcpBridge() override;

    /// Listens on 127.0.0.1:port (0: a free one) for the pty at slavePath; returns the port, or 0
    /// with the reason in error.
    quint16 Listen(const QString& slavePath, quint16 port, QString* error);

private:
    void OnNewConnection();
    void OnClientBytes();
    void OnLineBytes();
    void DropClient();

    std::unique_ptr<QTcpServer> m_server;
    QTcpSocket* m_client = nullptr;
    QString m_slavePath;
    int m_line = -1; ///< the pty's slave side, as a serial port user holds it
    std::unique_ptr<QSocketNotifier> m_lineNotifier;
};
