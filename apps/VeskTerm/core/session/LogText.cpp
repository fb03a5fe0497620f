#include "session/LogText.h"

#include <algorithm>

namespace {

/// Whether every character fits in one byte.
bool IsLatin1(QStringView piece) {
    char16_t high = 0;
    for (const char16_t c : std::u16string_view(piece.utf16(), size_t(piece.size())))
        high |= c;
    return high < 0x100;
}

} // namespace

CLogText::Trim CLogText::Append(QStringView piece) {
    if (piece.isEmpty())
        return {};
    const qsizetype from = m_streamSize;
    const size_t firstTouched = m_lineStarts.size() - 1;
    char16_t previous = from > 0 ? StreamAt(from - 1) : 0;
    StoreChars(piece);

    const char16_t* d = piece.utf16();
    for (qsizetype i = 0; i < piece.size(); ++i) {
        const char16_t c = d[i];
        if (c == u'\n') {
            // The second half of a "\r\n" that the "\r" already broke, even across two appends.
            if (previous == u'\r')
                m_lineStarts.back() = from + i + 1;
            else
                m_lineStarts.push_back(from + i + 1);
        } else if (c == u'\r') {
            m_lineStarts.push_back(from + i + 1);
        }
        previous = c;
    }
    for (size_t line = firstTouched; line < m_lineStarts.size(); ++line)
        m_longestLine = std::max(m_longestLine, StreamLineLength(line));
    return DropToLimit();
}

void CLogText::StoreChars(QStringView piece) {
    const bool latin1 = IsLatin1(piece);
    for (QStringView rest = piece; !rest.isEmpty();) {
        if (m_blocks.empty() || m_blocks.back().Size() == kBlockChars) {
            m_blocks.emplace_back();
            if (!m_spare.isNull()) {
                // The block dropped last is filled again: no fresh pages to fault in.
                m_blocks.back().narrow = std::move(m_spare);
                m_spare = QByteArray();
            } else {
                m_blocks.back().narrow.reserve(kBlockChars);
                m_blockBytes += kBlockChars;
            }
        }
        Block& block = m_blocks.back();
        const qsizetype n = std::min(rest.size(), kBlockChars - block.Size());
        const QStringView part = rest.first(n);
        if (!block.isWide && !latin1 && !IsLatin1(part)) {
            // Rare (a port name or system message beyond Latin-1): only this block pays double.
            block.wide = QString::fromLatin1(block.narrow);
            block.wide.reserve(kBlockChars);
            block.narrow = QByteArray();
            block.isWide = true;
            m_blockBytes += kBlockChars;
        }
        if (block.isWide) {
            block.wide.append(part);
        } else {
            const qsizetype at = block.narrow.size();
            block.narrow.resize(at + n);
            char* dst = block.narrow.data() + at;
            const char16_t* src = part.utf16();
            for (qsizetype i = 0; i < n; ++i)
                dst[i] = char(src[i]);
        }
        rest = rest.sliced(n);
    }
    m_streamSize += piece.size();
}

qsizetype CLogText::MemoryBytes() const {
    return m_blockBytes + qsizetype(m_lineStarts.size() * sizeof(qsizetype));
}

CLogText::Trim CLogText::SetLimit(qsizetype bytes) {
    m_limit = std::max<qsizetype>(bytes, 0);
    return DropToLimit();
}

CLogText::Trim CLogText::DropToLimit() {
    if (m_blocks.size() < 2)
        return {};
    qsizetype memory = MemoryBytes();
    if (memory <= m_limit)
        return {};
    const qsizetype oldNotice = NoticeSize();
    const qsizetype oldNoticeLines = NoticeLines();
    const qsizetype oldDropped = m_dropped;
    qsizetype linesRemoved = 0;
    while (memory > m_limit && m_blocks.size() > 1) {
        Block& oldest = m_blocks.front();
        if (!oldest.isWide && m_spare.isNull()) {
            // Kept (and still counted) for the next block, so a log at its bound allocates nothing.
            m_spare = std::move(oldest.narrow);
            m_spare.truncate(0);
        } else {
            const qsizetype blockBytes = oldest.isWide ? 2 * kBlockChars : kBlockChars;
            memory -= blockBytes;
            m_blockBytes -= blockBytes;
        }
        m_blocks.pop_front();
        m_dropped += kBlockChars;
        // Lines that end inside the dropped text go; the line running across the cut keeps its rest.
        while (m_lineStarts.size() > 1 && m_lineStarts[1] <= m_dropped) {
            m_lineStarts.pop_front();
            memory -= qsizetype(sizeof(qsizetype));
            ++linesRemoved;
        }
        m_lineStarts.front() = m_dropped;
    }
    Trim trim;
    trim.chars = (m_dropped - oldDropped) - (NoticeSize() - oldNotice);
    trim.lines = linesRemoved - (NoticeLines() - oldNoticeLines);
    m_longestLine = std::max(m_longestLine, kDiscardedNotice.size() - 2);
    return trim;
}

void CLogText::Clear() {
    m_blocks = {};
    m_spare = QByteArray();
    m_blockBytes = 0;
    m_streamSize = 0;
    m_dropped = 0;
    m_lineStarts = std::deque<qsizetype>{0};
    m_longestLine = 0;
}

QString CLogText::Text() const {
    return Mid(0, Size());
}

QString CLogText::Mid(qsizetype pos, qsizetype length) const {
    QString out;
    out.reserve(std::clamp<qsizetype>(length, 0, Size()));
    ForEachSegment(pos, length, [&out](const Segment& s) {
        if (s.IsWide())
            out.append(s.wide);
        else
            out.append(s.narrow);
    });
    return out;
}

char16_t CLogText::At(qsizetype pos) const {
    if (pos < NoticeSize())
        return char16_t(kDiscardedNotice[pos].unicode());
    return StreamAt(ToStream(pos));
}

char16_t CLogText::StreamAt(qsizetype stream) const {
    const qsizetype stored = stream - m_dropped;
    const Block& block = m_blocks[size_t(stored / kBlockChars)];
    const qsizetype inBlock = stored % kBlockChars;
    return block.isWide ? block.wide.at(inBlock).unicode() : char16_t(uchar(block.narrow.at(inBlock)));
}

qsizetype CLogText::LineStart(qsizetype line) const {
    if (line < NoticeLines())
        return 0;
    return FromStream(m_lineStarts[size_t(line - NoticeLines())]);
}

qsizetype CLogText::LineLength(qsizetype line) const {
    if (line < NoticeLines())
        return kDiscardedNotice.size() - 2;
    return StreamLineLength(size_t(line - NoticeLines()));
}

qsizetype CLogText::StreamLineLength(size_t index) const {
    const qsizetype start = m_lineStarts[index];
    if (index + 1 == m_lineStarts.size())
        return m_streamSize - start;
    const qsizetype next = m_lineStarts[index + 1];
    const bool crlf = StreamAt(next - 1) == u'\n' && next - 2 >= start && StreamAt(next - 2) == u'\r';
    return next - start - (crlf ? 2 : 1);
}

qsizetype CLogText::LineOfOffset(qsizetype offset) const {
    if (offset < NoticeSize())
        return 0;
    const qsizetype stream = ToStream(offset);
    const auto after = std::upper_bound(m_lineStarts.begin(), m_lineStarts.end(), stream);
    return qsizetype(after - m_lineStarts.begin()) - 1 + NoticeLines();
}
