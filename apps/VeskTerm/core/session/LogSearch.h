#pragma once

#include "session/LogText.h"

#include <QList>
#include <QString>

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

/// Finding text in the log: one pass over the stored blocks counts every match and picks the one to
/// show, so the count stays right however the log was cut into blocks and lines.
namespace LogSearch {

struct Result {
    qsizetype count = 0;   ///< every match in the log (matches may overlap)
    qsizetype index = -1;  ///< 0-based number of the chosen match, -1 when there is none
    qsizetype offset = -1; ///< where the chosen match starts, -1 when there is none
};

enum class Direction { Forward, Backward };

/// Forward picks the first match starting at or after from, backward the last one starting before
/// from; both wrap around the ends of the log.
Result Find(const CLogText& text, const QString& needle, bool matchCase, qsizetype from, Direction direction);

/// Starts of the matches of needle inside one line's text (which holds no line break).
QList<qsizetype> MatchesIn(QStringView line, const QString& needle, bool matchCase);

/// Finds one needle in any stretch of the log, so a search can be done a piece at a time. A match
/// belongs to the stretch it starts in; it may run on past the stretch's end.
class Matcher {
public:
    Matcher(const QString& needle, bool matchCase);

    const QString& Needle() const { return m_needle; }
    bool MatchCase() const { return m_matchCase; }
    /// One past the last offset at which a whole match fits in the text as it is now.
    qsizetype StartLimit(const CLogText& text) const {
        return m_needle.isEmpty() ? 0 : std::max<qsizetype>(0, text.Size() - m_needle.size() + 1);
    }
    /// Calls found(offset) for every match starting in [start, end), in order (end <= StartLimit).
    template <typename Found>
    void Scan(const CLogText& text, qsizetype start, qsizetype end, Found found) const;
    /// Number of matches starting in [start, end).
    qsizetype Count(const CLogText& text, qsizetype start, qsizetype end) const {
        qsizetype count = 0;
        Scan(text, start, end, [&count](qsizetype) { ++count; });
        return count;
    }

private:
    /// The text of [start, start + length) as bytes, folded when case does not matter.
    std::string_view Bytes(const CLogText& text, qsizetype start, qsizetype length) const;

    QString m_needle;
    bool m_matchCase = false;
    bool m_latin1 = false;
    std::string m_pattern;        ///< the needle as (folded) bytes when it is Latin-1
    mutable std::string m_buffer; ///< reused for every stretch
};

template <typename Found>
void Matcher::Scan(const CLogText& text, qsizetype start, qsizetype end, Found found) const {
    end = std::min(end, StartLimit(text));
    start = std::max<qsizetype>(start, 0);
    if (start >= end)
        return;
    const qsizetype span = end - start + m_needle.size() - 1; // the last match may run past end
    if (!m_latin1) {
        // Beyond Latin-1 a needle can only be in a widened block: rare, so a copy is fine.
        const QString stretch = text.Mid(start, span);
        const Qt::CaseSensitivity cs = m_matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
        for (qsizetype at = stretch.indexOf(m_needle, 0, cs); at >= 0 && at < end - start;
             at = stretch.indexOf(m_needle, at + 1, cs))
            found(start + at);
        return;
    }
    const std::string_view bytes = Bytes(text, start, span);
    const char* begin = bytes.data();
    const char* stop = begin + bytes.size();
    const char* lastStart = begin + (end - start);
    for (const char* p = begin; p < lastStart;) {
        const void* hit = memmem(p, size_t(stop - p), m_pattern.data(), m_pattern.size());
        if (!hit || static_cast<const char*>(hit) >= lastStart)
            break;
        const char* at = static_cast<const char*>(hit);
        found(start + (at - begin));
        p = at + 1;
    }
}

} // namespace LogSearch
