#pragma once

#include "session/LogSink.h"
#include "wire/CustomString.h"

#include <QByteArray>
#include <QString>

#include <optional>

/// Encodes text; on failure appends the error line and the line saying where to the log as plain text
/// and yields nothing.
std::optional<QByteArray> EncodeCustomString(const QString& text, LogSink& log);
