#pragma once

#include <QString>
#include <QStringView>

#include <vector>

/// The text of the log with an index of its lines (split at "\r\n", "\n" or "\r"). The text is kept
/// in fixed-size blocks, so an append costs the size of the piece however long the log has grown:
/// no turn ever copies the whole text to make room.
class CLogText {
public:
    static constexpr qsizetype kBlockChars = qsizetype(1) << 18;

    void Append(QStringView piece);
    void Clear();

    /// Number of characters.
    qsizetype Size() const { return m_size; }
    /// The whole text as appended; builds one string, so it costs the size of the log.
    QString Text() const;
    /// Up to length characters from position pos.
    QString Mid(qsizetype pos, qsizetype length) const;

    /// Number of lines; an empty text and a text ending in a line break end with an empty line.
    qsizetype LineCount() const { return qsizetype(m_lineStarts.size()); }
    /// Offset of a line's first character.
    qsizetype LineStart(qsizetype line) const { return m_lineStarts[size_t(line)]; }
    /// Length of a line without its line break.
    qsizetype LineLength(qsizetype line) const;
    /// The line that holds the character at offset (the last line for the end of the text).
    qsizetype LineOfOffset(qsizetype offset) const;
    /// Length of the longest line so far.
    qsizetype LongestLine() const { return m_longestLine; }

private:
    char16_t At(qsizetype pos) const;

    std::vector<QString> m_blocks; ///< all full (kBlockChars) except the last
    qsizetype m_size = 0;
    std::vector<qsizetype> m_lineStarts{0};
    qsizetype m_longestLine = 0;
};
