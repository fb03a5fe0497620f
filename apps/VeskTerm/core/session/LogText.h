#pragma once

#include <QLatin1StringView>
#include <QString>
#include <QStringView>

#include <algorithm>
#include <deque>

/// The text of the log with an index of its lines (split at "\r\n", "\n" or "\r"). The text is kept
/// in fixed-size blocks, so an append costs the size of the piece however long the log has grown:
/// no turn ever copies the whole text to make room. A block holds one byte per character (the log
/// is Latin-1 text: rendered bytes, labels and notices); only a block that receives a character
/// beyond Latin-1 is widened to two bytes per character.
///
/// The log is bounded: when its memory (blocks and line index) exceeds the limit, whole oldest
/// blocks are dropped and the text then begins with one notice line saying so. Offsets and line
/// numbers always count from the start of the text as it is now, notice included.
class CLogText {
public:
    static constexpr qsizetype kBlockChars = qsizetype(1) << 18;
    static constexpr qsizetype kMiB = qsizetype(1) << 20;
    static constexpr qsizetype kDefaultLimitBytes = 64 * kMiB;
    /// The first line of a log whose oldest text was dropped.
    static constexpr QLatin1StringView kDiscardedNotice{
        "--- Older log text was discarded here to keep the log within its size limit ---\r\n"};

    /// How far older offsets and line numbers moved down because oldest text was dropped.
    struct Trim {
        qsizetype chars = 0;
        qsizetype lines = 0;
        bool Any() const { return chars != 0 || lines != 0; }
    };

    /// One stretch of stored text: Latin-1 bytes, or UTF-16 for a widened block.
    struct Segment {
        qsizetype offset = 0; ///< where the stretch starts in the text
        QLatin1StringView narrow;
        QStringView wide;
        bool IsWide() const { return !wide.isNull(); }
        qsizetype Size() const { return IsWide() ? wide.size() : narrow.size(); }
    };

    Trim Append(QStringView piece);
    void Clear();

    /// The most memory, in bytes, the text and its line index may take; the newest block is always
    /// kept, whatever the limit.
    Trim SetLimit(qsizetype bytes);
    qsizetype Limit() const { return m_limit; }
    /// Bytes held by the blocks (allocated, not only used) and the line index.
    qsizetype MemoryBytes() const;
    /// Whether older text was dropped since the last Clear.
    bool Discarded() const { return m_dropped > 0; }

    /// Number of characters.
    qsizetype Size() const { return NoticeSize() + m_streamSize - m_dropped; }
    /// The whole text; builds one string, so it costs the size of the log.
    QString Text() const;
    /// Up to length characters from position pos.
    QString Mid(qsizetype pos, qsizetype length) const;
    /// The character at pos (0 <= pos < Size()).
    char16_t At(qsizetype pos) const;

    /// Calls visit(const Segment&) for the stored stretches that cover [pos, pos + length), in
    /// order, each cut to that range.
    template <typename Visit> void ForEachSegment(qsizetype pos, qsizetype length, Visit visit) const;

    /// Number of lines; an empty text and a text ending in a line break end with an empty line.
    qsizetype LineCount() const { return qsizetype(m_lineStarts.size()) + NoticeLines(); }
    /// Offset of a line's first character.
    qsizetype LineStart(qsizetype line) const;
    /// Length of a line without its line break.
    qsizetype LineLength(qsizetype line) const;
    /// The line that holds the character at offset (the last line for the end of the text).
    qsizetype LineOfOffset(qsizetype offset) const;
    /// At least the length of the longest line (lines dropped since may have been longer).
    qsizetype LongestLine() const { return m_longestLine; }

private:
    struct Block {
        QByteArray narrow;
        QString wide;
        bool isWide = false;
        qsizetype Size() const { return isWide ? wide.size() : narrow.size(); }
    };

    qsizetype NoticeSize() const { return m_dropped > 0 ? kDiscardedNotice.size() : 0; }
    qsizetype NoticeLines() const { return m_dropped > 0 ? 1 : 0; }
    /// Stream positions count every character appended since the last Clear.
    qsizetype ToStream(qsizetype offset) const { return offset - NoticeSize() + m_dropped; }
    qsizetype FromStream(qsizetype stream) const { return stream - m_dropped + NoticeSize(); }
    char16_t StreamAt(qsizetype stream) const;
    qsizetype StreamLineLength(size_t index) const;
    void StoreChars(QStringView piece);
    Trim DropToLimit();

    std::deque<Block> m_blocks; ///< all full (kBlockChars) except the last
    QByteArray m_spare;         ///< the storage of the last dropped block, reused by the next one
    qsizetype m_blockBytes = 0; ///< blocks and the spare
    qsizetype m_streamSize = 0;
    qsizetype m_dropped = 0;               ///< stream characters dropped from the front, whole blocks
    std::deque<qsizetype> m_lineStarts{0}; ///< stream positions of the kept lines' starts
    qsizetype m_longestLine = 0;
    qsizetype m_limit = kDefaultLimitBytes;
};

template <typename Visit> void CLogText::ForEachSegment(qsizetype pos, qsizetype length, Visit visit) const {
    pos = std::clamp<qsizetype>(pos, 0, Size());
    qsizetype end = pos + std::clamp<qsizetype>(length, 0, Size() - pos);
    const qsizetype notice = NoticeSize();
    if (pos < notice && pos < end) {
        const qsizetype n = std::min(end, notice) - pos;
        Segment s;
        s.offset = pos;
        s.narrow = kDiscardedNotice.sliced(pos, n);
        visit(s);
        pos += n;
    }
    while (pos < end) {
        const qsizetype stored = ToStream(pos) - m_dropped;
        const Block& block = m_blocks[size_t(stored / kBlockChars)];
        const qsizetype inBlock = stored % kBlockChars;
        const qsizetype n = std::min(end - pos, block.Size() - inBlock);
        Segment s;
        s.offset = pos;
        if (block.isWide)
            s.wide = QStringView(block.wide).sliced(inBlock, n);
        else
            s.narrow = QLatin1StringView(block.narrow.constData() + inBlock, n);
        visit(s);
        pos += n;
    }
}
