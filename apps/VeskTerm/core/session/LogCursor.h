#pragma once

#include <QtGlobal>

class CLogText;

/// The ways a key moves the caret in the log view (the same move extends the selection with Shift).
enum class CaretMove {
    NextChar,
    PreviousChar,
    NextWord,
    PreviousWord,
    NextLine,
    PreviousLine,
    NextPage,
    PreviousPage,
    StartOfLine,
    EndOfLine,
    StartOfDocument,
    EndOfDocument,
};

/// [start, end) in text offsets.
struct TextSpan {
    qsizetype start = 0;
    qsizetype end = 0;
    friend bool operator==(const TextSpan&, const TextSpan&) = default;
};

/// The caret and word rules of the log text, without widgets: where a key takes the caret and which
/// word or line a click selects. Offsets are those of CLogText (the discarded-text notice included).
class LogCursor {
public:
    explicit LogCursor(const CLogText& text) : m_text(text) {}

    struct Step {
        qsizetype caret = 0;            ///< always within [0, text size]
        qsizetype preferredColumn = -1; ///< the column to keep for the next move up or down, -1 none
    };
    /// Where move takes a caret at offset caret. preferredColumn is the column kept from an earlier
    /// move up or down (-1: the caret's own); pageRows is how many lines a page move crosses.
    Step Move(qsizetype caret, CaretMove move, qsizetype preferredColumn = -1, qsizetype pageRows = 1) const;

    /// The word at offset within its line: letters, digits and '_' make words (a hex byte "0D" inside
    /// "<0D>" is one), blanks group with blanks, any other character stands alone. On an empty line
    /// the empty span at offset; at a line's end the line's last word.
    TextSpan WordAt(qsizetype offset) const;
    /// The line holding offset, without its line break.
    TextSpan LineAt(qsizetype offset) const;

private:
    /// A "\r\n" is one step: the caret never stops between its two characters.
    bool InsideCrLf(qsizetype at) const;

    const CLogText& m_text;
};
