#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

/// The custom-string language: quoted text with escapes, h-prefixed hex numbers and decimal
/// numbers, separated by blanks, commas or full stops. Zero bytes come out as NUL markers.
namespace CustomString {

inline constexpr int kMaxMessageBytes = 1023;

enum class Error {
    None,
    NotFormatted,   ///< a byte outside quotes that starts nothing
    InvalidEscape,  ///< a backslash followed by an unknown letter
    MissingQuotes,  ///< a line break inside quotes
    BadHex,         ///< h not followed by a hex digit
    TooLong,        ///< more than kMaxMessageBytes bytes would be sent
    NumberTooLarge, ///< a number that does not fit in 32 bits
    NotSendable,    ///< a typed character without a one-byte form (e.g. "€")
};

struct Result {
    Error error = Error::None;
    QByteArray message;      ///< empty on error
    QString unsendable;      ///< for NotSendable: the character, to name it in the error line
    qsizetype position = -1; ///< on error: where in the text the fault stands, from 0
    QByteArray reason;       ///< on error: what is wrong there, in a few words
    bool Ok() const { return error == Error::None; }
    /// The column of the fault, counted from 1.
    qsizetype Column() const { return position + 1; }
};

/// Encodes text already in wire bytes.
Result Encode(const QByteArray& text);
/// Encodes typed text: each character becomes its one byte (WireText); a character without one
/// is an error where it stands, like any other.
Result EncodeText(const QString& text);

/// The line appended to the log for an error; unsendable names the character for NotSendable.
QByteArray ErrorLine(Error error, const QString& unsendable = {});
/// The line that follows it: where the fault stands and why ("at column 1: text must be in double
/// quotes; see Help"). Empty when there is no error.
QByteArray WhereLine(const Result& result);

/// The whole syntax, one line a string, for the help box and the command line's help.
QStringList SyntaxLines();

/// The text of the "Custom String Help" box.
QString HelpText();
inline constexpr char kHelpTitle[] = "Custom String Help";

} // namespace CustomString
