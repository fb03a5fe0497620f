#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QLatin1StringView>
#include <QString>
#include <QStringView>

#include <algorithm>
#include <deque>
#include <vector>

/// Which way the bytes of a log entry went. Kept with the text for the screen only: the text itself
/// (and so the log file and Save Log) is the same whatever the direction.
enum class LogDirection : quint8 {
    Other = 0,    ///< notices, errors and anything not part of a sent or received entry
    Sent = 1,     ///< a sent entry: its time stamp, label, message and line end
    Received = 2, ///< a received entry, likewise
};

/// The log with an index of its lines (split at "\r\n", "\n" or "\r"). What is kept is what arrived:
/// literal text (labels, notices) and data bytes with the log mode they were logged in. The text the
/// user sees is rendered from those bytes when it is read, so a MiB of received bytes costs about a
/// MiB, not the three or four its rendering would. Offsets, sizes and line numbers all count
/// characters of the rendered text; the line index is built as pieces arrive.
///
/// Storage is a row of fixed-size blocks of bytes and a table of runs: each run is one kind of
/// piece (Latin-1 text, UTF-16 text, or data in one mode) of one direction over a stretch of bytes
/// inside one block.
/// Runs of data whose glyphs differ in width are kept short (kRunBytes), so reaching a character
/// inside one scans little. An append costs the size of the piece however long the log has grown.
///
/// The log is bounded: when its memory (blocks, run table and line index) exceeds the limit, whole
/// oldest blocks are dropped and the text then begins with one notice line saying so. Offsets and
/// line numbers always count from the start of the text as it is now, notice included.
///
/// Reading (const members) changes nothing, so readers on other threads may read while no one
/// appends.
class CLogText {
public:
    /// Bytes in one storage block.
    static constexpr qsizetype kBlockChars = qsizetype(1) << 18;
    static constexpr qsizetype kBlockBytes = kBlockChars;
    /// The most bytes in one run of data whose glyphs may differ in width.
    static constexpr qsizetype kRunBytes = 2048;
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

    /// One stretch of rendered text: Latin-1 characters, or UTF-16. It may point into storage
    /// rendered for the visit only: valid during the call.
    struct Segment {
        qsizetype offset = 0; ///< where the stretch starts in the text
        QLatin1StringView narrow;
        QStringView wide;
        bool IsWide() const { return !wide.isNull(); }
        qsizetype Size() const { return IsWide() ? wide.size() : narrow.size(); }
    };

    /// Literal text, shown as it is.
    Trim Append(QStringView piece, LogDirection direction = LogDirection::Other);
    /// Data of a message, shown by the log mode; NUL markers and real zero bytes are zero bytes.
    Trim AppendData(const QByteArray& data, int mode, LogDirection direction = LogDirection::Other);
    /// Received bytes, shown by the log mode, each byte as it arrived (five bytes that spell the NUL
    /// marker are those five characters).
    Trim AppendReceived(QByteArrayView bytes, int mode, LogDirection direction = LogDirection::Received);
    void Clear();

    /// The most memory, in bytes, the log may take; the newest block is always kept, whatever the
    /// limit.
    Trim SetLimit(qsizetype bytes);
    qsizetype Limit() const { return m_limit; }
    /// Bytes held by the blocks (allocated, not only used), the run table and the line index.
    qsizetype MemoryBytes() const;
    /// What the log really occupies: the filled part of its blocks, a kept spare block, the run table
    /// and the line index. The newest block's unfilled room is left out: its pages are never touched
    /// until text arrives, so a small log costs what it holds.
    qsizetype BytesInUse() const;
    /// Whether older text was dropped since the last Clear.
    bool Discarded() const { return m_firstBlock > 0; }

    /// Number of characters.
    qsizetype Size() const { return NoticeSize() + m_streamSize - m_dropped; }
    /// The whole text; builds one string, so it costs the size of the log.
    QString Text() const;
    /// Up to length characters from position pos.
    QString Mid(qsizetype pos, qsizetype length) const;
    /// The character at pos (0 <= pos < Size()).
    char16_t At(qsizetype pos) const;

    /// Calls visit(const Segment&) for stretches that cover [pos, pos + length), in order, each cut
    /// to that range.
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

    /// One stretch of text of one direction.
    struct DirectionSpan {
        qsizetype offset = 0;
        qsizetype length = 0;
        LogDirection direction = LogDirection::Other;
    };
    /// The direction of the character at pos (Other for the notice line and beyond the end).
    LogDirection DirectionAt(qsizetype pos) const;
    /// The stretches of one direction that cover [pos, pos + length), in order, cut to that range.
    std::vector<DirectionSpan> Directions(qsizetype pos, qsizetype length) const;

private:
    /// How a run's bytes become characters.
    enum Kind : quint8 { DataAscii = 0, DataMixed = 1, DataHex = 2, Latin1 = 3, Utf16 = 4 };
    struct Run {
        qsizetype stream = 0; ///< where its characters start in the stream
        qsizetype byte = 0;   ///< where its bytes start, counted over all blocks since Clear
        qint32 bytes = 0;
        Kind kind = Latin1;
        LogDirection direction = LogDirection::Other; ///< fits in the padding: a run costs no more
    };
    static_assert(sizeof(Run) == 2 * sizeof(qsizetype) + 8, "a run's direction must not make it larger");
    /// The most characters one segment of rendered data holds.
    static constexpr qsizetype kScratchChars = 4 * kRunBytes;

    qsizetype NoticeSize() const { return m_firstBlock > 0 ? kDiscardedNotice.size() : 0; }
    qsizetype NoticeLines() const { return m_firstBlock > 0 ? 1 : 0; }
    /// Stream positions count every character appended since the last Clear.
    qsizetype ToStream(qsizetype offset) const { return offset - NoticeSize() + m_dropped; }
    qsizetype FromStream(qsizetype stream) const { return stream - m_dropped + NoticeSize(); }
    /// Line starts are kept shifted by one, the low bit saying the line before ended in "\r\n".
    static qsizetype StartOf(qsizetype entry) { return entry >> 1; }
    char16_t StreamAt(qsizetype stream) const;
    qsizetype StreamLineLength(size_t index) const;
    size_t RunIndexAt(qsizetype stream) const;
    qsizetype RunEnd(size_t index) const;
    const char* RunBytes(const Run& run) const;
    /// The byte of a variable-width run that holds the character k characters into it, and where
    /// that byte's glyph starts.
    static void FindInRun(const char* bytes, qsizetype count, Kind kind, qsizetype k, qsizetype& byte,
                          qsizetype& glyphStart);
    /// The stretch starting at stream position stream, at most length characters, within one run.
    Segment SegmentAt(qsizetype stream, qsizetype length, char* scratch) const;
    Trim StoreBytes(Kind kind, LogDirection direction, const char* data, qsizetype size);
    char* Room(Kind kind, LogDirection direction, qsizetype wanted, qsizetype& granted);
    void EndAppend();
    Trim DropToLimit();

    std::deque<QByteArray> m_blocks; ///< all full (kBlockBytes) except the last
    qsizetype m_firstBlock = 0;      ///< the number of blocks dropped since Clear
    QByteArray m_spare;              ///< the storage of the last dropped block, reused by the next one
    qsizetype m_blockBytes = 0;      ///< blocks and the spare
    std::deque<Run> m_runs;
    qsizetype m_streamSize = 0;
    qsizetype m_dropped = 0;               ///< stream characters dropped from the front, whole blocks
    std::deque<qsizetype> m_lineStarts{0}; ///< kept lines' starts (see StartOf)
    bool m_afterCr = false;                ///< the last character is "\r"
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
    char scratch[kScratchChars + 8];
    while (pos < end) {
        Segment s = SegmentAt(ToStream(pos), end - pos, scratch);
        s.offset = pos;
        visit(s);
        pos += s.Size();
    }
}
