#pragma once

#include "settings/LogMode.h"

#include <QByteArray>
#include <QString>

/// Turns log entries into the text of the log pane. Each call renders only the piece it is
/// given, so appending costs the size of the append, never the size of the log.
namespace LogRenderer {

/// Data: rendered by the mode; NUL markers and real 0x00 bytes are zero bytes.
void AppendData(QString& out, const QByteArray& data, int mode);
/// Received bytes: rendered by the mode, each byte as it arrived. The NUL marker belongs to messages
/// being sent; received bytes that happen to spell it are shown as those five characters.
void AppendReceivedData(QString& out, const QByteArray& bytes, int mode);
/// Plain text: as it is, with NUL markers removed.
void AppendPlain(QString& out, const QByteArray& text);

QString RenderData(const QByteArray& data, int mode);
QString RenderReceivedData(const QByteArray& bytes, int mode);
QString RenderPlain(const QByteArray& text);

} // namespace LogRenderer
