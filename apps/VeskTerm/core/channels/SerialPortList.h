#pragma once

#include <QList>
#include <QString>
#include <QStringList>

/// The serial ports the connection dialog offers. The system's list never shows pseudo-terminals or
/// hand-made device paths, so the stored port name is always a candidate of its own.
namespace SerialPortList {

inline constexpr int kMaxSystemPorts = 8;

/// The stored name (when not empty), then the ports the system lists (SerialChannel's list), in its
/// order and at most maxSystemPorts of them; each device once.
QStringList Candidates(const QString& storedName, int maxSystemPorts = kMaxSystemPorts);

/// The candidates that exist and are free (each is opened and closed again), sorted by name.
QStringList FreePorts(const QStringList& candidates);

/// FreePorts(Candidates(storedName)): what the dialog lists in production.
QStringList FreeSystemPorts(const QString& storedName);

/// One serial port and what the system says of it. Nothing here opens the port.
struct PortDetails {
    QString kernelName;   ///< "ttyUSB0"
    QString stableName;   ///< the full /dev/serial/by-id/ path when udev made one, else empty
    QString description;  ///< the adapter's product text ("FT232R USB UART"), where known
    QString manufacturer; ///< where known
    QString serialNumber; ///< where known
    quint16 vendorId = 0; ///< USB ids; 0 when the port is not on USB
    quint16 productId = 0;
    /// Whether hardware stands behind it. A legacy ttyS* slot the kernel reserves without a UART
    /// reports none; every other port counts as backed.
    bool backed = true;

    /// The name to store and open: the stable name when there is one, else "/dev/" + kernel name.
    QString StoredName() const;
    /// What the system says of it, joined: "FT232R USB UART, FTDI, 0403:6001, serial A10K3XYZ".
    QString Summary() const;
    /// The port and its summary in one line, as a list entry shows it.
    QString DisplayText() const;
};

/// Where udev's stable names live: /dev/serial/by-id, or VESKTERM_SERIAL_BY_ID_DIR (for tests).
QString ByIdDir();

/// The serial ports the system has now, sorted by kernel name, with what it says of each. Legacy
/// ttyS* slots without hardware are left out unless showAll. Read from sysfs and the by-id folder
/// only, so it is cheap enough to run again whenever adapters come and go. For the dialog and for a
/// command-line listing alike.
QList<PortDetails> SystemPorts(bool showAll = false);

/// The stable by-id path whose link ends at that port ("ttyUSB0", "/dev/ttyUSB0" or a path), or
/// empty when there is none.
QString StableNameFor(const QString& portName);

/// Whether the name is a link inside the by-id folder.
bool IsStableName(const QString& portName);

/// The kernel name a port name currently ends at ("ttyUSB1" for a by-id link to it); empty for a
/// link that leads nowhere now. A kernel name is returned as it is, without "/dev/".
QString CurrentKernelName(const QString& portName);

/// How the dialog and the status show a stored name: a by-id link with the kernel name it reaches
/// now ("/dev/serial/by-id/usb-FTDI_…-if00-port0 (ttyUSB1)", or "(not connected)"); others as they are.
QString ShownName(const QString& portName);

/// One line per port for a command-line listing: the name to give -Serial (the stable name when
/// there is one), then a tab and what the system says of it where known.
QStringList ListingLines(const QStringList& ports);

} // namespace SerialPortList
