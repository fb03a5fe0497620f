#pragma once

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

} // namespace SerialPortList
