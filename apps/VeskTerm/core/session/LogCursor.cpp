/*
 * Works out caret moves and click selections purely as offsets into the log text. Move computes a
 * raw target from the caret's line, and the clamp at its end brings it into range. Word moves
 * build on WordAt, which stays within the line from LineAt. No state is kept between calls, so the
 * caller must hand back the preferred column.
 */
#include "session/LogCursor.h"

#include "session/LogText.h"

#include <QChar>

#include <algorithm>

namespace {

enum class CharKind { Word, Blank, Other };

CharKind KindOf(char16_t c) {
    const QChar ch(c);
    if (ch.isLetterOrNumber() || c == u'_')
        return CharKind::Word;
    return ch.isSpace() ? CharKind::Blank : CharKind::Other;
}

} // namespace

bool LogCursor::InsideCrLf(qsizetype at) const {
    // The bounds come first because Move passes unclamped targets, such as -1 or one past the end.
    return at > 0 && at < m_text.Size() && m_text.At(at - 1) == u'\r' && m_text.At(at) == u'\n';
}

TextSpan LogCursor::WordAt(qsizetype offset) const {
    const TextSpan line = LineAt(offset);
    if (line.start == line.end)
        return {offset, offset};
    // At or past the line's end, the last character decides.
    offset = std::min(offset, line.end - 1);
    const CharKind kind = KindOf(m_text.At(offset));
    TextSpan word{offset, offset + 1};
    if (kind == CharKind::Other)
        return word;
    while (word.start > line.start && KindOf(m_text.At(word.start - 1)) == kind)
        --word.start;
    while (word.end < line.end && KindOf(m_text.At(word.end)) == kind)
        ++word.end;
    return word;
}

TextSpan LogCursor::LineAt(qsizetype offset) const {
    const qsizetype line = m_text.LineOfOffset(offset);
    const qsizetype start = m_text.LineStart(line);
    return {start, start + m_text.LineLength(line)};
}

LogCursor::Step LogCursor::Move(qsizetype caret, CaretMove move, qsizetype preferredColumn,
                                qsizetype pageRows) const {
    const qsizetype line = m_text.LineOfOffset(caret);
    const qsizetype lineStart = m_text.LineStart(line);
    // A kept column survives short lines: from column 10 through a 3-character line, the caret
    // stops at 3, then returns to 10.
    const qsizetype column = preferredColumn >= 0 ? preferredColumn : caret - lineStart;
    const auto toLine = [&](qsizetype target) {
        target = std::clamp<qsizetype>(target, 0, m_text.LineCount() - 1);
        return m_text.LineStart(target) + std::min(column, m_text.LineLength(target));
    };
    qsizetype to = caret;
    bool vertical = false;
    switch (move) {
    case CaretMove::NextChar:
        to = caret + 1;
        if (InsideCrLf(to))
            ++to;
        break;
    case CaretMove::PreviousChar:
        to = caret - 1;
        if (InsideCrLf(to))
            --to;
        break;
    case CaretMove::NextWord: {
        const TextSpan word = WordAt(caret);
        // Blanks are a stop of their own: in "foo  bar" the caret goes 0, 3, 5. At a line's end
        // the word ends at the caret, so one step crosses the break.
        to = word.end > caret ? word.end : caret + 1;
        if (InsideCrLf(to))
            ++to;
        break;
    }
    case CaretMove::PreviousWord: {
        // Looking one character back makes a caret at a word's start reach the run before it.
        const TextSpan word = WordAt(std::max<qsizetype>(0, caret - 1));
        to = word.start < caret ? word.start : caret - 1;
        if (InsideCrLf(to))
            --to;
        break;
    }
    case CaretMove::NextLine:
        to = toLine(line + 1);
        vertical = true;
        break;
    case CaretMove::PreviousLine:
        to = toLine(line - 1);
        vertical = true;
        break;
    case CaretMove::NextPage:
        to = toLine(line + pageRows);
        vertical = true;
        break;
    case CaretMove::PreviousPage:
        to = toLine(line - pageRows);
        vertical = true;
        break;
    case CaretMove::StartOfLine: to = lineStart; break;
    case CaretMove::EndOfLine: to = lineStart + m_text.LineLength(line); break;
    case CaretMove::StartOfDocument: to = 0; break;
    case CaretMove::EndOfDocument: to = m_text.Size(); break;
    }
    // Any move that is not vertical returns -1, which forgets the kept column.
    return {std::clamp<qsizetype>(to, 0, m_text.Size()), vertical ? column : -1};
}
