/*
 * Keeps the log as bytes in fixed-size blocks and renders data bytes to characters only when they
 * are read. Appends go through StoreBytes, which gets space from Room, copies the bytes and
 * updates the line index; Room also maintains m_runs, where a run describes bytes of one kind and
 * direction inside one block. Runs and lines are held as stream positions, which keep counting
 * when old blocks go, and public methods convert them to log offsets. DropToLimit removes whole
 * blocks from the front, and the Trim it returns must reach whoever holds offsets into the log.
 */
#include "session/LogText.h"

#include "session/LogRenderer.h"

#include <algorithm>
#include <cstring>

namespace {

/// Whether every character fits in one byte.
bool IsLatin1(QStringView piece) {
    // A bit above the low eight survives the OR, so one test at the end covers the whole piece:
    // 0x41 and 0xE9 give 0xE9, while a single 0x20AC lifts the result above 0xFF.
    char16_t high = 0;
    for (const char16_t c : std::u16string_view(piece.utf16(), size_t(piece.size())))
        high |= c;
    return high < 0x100;
}

} // namespace

CLogText::Trim CLogText::Append(QStringView piece, LogDirection direction) {
    if (piece.isEmpty())
        return {};
    if (IsLatin1(piece)) {
        const QByteArray bytes = piece.toLatin1();
        return StoreBytes(Latin1, direction, bytes.constData(), bytes.size());
    }
    // Rare (a port name or system message beyond Latin-1): only this piece pays two bytes a character.
    return StoreBytes(Utf16, direction, reinterpret_cast<const char*>(piece.utf16()), 2 * piece.size());
}

CLogText::Trim CLogText::AppendData(const QByteArray& data, int mode, LogDirection direction) {
    // Zero bytes render like the markers in every mode, so one glyph table serves sent and received.
    const QByteArray bytes = LogRenderer::MarkersToZeros(data);
    // The data kinds have the same numbers as the effective modes, which lets a mode be cast to a
    // Kind here and a Kind back to an int for GlyphsFor.
    return StoreBytes(Kind(LogRenderer::EffectiveMode(mode)), direction, bytes.constData(), bytes.size());
}

// Stores the bytes as they come, without the marker conversion that AppendData does.
CLogText::Trim CLogText::AppendReceived(QByteArrayView bytes, int mode, LogDirection direction) {
    return StoreBytes(Kind(LogRenderer::EffectiveMode(mode)), direction, bytes.data(), bytes.size());
}

// Stores the bytes in as many parts as Room grants and applies the limit once at the end, so a
// large append is held in full before old blocks go.
CLogText::Trim CLogText::StoreBytes(Kind kind, LogDirection direction, const char* data, qsizetype size) {
    if (size <= 0)
        return {};
    // Latin1 and Utf16 get table 0, which their cases below do not read.
    const LogRenderer::NarrowGlyphTable& glyphs = LogRenderer::GlyphsFor(kind <= DataHex ? int(kind) : 0);
    // Indexes one rendered character at stream position at.
    const auto index = [this](char16_t c, qsizetype at) {
        // An entry is a line start shifted left by one, with the low bit set when the line before
        // ends in two characters. For "ab\r\n" the "\r" at 2 pushes start 3 as 6, and the "\n" at
        // 3 turns that into start 4 with the bit set, 9, so the pair makes one break.
        if (c == u'\n') {
            // The second half of a "\r\n" that the "\r" already broke, even across two appends.
            if (m_afterCr) {
                m_lineStarts.back() = ((at + 1) << 1) | 1;
            } else {
                m_longestLine = std::max(m_longestLine, at - StartOf(m_lineStarts.back()));
                m_lineStarts.push_back((at + 1) << 1);
            }
        } else if (c == u'\r') {
            m_longestLine = std::max(m_longestLine, at - StartOf(m_lineStarts.back()));
            m_lineStarts.push_back((at + 1) << 1);
        }
        m_afterCr = c == u'\r';
    };
    while (size > 0) {
        qsizetype n = 0;
        char* dst = Room(kind, direction, size, n);
        std::memcpy(dst, data, size_t(n));
        const auto* bytes = reinterpret_cast<const uchar*>(data);
        qsizetype stream = m_streamSize;
        switch (kind) {
        case Latin1:
            for (qsizetype i = 0; i < n; ++i) {
                // The character after a "\r" goes to index too, which clears m_afterCr; otherwise
                // a "\n" further on would be taken for the second half of the pair.
                if (bytes[i] == '\r' || bytes[i] == '\n' || m_afterCr)
                    index(bytes[i], stream);
                ++stream;
            }
            break;
        case DataAscii:
            for (qsizetype i = 0; i < n; ++i) {
                // Skipping the byte also leaves m_afterCr as it is, so a "\n" that follows a "\r"
                // and a zero byte still belongs to that "\r".
                if (bytes[i] == 0)
                    continue; // shown as nothing
                if (bytes[i] == '\r' || bytes[i] == '\n' || m_afterCr)
                    index(bytes[i], stream);
                ++stream;
            }
            break;
        case Utf16:
            // n is even as long as kBlockBytes is, because Room starts wide text on an even byte;
            // an odd n would split a character.
            for (qsizetype i = 0; i < n / 2; ++i) {
                char16_t c;
                std::memcpy(&c, data + 2 * i, sizeof c);
                index(c, stream++);
            }
            break;
        case DataMixed:
        case DataHex:
            // No glyph of these modes is a line break.
            for (qsizetype i = 0; i < n; ++i)
                stream += glyphs[bytes[i]].length;
            m_afterCr = false;
            break;
        }
        // Written back on each turn, because Room opens the next run at m_streamSize.
        m_streamSize = stream;
        data += n;
        size -= n;
    }
    // The last line has no break yet, so its length is taken here.
    m_longestLine = std::max(m_longestLine, m_streamSize - StartOf(m_lineStarts.back()));
    return DropToLimit();
}

// Extends the last block and its run by the granted bytes, which may be fewer than wanted. The
// caller must fill them and advance m_streamSize before it asks again.
char* CLogText::Room(Kind kind, LogDirection direction, qsizetype wanted, qsizetype& granted) {
    const auto full = [this] { return m_blocks.empty() || m_blocks.back().size() == kBlockBytes; };
    const auto startBlock = [this] {
        m_blocks.emplace_back();
        if (!m_spare.isNull()) {
            // The block dropped last is filled again: no fresh pages to fault in.
            m_blocks.back() = std::move(m_spare);
            // isNull() on m_spare tells whether a spare is held, so it is set to null after the
            // move.
            m_spare = QByteArray();
        } else {
            m_blocks.back().reserve(kBlockBytes);
            m_blockBytes += kBlockBytes;
        }
    };
    if (full())
        startBlock();
    if (kind == Utf16 && (m_blocks.back().size() & 1)) {
        // UTF-16 is read in place, so it starts on an even byte; the pad byte belongs to no run.
        m_blocks.back().append('\0');
        if (full())
            startBlock();
    }
    QByteArray& block = m_blocks.back();
    // A byte address counts blocks dropped earlier too, so it stays right when the front goes.
    // With m_firstBlock 3 and two blocks held, the last block begins at 4 * kBlockBytes.
    const qsizetype at = (m_firstBlock + qsizetype(m_blocks.size()) - 1) * kBlockBytes + block.size();
    const bool variable = kind == DataAscii || kind == DataMixed;
    // A run grows only when the new bytes follow it in the same block. A matching address is not
    // enough, since a run that filled its block ends exactly where the next block begins, and a
    // run across two blocks could not be read through one pointer or dropped with its block. The
    // kRunBytes cap bounds the walk in FindInRun for glyphs of varying width.
    if (m_runs.empty() || m_runs.back().kind != kind || m_runs.back().direction != direction ||
        m_runs.back().byte + m_runs.back().bytes != at ||
        m_runs.back().byte / kBlockBytes != at / kBlockBytes ||
        (variable && m_runs.back().bytes >= kRunBytes))
        m_runs.push_back(Run{m_streamSize, at, 0, kind, direction});
    Run& run = m_runs.back();
    qsizetype room = kBlockBytes - block.size();
    if (variable)
        room = std::min(room, kRunBytes - run.bytes);
    granted = std::min(wanted, room);
    run.bytes += qint32(granted);
    block.resize(block.size() + granted);
    return block.data() + block.size() - granted;
}

// Counts blocks at their reserved size, the spare included; this is the figure the limit is
// compared with.
qsizetype CLogText::MemoryBytes() const {
    return m_blockBytes + qsizetype(m_runs.size() * sizeof(Run)) +
           qsizetype(m_lineStarts.size() * sizeof(qsizetype));
}

qsizetype CLogText::BytesInUse() const {
    // Only the last block can be partly filled, because Room opens a new one only when the last is
    // full.
    const qsizetype filled =
        m_blocks.empty() ? 0 : (qsizetype(m_blocks.size()) - 1) * kBlockBytes + m_blocks.back().size();
    return filled + (m_spare.isNull() ? 0 : kBlockBytes) + qsizetype(m_runs.size() * sizeof(Run)) +
           qsizetype(m_lineStarts.size() * sizeof(qsizetype));
}

CLogText::Trim CLogText::SetLimit(qsizetype bytes) {
    // Even a limit of 0 leaves one block, since DropToLimit does not remove the last.
    m_limit = std::max<qsizetype>(bytes, 0);
    return DropToLimit();
}

CLogText::Trim CLogText::DropToLimit() {
    if (m_blocks.size() < 2 || MemoryBytes() <= m_limit)
        return {};
    const qsizetype oldNotice = NoticeSize();
    const qsizetype oldNoticeLines = NoticeLines();
    const qsizetype oldDropped = m_dropped;
    qsizetype linesRemoved = 0;
    while (MemoryBytes() > m_limit && m_blocks.size() > 1) {
        if (m_spare.isNull()) {
            // Kept (and still counted) for the next block, so a log at its bound allocates nothing.
            m_spare = std::move(m_blocks.front());
            m_spare.truncate(0);
        } else {
            // Memory for blocks goes down only when a spare is already held, so the loop may have
            // to drop one block more.
            m_blockBytes -= kBlockBytes;
        }
        m_blocks.pop_front();
        ++m_firstBlock;
        const qsizetype firstByte = m_firstBlock * kBlockBytes;
        // A run lies in one block, so its first byte tells whether all of it is gone.
        while (!m_runs.empty() && m_runs.front().byte < firstByte)
            m_runs.pop_front();
        m_dropped = m_runs.empty() ? m_streamSize : m_runs.front().stream;
        // Lines that end inside the dropped text go; the line running across the cut keeps its rest.
        while (m_lineStarts.size() > 1 && StartOf(m_lineStarts[1]) <= m_dropped) {
            m_lineStarts.pop_front();
            ++linesRemoved;
        }
        m_lineStarts.front() = m_dropped << 1;
    }
    Trim trim;
    // A notice that appears with this drop takes up offsets itself. If 1000 characters go and a
    // notice of 40 comes in, the character at 1500 is now at 540 and chars is 960; a later drop
    // finds the notice in place and moves offsets by the full amount.
    trim.chars = (m_dropped - oldDropped) - (NoticeSize() - oldNotice);
    trim.lines = linesRemoved - (NoticeLines() - oldNoticeLines);
    // The value is not lowered when lines go, so after a drop it is an upper bound.
    m_longestLine = std::max(m_longestLine, kDiscardedNotice.size() - 2);
    return trim;
}

void CLogText::Clear() {
    m_blocks = {};
    m_firstBlock = 0;
    m_spare = QByteArray();
    m_blockBytes = 0;
    m_runs = {};
    m_streamSize = 0;
    m_dropped = 0;
    // One entry must remain even in an empty log, since StoreBytes calls back() on the list
    // without a check.
    m_lineStarts = std::deque<qsizetype>{0};
    m_afterCr = false;
    m_longestLine = 0;
}

QString CLogText::Text() const {
    return Mid(0, Size());
}

QString CLogText::Mid(qsizetype pos, qsizetype length) const {
    QString out;
    // length may be negative or reach far past the end, so it is clamped before memory is
    // reserved.
    out.reserve(std::clamp<qsizetype>(length, 0, Size()));
    ForEachSegment(pos, length, [&out](const Segment& s) {
        if (s.IsWide())
            out.append(s.wide);
        else
            out.append(s.narrow);
    });
    return out;
}

// Needs pos in [0, Size()); past the notice it is looked up in the runs.
char16_t CLogText::At(qsizetype pos) const {
    if (pos < NoticeSize())
        return char16_t(kDiscardedNotice[pos].unicode());
    return StreamAt(ToStream(pos));
}

// Picks the last run starting at or before stream, which passes over runs that show nothing. With
// starts 0, 5, 5, 9, position 5 gives index 2, because the run at index 1 is empty. stream must
// not lie before the first run.
size_t CLogText::RunIndexAt(qsizetype stream) const {
    const auto after = std::upper_bound(m_runs.begin(), m_runs.end(), stream,
                                        [](qsizetype s, const Run& run) { return s < run.stream; });
    return size_t(after - m_runs.begin()) - 1;
}

// A run stores no rendered length; it ends where the next one starts.
qsizetype CLogText::RunEnd(size_t index) const {
    return index + 1 < m_runs.size() ? m_runs[index + 1].stream : m_streamSize;
}

// The pointer holds only while the block does, so it must not be kept across an append or Clear.
const char* CLogText::RunBytes(const Run& run) const {
    return m_blocks[size_t(run.byte / kBlockBytes - m_firstBlock)].constData() + run.byte % kBlockBytes;
}

// Walks the glyph widths to the byte whose glyph covers character k. With widths 1, 4, 1 and k =
// 3, it stops at byte 1 with glyphStart 1, so k is character 2 of that glyph. Glyphs of width 0
// are passed over.
void CLogText::FindInRun(const char* bytes, qsizetype count, Kind kind, qsizetype k, qsizetype& byte,
                         qsizetype& glyphStart) {
    const LogRenderer::NarrowGlyphTable& glyphs = LogRenderer::GlyphsFor(int(kind));
    qsizetype at = 0;
    for (byte = 0; byte < count; ++byte) {
        const qsizetype next = at + glyphs[uchar(bytes[byte])].length;
        if (next > k)
            break;
        at = next;
    }
    glyphStart = at;
}

char16_t CLogText::StreamAt(qsizetype stream) const {
    const size_t index = RunIndexAt(stream);
    const Run& run = m_runs[index];
    const char* bytes = RunBytes(run);
    const qsizetype k = stream - run.stream;
    switch (run.kind) {
    case Latin1: return char16_t(uchar(bytes[k]));
    case Utf16: {
        char16_t c;
        std::memcpy(&c, bytes + 2 * k, sizeof c);
        return c;
    }
    default: break;
    }
    const qsizetype length = RunEnd(index) - run.stream;
    qsizetype byte = 0;
    qsizetype glyphStart = 0;
    // Comparing the totals avoids the walk when all glyphs are equally wide. This relies on the
    // glyph tables: none may mix empty glyphs with ones wider than one, and none may hold a glyph
    // wider than four.
    if (length == run.bytes) {
        byte = glyphStart = k; // every glyph one wide
    } else if (length == 4 * qsizetype(run.bytes)) {
        byte = k / 4; // every glyph four wide
        glyphStart = 4 * byte;
    } else {
        FindInRun(bytes, run.bytes, run.kind, k, byte, glyphStart);
    }
    return char16_t(uchar(LogRenderer::GlyphsFor(int(run.kind))[uchar(bytes[byte])].chars[k - glyphStart]));
}

// Returns the longest stretch available in one piece from stream on, often shorter than length, so
// a caller has to go on from its end. The result points into the block or, for rendered glyphs,
// into scratch, and then lasts only until scratch is used again.
CLogText::Segment CLogText::SegmentAt(qsizetype stream, qsizetype length, char* scratch) const {
    const size_t index = RunIndexAt(stream);
    const Run& run = m_runs[index];
    const char* bytes = RunBytes(run);
    const qsizetype k = stream - run.stream;
    const qsizetype runLength = RunEnd(index) - run.stream;
    const qsizetype n = std::min(length, runLength - k);
    Segment s;
    switch (run.kind) {
    case Latin1: s.narrow = QLatin1StringView(bytes + k, n); return s;
    case Utf16: s.wide = QStringView(reinterpret_cast<const char16_t*>(bytes) + k, n); return s;
    default: break;
    }
    if (run.kind != DataHex && runLength == run.bytes) {
        // No zero byte in ASCII, or only printable bytes in Mixed: the bytes are the text.
        s.narrow = QLatin1StringView(bytes + k, n);
        return s;
    }
    qsizetype byte = 0;
    qsizetype glyphStart = 0;
    if (runLength == 4 * qsizetype(run.bytes)) {
        byte = k / 4;
        glyphStart = 4 * byte;
    } else {
        FindInRun(bytes, run.bytes, run.kind, k, byte, glyphStart);
    }
    // Renders whole glyphs from the one holding k; the scratch has room for a glyph past the end.
    const qsizetype skip = k - glyphStart;
    const qsizetype want = std::min(n, kScratchChars);
    const LogRenderer::NarrowGlyphTable& glyphs = LogRenderer::GlyphsFor(int(run.kind));
    qsizetype out = 0;
    // Each copy takes the full glyph array, and the next glyph overwrites its unused end. With
    // widths 1, 4, 1 and k = 3, skip is 2 and want at most 3, so the glyphs of bytes 1 and 2 are
    // rendered and the text starts at scratch + 2.
    while (out < skip + want) {
        const LogRenderer::NarrowGlyph& g = glyphs[uchar(bytes[byte++])];
        std::memcpy(scratch + out, g.chars, sizeof g.chars);
        out += g.length;
    }
    s.narrow = QLatin1StringView(scratch + skip, want);
    return s;
}

qsizetype CLogText::LineStart(qsizetype line) const {
    if (line < NoticeLines())
        return 0;
    return FromStream(StartOf(m_lineStarts[size_t(line - NoticeLines())]));
}

qsizetype CLogText::LineLength(qsizetype line) const {
    if (line < NoticeLines())
        return kDiscardedNotice.size() - 2;
    return StreamLineLength(size_t(line - NoticeLines()));
}

qsizetype CLogText::StreamLineLength(size_t index) const {
    const qsizetype start = StartOf(m_lineStarts[index]);
    if (index + 1 == m_lineStarts.size())
        return m_streamSize - start;
    const qsizetype entry = m_lineStarts[index + 1];
    const qsizetype next = StartOf(entry);
    // The second test covers a cut between "\r" and "\n": the first line then holds only the "\n",
    // and taking off two characters would give a length of -1.
    const bool crlf = (entry & 1) != 0 && next - 2 >= start;
    return next - start - (crlf ? 2 : 1);
}

// Break characters belong to the line they end, and an offset equal to Size() gives the last line.
qsizetype CLogText::LineOfOffset(qsizetype offset) const {
    if (offset < NoticeSize())
        return 0;
    const qsizetype stream = ToStream(offset);
    const auto after = std::upper_bound(m_lineStarts.begin(), m_lineStarts.end(), stream,
                                        [](qsizetype s, qsizetype entry) { return s < StartOf(entry); });
    return qsizetype(after - m_lineStarts.begin()) - 1 + NoticeLines();
}

LogDirection CLogText::DirectionAt(qsizetype pos) const {
    if (pos < NoticeSize() || pos >= Size() || m_runs.empty())
        return LogDirection::Other;
    return m_runs[RunIndexAt(ToStream(pos))].direction;
}

// Runs also end where the kind or the block changes, so neighbours with the same direction are
// joined into one span.
std::vector<CLogText::DirectionSpan> CLogText::Directions(qsizetype pos, qsizetype length) const {
    std::vector<DirectionSpan> spans;
    pos = std::clamp<qsizetype>(pos, 0, Size());
    // length is clamped to what is left before the addition, so a huge value cannot overflow.
    const qsizetype end = pos + std::clamp<qsizetype>(length, 0, Size() - pos);
    const auto add = [&spans](qsizetype from, qsizetype to, LogDirection direction) {
        if (from >= to)
            return;
        if (!spans.empty() && spans.back().direction == direction)
            spans.back().length += to - from;
        else
            spans.push_back({from, to - from, direction});
    };
    const qsizetype notice = NoticeSize();
    if (pos < notice) {
        add(pos, std::min(end, notice), LogDirection::Other);
        pos = std::min(end, notice);
    }
    if (pos >= end)
        return spans;
    for (size_t index = RunIndexAt(ToStream(pos)); index < m_runs.size() && pos < end; ++index) {
        const qsizetype runEnd = std::min(end, FromStream(RunEnd(index)));
        add(pos, runEnd, m_runs[index].direction);
        pos = runEnd;
    }
    return spans;
}
