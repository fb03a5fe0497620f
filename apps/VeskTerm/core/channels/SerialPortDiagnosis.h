#pragma once

#include <QString>

/// Why a serial port would not open, and what fixes it, in words a technician can act on. Linux
/// gives the same "cannot open" for a missing device, a missing group membership and a port another
/// program holds; each has a different one-line fix.
namespace SerialPortDiagnosis {

enum class Cause {
    None,       ///< the device opens (nothing to explain)
    Absent,     ///< no such device (unplugged, switched off, misspelt)
    Permission, ///< the device exists and this user may not open it
    Busy,       ///< another program holds it
    Other,
};

struct Finding {
    Cause cause = Cause::None;
    QString path;             ///< the device file looked at ("/dev/ttyUSB0", or the link as given)
    QString group;            ///< Permission: the group that owns the device file
    bool groupMayOpen = true; ///< Permission: whether that group has read and write access
    QString user;             ///< Permission: the user this program runs as
    QString holder;           ///< Busy: the program holding it ("minicom (process 1234)"); empty when unknown
    QString system;           ///< Other: the system's text
};

/// The device file a port name stands for: "ttyUSB0" is "/dev/ttyUSB0", a path stays as it is.
QString DevicePath(const QString& portName);

/// Looks at the device file again (stat, a non-blocking open, /proc) to tell why it failed.
Finding Diagnose(const QString& portName);

/// One line (no line end) with the reason and its fix; empty for Cause::None.
QString ReasonLine(const Finding& finding);

/// The programs (other than this one) that have the device open, as "name (process N)", as far as
/// /proc lets this user see.
QStringList Holders(const QString& devicePath);

} // namespace SerialPortDiagnosis
