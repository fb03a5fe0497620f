#pragma once

#include "settings/LogMode.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <array>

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

/// How one byte looks in a mode: up to four Latin-1 characters (none for a zero byte in ASCII).
struct alignas(8) NarrowGlyph {
    char chars[4];
    quint8 length;
};
using NarrowGlyphTable = std::array<NarrowGlyph, 256>;
/// The glyphs of a mode; an unknown mode is shown as Mixed, as everywhere in the log.
const NarrowGlyphTable& GlyphsFor(int mode);
/// The mode a stored mode value is rendered in.
int EffectiveMode(int mode);
/// Data with its NUL markers turned into the zero bytes they stand for.
QByteArray MarkersToZeros(const QByteArray& data);

} // namespace LogRenderer
