/*
 * Renders bytes as log text through lookup tables: a mode picks a table of 256 glyphs, and each
 * byte is replaced by its glyph. The narrow tables are copied from the wide ones, so both show a
 * byte alike. Message data and received bytes share one append routine and differ only in the walk
 * over the input, which either reads NUL markers as zero bytes or takes them literally. Plain text
 * uses no table and is decoded as UTF-8.
 */
#include "session/LogRenderer.h"

#include "wire/Message.h"

#include <array>
#include <cstring>

namespace LogRenderer {
namespace {

// Only the first length characters count; the fixed size lets a glyph be copied without a branch
// on its length.
struct Glyph {
    char16_t chars[4];
    quint8 length;
};

using GlyphTable = std::array<Glyph, 256>;

// b must be below 256, since b >> 4 indexes the digits: 0x1F gives "<1F>".
Glyph HexGlyph(unsigned b) {
    static constexpr char16_t digits[] = u"0123456789ABCDEF";
    return Glyph{{u'<', digits[b >> 4], digits[b & 0xF], u'>'}, 4};
}

Glyph AsIsGlyph(unsigned b) {
    return Glyph{{char16_t(b), 0, 0, 0}, 1};
}

GlyphTable MakeTable(int mode) {
    GlyphTable table{};
    for (unsigned b = 0; b < 256; ++b) {
        // Zero is handled first because it alone can have an empty glyph. Byte 0x0A stays as it is
        // in LogAscii but becomes "<0A>" in LogMixed and LogHex, while 0x41 turns into "<41>" only
        // in LogHex.
        const bool printable = b >= 0x20 && b <= 0x7E;
        if (b == 0)
            table[b] = mode == LogAscii ? Glyph{{0, 0, 0, 0}, 0} : HexGlyph(0);
        else if (mode == LogHex || (mode == LogMixed && !printable))
            table[b] = HexGlyph(b);
        else
            table[b] = AsIsGlyph(b);
    }
    return table;
}

const GlyphTable& TableFor(int mode) {
    // The mode value is the index, so the tables must stand in the order of those values. They are
    // built once, on first use.
    static const std::array<GlyphTable, 3> tables = {MakeTable(LogAscii), MakeTable(LogMixed),
                                                     MakeTable(LogHex)};
    return tables[size_t(EffectiveMode(mode))];
}

NarrowGlyphTable MakeNarrowTable(int mode) {
    const GlyphTable& wide = TableFor(mode);
    NarrowGlyphTable table{};
    for (size_t b = 0; b < 256; ++b) {
        for (size_t i = 0; i < 4; ++i)
            table[b].chars[i] = char(wide[b].chars[i]); // every glyph is Latin-1
        table[b].length = wide[b].length;
    }
    return table;
}

bool MarkerAt(const char* p, const char* end) {
    // The length is checked first so that the compare can't read past end.
    return end - p >= Message::kNulMarkerLength &&
           std::memcmp(p, Message::kNulMarker, Message::kNulMarkerLength) == 0;
}

} // namespace

int EffectiveMode(int mode) {
    // The result indexes the three-entry table arrays, so an out-of-range mode has to be caught
    // here.
    return mode < LogAscii || mode > LogHex ? int(LogMixed) : mode;
}

const NarrowGlyphTable& GlyphsFor(int mode) {
    static const std::array<NarrowGlyphTable, 3> tables = {
        MakeNarrowTable(LogAscii), MakeNarrowTable(LogMixed), MakeNarrowTable(LogHex)};
    return tables[size_t(EffectiveMode(mode))];
}

// Calls visit(byte) for each byte of data, with NUL markers read as zero bytes.
template <typename Visit> void ForEachByte(const QByteArray& data, Visit visit) {
    const char* p = data.constData();
    const char* end = p + data.size();
    while (p < end) {
        unsigned b = static_cast<unsigned char>(*p);
        // The backslash test spares most bytes the full compare; a backslash that starts no marker
        // is visited as itself.
        if (b == '\\' && MarkerAt(p, end)) {
            b = 0;
            p += Message::kNulMarkerLength;
        } else {
            ++p;
        }
        visit(b);
    }
}

// Calls visit(byte) for each byte of data as it is.
template <typename Visit> void ForEachRawByte(const QByteArray& data, Visit visit) {
    for (char c : data)
        visit(static_cast<unsigned char>(c));
}

template <typename Walk> void AppendGlyphs(QString& out, const QByteArray& data, int mode, Walk walk) {
    // The walk runs twice, to measure and then to write, so it must visit the same bytes both
    // times.
    const GlyphTable& table = TableFor(mode);
    // Size the text exactly first: touching fresh memory, not rendering, is the cost for big pieces.
    qsizetype length = 0;
    walk(data, [&](unsigned b) { length += table[b].length; });
    const qsizetype start = out.size();
    out.resize(start + length + 3); // room for the last glyph's full four-character copy
    char16_t* dst = reinterpret_cast<char16_t*>(out.data()) + start;
    walk(data, [&](unsigned b) {
        const Glyph& g = table[b];
        std::memcpy(dst, g.chars, sizeof g.chars);
        // Advancing by length lets the next glyph overwrite the unused slots of this one.
        dst += g.length;
    });
    out.truncate(start + length);
}

void AppendData(QString& out, const QByteArray& data, int mode) {
    AppendGlyphs(out, data, mode, [](const QByteArray& d, auto visit) { ForEachByte(d, visit); });
}

void AppendReceivedData(QString& out, const QByteArray& bytes, int mode) {
    AppendGlyphs(out, bytes, mode, [](const QByteArray& d, auto visit) { ForEachRawByte(d, visit); });
}

void AppendPlain(QString& out, const QByteArray& text) {
    if (!Message::HasNulMarker(text)) {
        out.append(QString::fromUtf8(text));
        return;
    }
    // Markers are cut from the bytes before decoding and leave nothing behind, unlike in data,
    // where they count as zero bytes.
    QByteArray stripped = text;
    stripped.replace(Message::kNulMarker, QByteArray());
    out.append(QString::fromUtf8(stripped));
}

QByteArray MarkersToZeros(const QByteArray& data) {
    if (!Message::HasNulMarker(data))
        return data;
    QByteArray out;
    // A marker shrinks to one byte, so the result never outgrows the input.
    out.reserve(data.size());
    ForEachByte(data, [&out](unsigned b) { out.append(char(b)); });
    return out;
}

QString RenderData(const QByteArray& data, int mode) {
    QString out;
    AppendData(out, data, mode);
    return out;
}

QString RenderReceivedData(const QByteArray& bytes, int mode) {
    QString out;
    AppendReceivedData(out, bytes, mode);
    return out;
}

QString RenderPlain(const QByteArray& text) {
    QString out;
    AppendPlain(out, text);
    return out;
}

} // namespace LogRenderer
