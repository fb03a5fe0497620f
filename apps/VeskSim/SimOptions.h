#pragma once

#include <QHostAddress>
#include <QList>
#include <QString>
#include <QStringList>

class ProductInfo;

/// What VeskSim was asked to play, read from its command line and checked.
struct SimOptions {
    QString product;
    QString link; ///< symbolic link to the serial device, if wanted
    QHostAddress bind = QHostAddress::LocalHost;
    QList<quint16> udpPorts; ///< empty: the product's ports from the catalogue
    bool serial = true;
    bool udp = true;
    bool allowRemote = false;
    bool log = false;
    bool mediaPresent = true;
    int tcpPort = -1; ///< serve the pty over raw TCP on 127.0.0.1 at this port (0: a free one); -1: not
    /// --devices: how many products are played at once, each on its own UDP port, consecutive from
    /// the first port (the first --udp-port, else the product's first catalogue port).
    int devices = 1;
};

/// The most products one VeskSim plays at once.
inline constexpr int kMaxSimDevices = 4096;

/// Parses arguments (argv without the program name). On failure returns false with the message
/// for the user in error (an unknown product lists the names).
bool ParseSimOptions(const QStringList& arguments, SimOptions& options, QString& error, bool& helpShown,
                     QString& helpText);

/// The UDP ports the product listens on: one per distinct product port of its Ethernet protocols.
QList<quint16> CatalogueUdpPorts(const ProductInfo& product);

/// Refuses an address that is not loopback (unless remote answers were allowed) or not one of this
/// machine's; returns the reason, or an empty text when the address may be used.
QString CheckBindAddress(const QHostAddress& address, bool allowRemote);
