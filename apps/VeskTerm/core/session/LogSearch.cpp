/*
 * Searches the log for a needle, counting the matches and picking the one next to a given offset.
 * A needle of Latin-1 characters without NUL is searched as bytes across the text's segments; any
 * other is looked for line by line as UTF-16. Both ways feed offsets in rising order to one
 * scanner, which picks the match and wraps around at the ends. The matcher prepares a needle once
 * and turns stretches of text into bytes that compare with it.
 */
#include "session/LogSearch.h"

#include <array>
#include <cstring>
#include <string>

namespace LogSearch {
namespace {

/// Latin-1 case folding, one byte to one byte.
const std::array<unsigned char, 256>& FoldTable() {
    static const std::array<unsigned char, 256> table = [] {
        std::array<unsigned char, 256> t{};
        for (int c = 0; c < 256; ++c) {
            const QChar folded = QChar(char16_t(c)).toCaseFolded();
            // A character whose folded form lies beyond Latin-1 keeps its own value, as 0xB5 does
            // (it folds to U+03BC); 0xC4 becomes 0xE4.
            t[size_t(c)] = folded.unicode() < 0x100 ? uchar(folded.unicode()) : uchar(c);
        }
        return t;
    }();
    return table;
}

/// Counts matches in one pass and remembers the one to pick.
class Scanner {
public:
    Scanner(qsizetype from, Direction direction) : m_from(from), m_direction(direction) {}

    // Offsets must come in rising order: forward keeps the first one at or after m_from, backward
    // keeps overwriting until the last one before it. With matches at 3, 10 and 20 and m_from 10,
    // forward picks 10 (index 1) and backward picks 3 (index 0).
    void Match(qsizetype offset) {
        if (m_direction == Direction::Forward) {
            if (m_result.offset < 0 && offset >= m_from) {
                m_result.offset = offset;
                // The count before this match is added is its zero-based index.
                m_result.index = m_result.count;
            }
        } else if (offset < m_from) {
            m_result.offset = offset;
            m_result.index = m_result.count;
        }
        if (m_first < 0)
            m_first = offset;
        m_last = offset;
        ++m_result.count;
    }

    Result Finish() const {
        Result r = m_result;
        // Matches exist but none lies on the wanted side. With matches at 3, 10 and 20, forward
        // from 25 gives 3, and backward from 3 gives 20 with index 2. With no match at all the
        // offset stays negative.
        if (r.count > 0 && r.offset < 0) { // wrap around
            const bool forward = m_direction == Direction::Forward;
            r.offset = forward ? m_first : m_last;
            r.index = forward ? 0 : r.count - 1;
        }
        return r;
    }

private:
    qsizetype m_from;
    Direction m_direction;
    Result m_result;
    qsizetype m_first = -1;
    qsizetype m_last = -1;
};

// NUL is ruled out because a zero byte stands for characters beyond Latin-1 in the searched bytes.
// An empty string passes, so callers test for that themselves.
bool IsLatin1(const QString& s) {
    for (const QChar c : s)
        if (c.unicode() > 0xFF || c.unicode() == 0)
            return false;
    return true;
}

/// The fast road: the needle is Latin-1, so each block is searched as bytes; a character beyond
/// Latin-1 in a widened block can match nothing and becomes a zero byte, which no such needle has.
Result FindLatin1(const CLogText& text, const QString& needle, bool matchCase, qsizetype from,
                  Direction direction) {
    const auto& fold = FoldTable();
    std::string pattern = needle.toLatin1().toStdString();
    if (!matchCase)
        for (char& c : pattern)
            c = char(fold[uchar(c)]);
    // The pattern must not be empty here, or the subtraction would wrap; Find returns early for an
    // empty needle. One byte less than the pattern can't hold a whole match, so the carried tail
    // never yields a match twice.
    const size_t keep = pattern.size() - 1; // tail carried into the next stretch
    Scanner scanner(from, direction);
    std::string buffer;
    qsizetype bufferStart = 0; // text offset of buffer[0]
    text.ForEachSegment(0, text.Size(), [&](const CLogText::Segment& s) {
        const size_t carried = buffer.size();
        buffer.resize(carried + size_t(s.Size()));
        char* dst = buffer.data() + carried;
        if (s.IsWide()) {
            for (qsizetype i = 0; i < s.wide.size(); ++i) {
                const char16_t c = s.wide[i].unicode();
                dst[i] = c > 0xFF ? '\0' : char(c);
            }
        } else {
            std::memcpy(dst, s.narrow.data(), size_t(s.narrow.size()));
        }
        // Only the new bytes are folded; the carried ones already were.
        if (!matchCase)
            for (qsizetype i = 0; i < s.Size(); ++i)
                dst[i] = char(fold[uchar(dst[i])]);
        const char* begin = buffer.data();
        const char* end = begin + buffer.size();
        for (const char* p = begin; end - p >= qsizetype(pattern.size());) {
            const void* hit = memmem(p, size_t(end - p), pattern.data(), pattern.size());
            if (!hit)
                break;
            const char* at = static_cast<const char*>(hit);
            scanner.Match(bufferStart + (at - begin));
            // Stepping by one byte finds overlapping matches too: "aa" occurs three times in
            // "aaaa". MatchesIn steps the same way.
            p = at + 1;
        }
        // Carrying the tail finds matches that straddle segments. For "abc" and a first segment of
        // ten bytes ending in "ab", two bytes stay and bufferStart becomes 8; if the next segment
        // starts with "c", the match is at buffer position 0, thus offset 8.
        const size_t tail = std::min(keep, buffer.size());
        bufferStart += qsizetype(buffer.size() - tail);
        buffer.erase(0, buffer.size() - tail);
    });
    return scanner.Finish();
}

} // namespace

Result Find(const CLogText& text, const QString& needle, bool matchCase, qsizetype from,
            Direction direction) {
    if (needle.isEmpty())
        return {};
    if (IsLatin1(needle))
        return FindLatin1(text, needle, matchCase, from, direction);
    // A needle beyond Latin-1 can only be in a widened block: rare, so line by line is enough.
    Scanner scanner(from, direction);
    // Lines are taken in order, which gives the scanner its rising offsets; each match is relative
    // to its line until start is added.
    for (qsizetype line = 0; line < text.LineCount(); ++line) {
        const qsizetype start = text.LineStart(line);
        for (const qsizetype at : MatchesIn(text.Mid(start, text.LineLength(line)), needle, matchCase))
            scanner.Match(start + at);
    }
    return scanner.Finish();
}

Matcher::Matcher(const QString& needle, bool matchCase)
    : m_needle(needle), m_matchCase(matchCase), m_latin1(!needle.isEmpty() && IsLatin1(needle)) {
    // For an empty needle or one that can't be searched as bytes, m_pattern stays empty.
    if (!m_latin1)
        return;
    m_pattern = needle.toLatin1().toStdString();
    if (!matchCase)
        for (char& c : m_pattern)
            c = char(FoldTable()[uchar(c)]);
}

// The view points into m_buffer, so the next call on the same matcher invalidates it, and two
// threads must not share one. Each character takes one byte, so position i in the view is text
// offset start + i.
std::string_view Matcher::Bytes(const CLogText& text, qsizetype start, qsizetype length) const {
    const auto& fold = FoldTable();
    m_buffer.resize(size_t(std::max<qsizetype>(length, 0)));
    char* out = m_buffer.data();
    qsizetype filled = 0;
    text.ForEachSegment(start, length, [&](const CLogText::Segment& s) {
        char* dst = out + filled;
        if (s.IsWide()) {
            // A character beyond Latin-1 can match no Latin-1 needle: a zero byte, which none holds.
            for (qsizetype i = 0; i < s.wide.size(); ++i) {
                const char16_t c = s.wide[i].unicode();
                dst[i] = c > 0xFF ? '\0' : char(c);
            }
        } else {
            std::memcpy(dst, s.narrow.data(), size_t(s.narrow.size()));
        }
        // Folded with the same table as m_pattern, so a plain byte compare ignores case.
        if (!m_matchCase)
            for (qsizetype i = 0; i < s.Size(); ++i)
                dst[i] = char(fold[uchar(dst[i])]);
        filled += s.Size();
    });
    // The view covers what was copied, which may be less than length.
    return std::string_view(out, size_t(filled));
}

QList<qsizetype> MatchesIn(QStringView line, const QString& needle, bool matchCase) {
    QList<qsizetype> starts;
    // An empty needle would match at every position, so it is answered with no matches.
    if (needle.isEmpty())
        return starts;
    const Qt::CaseSensitivity cs = matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
    for (qsizetype at = line.indexOf(needle, 0, cs); at >= 0; at = line.indexOf(needle, at + 1, cs))
        starts.append(at);
    return starts;
}

} // namespace LogSearch
