#include "session/LogCursor.h"
#include "session/LogText.h"

#include <gtest/gtest.h>

namespace {

CLogText TextOf(const QString& s) {
    CLogText text;
    text.Append(s);
    return text;
}

const char* Name(CaretMove move) {
    switch (move) {
    case CaretMove::NextChar: return "NextChar";
    case CaretMove::PreviousChar: return "PreviousChar";
    case CaretMove::NextWord: return "NextWord";
    case CaretMove::PreviousWord: return "PreviousWord";
    case CaretMove::NextLine: return "NextLine";
    case CaretMove::PreviousLine: return "PreviousLine";
    case CaretMove::NextPage: return "NextPage";
    case CaretMove::PreviousPage: return "PreviousPage";
    case CaretMove::StartOfLine: return "StartOfLine";
    case CaretMove::EndOfLine: return "EndOfLine";
    case CaretMove::StartOfDocument: return "StartOfDocument";
    case CaretMove::EndOfDocument: return "EndOfDocument";
    }
    return "?";
}

// Three lines: "abcdef" 0..6, "ab" 8..10, "abcdef" 12..18 (18 is the end of the text).
const QString kLines = QStringLiteral("abcdef\r\nab\r\nabcdef");
// As the log shows a sent command and its answer.
const QString kLog = QStringLiteral("Sent (COM1):  ?V<0D>\r\nReceived (COM1): R1<0D>");

struct KeyCase {
    QString text;
    qsizetype caret;
    CaretMove move;
    qsizetype expected;
};

TEST(LogCursor, KeysMoveTheCaretByTheLogsRules) {
    const KeyCase cases[] = {
        // Characters; a CR LF is one step, and the caret stays inside the text.
        {"abc", 0, CaretMove::NextChar, 1},
        {"abc", 3, CaretMove::NextChar, 3},
        {"abc", 0, CaretMove::PreviousChar, 0},
        {"ab\r\ncd", 2, CaretMove::NextChar, 4},
        {"ab\r\ncd", 4, CaretMove::PreviousChar, 2},
        {"ab\rcd", 2, CaretMove::NextChar, 3}, // a lone CR is a character like any other
        {"ab\ncd", 3, CaretMove::PreviousChar, 2},
        {"", 0, CaretMove::NextChar, 0},
        // Words: letters and digits, blanks together, any other character alone.
        {kLog, 0, CaretMove::NextWord, 4},         // "Sent"
        {kLog, 4, CaretMove::NextWord, 5},         // the blank
        {kLog, 5, CaretMove::NextWord, 6},         // "(" alone
        {kLog, 11, CaretMove::NextWord, 12},       // ":" alone
        {kLog, 12, CaretMove::NextWord, 14},       // two blanks are one step
        {kLog, 16, CaretMove::NextWord, 17},       // "<"
        {kLog, 17, CaretMove::NextWord, 19},       // the hex byte "0D" is one word
        {kLog, 19, CaretMove::NextWord, 20},       // ">"
        {kLog, 20, CaretMove::NextWord, 22},       // at a line's end: over the line break
        {"a\r\n\r\nb", 3, CaretMove::NextWord, 5}, // from an empty line: over its line break
        {"a\r\n\r\nb", 5, CaretMove::PreviousWord, 3},
        {kLog, 19, CaretMove::PreviousWord, 17}, // back to the start of "0D"
        {kLog, 18, CaretMove::PreviousWord, 17}, // from inside a word: its start
        {kLog, 4, CaretMove::PreviousWord, 0},
        {kLog, 0, CaretMove::PreviousWord, 0},   // nothing before the start
        {kLog, 22, CaretMove::PreviousWord, 19}, // at a line's start: the last word before
        {"hello world", 11, CaretMove::PreviousWord, 6},
        {"hello world", 6, CaretMove::PreviousWord, 5},
        {"a_b9 x", 0, CaretMove::NextWord, 4},      // '_' and digits belong to words
        {"héllo wörld", 0, CaretMove::NextWord, 5}, // so do Latin-1 letters
        // Lines and pages; a line's end is before its line break.
        {kLines, 10, CaretMove::StartOfLine, 8},
        {kLines, 8, CaretMove::EndOfLine, 10},
        {kLines, 18, CaretMove::StartOfLine, 12},
        {kLines, 5, CaretMove::NextLine, 10}, // the shorter line ends first
        {kLines, 9, CaretMove::NextLine, 13},
        {kLines, 13, CaretMove::PreviousLine, 9},
        {kLines, 3, CaretMove::PreviousLine, 3}, // the first line stays where it is
        {kLines, 15, CaretMove::NextLine, 15},   // as does the last
        {kLines, 2, CaretMove::NextPage, 14},    // two lines a page (see below)
        {kLines, 14, CaretMove::PreviousPage, 2},
        {kLines, 9, CaretMove::NextPage, 13}, // a page past the end stops on the last line
        {kLines, 9, CaretMove::StartOfDocument, 0},
        {kLines, 9, CaretMove::EndOfDocument, 18},
        {kLines + "\r\n", 0, CaretMove::EndOfDocument, 20},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.text.toStdString() + " @" + std::to_string(c.caret) + " " + Name(c.move));
        const CLogText text = TextOf(c.text);
        EXPECT_EQ(LogCursor(text).Move(c.caret, c.move, -1, 2).caret, c.expected);
    }
}

TEST(LogCursor, UpAndDownKeepTheColumnTheyStartedFrom) {
    const CLogText text = TextOf(kLines);
    const LogCursor cursor(text);
    // Down from column 5 through the short line and on: the column comes back.
    LogCursor::Step step = cursor.Move(5, CaretMove::NextLine);
    EXPECT_EQ(step.caret, 10);
    EXPECT_EQ(step.preferredColumn, 5);
    step = cursor.Move(step.caret, CaretMove::NextLine, step.preferredColumn);
    EXPECT_EQ(step.caret, 17);
    EXPECT_EQ(step.preferredColumn, 5);
    step = cursor.Move(step.caret, CaretMove::PreviousPage, step.preferredColumn, 5);
    EXPECT_EQ(step.caret, 5);
    // Any other move forgets it.
    for (CaretMove other : {CaretMove::NextChar, CaretMove::PreviousWord, CaretMove::EndOfLine,
                            CaretMove::StartOfDocument, CaretMove::EndOfDocument}) {
        SCOPED_TRACE(Name(other));
        EXPECT_EQ(cursor.Move(10, other, 5).preferredColumn, -1);
    }
    EXPECT_EQ(cursor.Move(10, CaretMove::NextChar, 5).caret, 12); // from the short line's end, CR LF is one
}

TEST(LogCursor, ClicksSelectTheWordOrLineUnderThem) {
    struct SpanCase {
        QString text;
        qsizetype offset;
        TextSpan word;
        TextSpan line;
    };
    const SpanCase cases[] = {
        {kLog, 1, {0, 4}, {0, 20}},        {kLog, 13, {12, 14}, {0, 20}}, // the two blanks
        {kLog, 16, {16, 17}, {0, 20}},                                    // "<" alone
        {kLog, 18, {17, 19}, {0, 20}},                                    // "0D"
        {kLog, 20, {19, 20}, {0, 20}},     // at the line's end: its last character's word
        {kLog, 25, {22, 30}, {22, 45}},    // "Received"
        {kLog, 45, {44, 45}, {22, 45}},    // the end of the text
        {"a\r\n\r\nb", 3, {3, 3}, {3, 3}}, // an empty line has no word
        {"", 0, {0, 0}, {0, 0}},
    };
    for (const SpanCase& c : cases) {
        SCOPED_TRACE(c.text.toStdString() + " @" + std::to_string(c.offset));
        const CLogText text = TextOf(c.text);
        const LogCursor cursor(text);
        const TextSpan word = cursor.WordAt(c.offset);
        const TextSpan line = cursor.LineAt(c.offset);
        EXPECT_EQ(word.start, c.word.start);
        EXPECT_EQ(word.end, c.word.end);
        EXPECT_EQ(line.start, c.line.start);
        EXPECT_EQ(line.end, c.line.end);
    }
}

} // namespace
