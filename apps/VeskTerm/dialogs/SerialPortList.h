#pragma once

#include <QStringList>

/// The serial ports the connection dialog offers. The system's list never shows pseudo-terminals or
/// hand-made device paths, so the stored port name is always a candidate of its own.
namespace SerialPortList {

inline constexpr int kMaxSystemPorts = 8;

/// The stored name (when not empty), then the ports the system lists, in its order and at most
/// maxSystemPorts of them; each device once.
QStringList Candidates(const QString& storedName, int maxSystemPorts = kMaxSystemPorts);

/// Whether the port exists and is free: it can be opened exclusively now (it is closed again at once).
bool IsFree(const QString& name);

/// The free ones among the candidates, sorted by name.
QStringList FreePorts(const QStringList& candidates);

/// FreePorts(Candidates(storedName)): what the dialog lists in production.
QStringList FreeSystemPorts(const QString& storedName);

} // namespace SerialPortList
