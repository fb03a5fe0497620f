/*
 * Stores the log in blocks of fixed size and keeps a sorted list of line starts beside them.
 * Append fills the blocks first, then scans the piece for breaks and updates the longest length.
 * The readers find a character by dividing its offset by the block size, which works because a new
 * block is begun only when the last one is full.
 */
#include "terminal/LogText.h"

#include <algorithm>

void CLogText::Append(QStringView piece) {
    const qsizetype from = m_size;
    const qsizetype firstTouched = LineCount() - 1;
    for (QStringView rest = piece; !rest.isEmpty();) {
        if (m_blocks.empty() || m_blocks.back().size() == kBlockChars) {
            m_blocks.emplace_back();
            m_blocks.back().reserve(kBlockChars);
        }
        QString& block = m_blocks.back();
        const qsizetype n = std::min(rest.size(), kBlockChars - block.size());
        block.append(rest.first(n));
        rest = rest.sliced(n);
    }
    m_size += piece.size();

    const char16_t* d = piece.utf16();
    // Carries a break across appends: "ab\r" gives the starts 0 and 3, and a following "\n" moves
    // the 3 to 4 instead of adding a line.
    char16_t previous = from > 0 ? At(from - 1) : 0;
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
    // Starts at the line that was last before the append, since the piece may have lengthened it.
    for (qsizetype line = firstTouched; line < LineCount(); ++line)
        m_longestLine = std::max(m_longestLine, LineLength(line));
}

void CLogText::Clear() {
    m_blocks = {};
    m_size = 0;
    // One line start always remains, so an empty text has one line and LineCount() - 1 is a valid
    // index.
    m_lineStarts.assign(1, 0);
    m_lineStarts.shrink_to_fit();
    m_longestLine = 0;
}

QString CLogText::Text() const {
    return Mid(0, m_size);
}

QString CLogText::Mid(qsizetype pos, qsizetype length) const {
    pos = std::clamp<qsizetype>(pos, 0, m_size);
    length = std::clamp<qsizetype>(length, 0, m_size - pos);
    QString out;
    out.reserve(length);
    // One pass per block touched: two characters from offset 262143 take one from block 0 and one
    // from block 1.
    while (length > 0) {
        const QString& block = m_blocks[size_t(pos / kBlockChars)];
        const qsizetype inBlock = pos % kBlockChars;
        const qsizetype n = std::min(length, block.size() - inBlock);
        out.append(QStringView(block).sliced(inBlock, n));
        pos += n;
        length -= n;
    }
    return out;
}

qsizetype CLogText::LineLength(qsizetype line) const {
    const qsizetype start = LineStart(line);
    if (line + 1 == LineCount())
        return m_size - start;
    const qsizetype next = LineStart(line + 1);
    // The comparison with start also keeps At from being asked for offset -1 when the text begins
    // with "\n".
    const bool crlf = At(next - 1) == u'\n' && next - 2 >= start && At(next - 2) == u'\r';
    return next - start - (crlf ? 2 : 1);
}

qsizetype CLogText::LineOfOffset(qsizetype offset) const {
    const auto after = std::upper_bound(m_lineStarts.begin(), m_lineStarts.end(), offset);
    return qsizetype(after - m_lineStarts.begin()) - 1;
}

char16_t CLogText::At(qsizetype pos) const {
    return m_blocks[size_t(pos / kBlockChars)].at(pos % kBlockChars).unicode();
}
