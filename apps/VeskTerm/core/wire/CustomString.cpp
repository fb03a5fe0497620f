/*
 * Turns typed custom-string text into message bytes, and words the faults it finds for the log and
 * the help. One pass over the bytes drives a small state machine; quoted characters, escapes and
 * numbers all funnel into a single byte sink, which enforces the length limit and writes zero
 * bytes as NUL markers. The first fault ends the pass, and the caller gets its kind, place and
 * reason but no message. Typed text is first converted to one byte per UTF-16 unit, so a fault's
 * byte position also points into the text.
 */
#include "wire/CustomString.h"

#include "wire/Message.h"
#include "wire/WireText.h"

namespace CustomString {
namespace {

bool IsDecimalDigit(char c) {
    return c >= '0' && c <= '9';
}

// Returns -1 for a byte that is no hex digit; ReadHex relies on the negative value to find where a
// number ends.
int HexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Folds A to Z only. Bytes above 0x7F pass through unchanged, whatever the locale.
char Lower(char c) {
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}

constexpr char kTooLargeReason[] = "the number does not fit in 32 bits (at most 4294967295 or hFFFFFFFF)";

// Serves one run: position, byte count and message are not reset, so a second text needs a new
// object. The text is held by reference and must outlive the encoder.
class Encoder {
public:
    // stopAt: the position of a character that has no byte; reading stops there with an error.
    explicit Encoder(const QByteArray& text, qsizetype stopAt = -1) : m_text(text), m_stopAt(stopAt) {}

    // Each turn of the loop either moves m_pos forward or sets an error, which is what makes it
    // end; a new branch must do one or the other. Text that ends inside quotes is accepted as if
    // they had been closed.
    Result Run() {
        enum class State { Outside, Quoted, Escape };
        State state = State::Outside;
        while (m_pos < m_text.size() && m_error == Error::None) {
            // Tested before the character is looked at, in whatever state. The default of -1 never
            // equals a position, so plain Encode never stops here. m_at still marks the previous
            // element at this point, which is why EncodeText sets the position itself.
            if (m_pos == m_stopAt) {
                m_error = Error::NotSendable;
                break;
            }
            const char c = m_text[m_pos];
            // An escape's fault is its backslash's, one before the letter.
            if (state != State::Escape)
                m_at = m_pos;
            switch (state) {
            case State::Outside:
                if (c == '\t' || c == ' ' || c == ',' || c == '.') {
                    ++m_pos;
                } else if (c == '"') {
                    ++m_pos;
                    state = State::Quoted;
                } else if (Lower(c) == 'h') {
                    ++m_pos;
                    ReadHex();
                } else if (IsDecimalDigit(c)) {
                    // The digit is not skipped here, unlike the h above, because ReadDecimal needs
                    // it as the first digit of the value.
                    ReadDecimal();
                } else {
                    Fail(Error::NotFormatted, "text must be in double quotes");
                }
                break;
            case State::Quoted:
                ++m_pos;
                if (c == '"')
                    state = State::Outside;
                else if (c == '\\')
                    state = State::Escape;
                else if (c == '\r' || c == '\n')
                    Fail(Error::MissingQuotes, "a line break inside quotes; close the quotes before it");
                else
                    EmitByte(c);
                break;
            case State::Escape:
                ++m_pos;
                // An escape covers exactly one character, so the state goes back to Quoted before
                // that character is judged.
                state = State::Quoted;
                // Folding the case makes \N the same as \n; the quote and the backslash are not
                // affected by it.
                switch (Lower(c)) {
                case '"':
                case '\\': EmitByte(c); break;
                case 'b': EmitByte(0x07); break; // bell, as the products have always been sent
                case 'n': EmitByte(0x0A); break;
                case 'r': EmitByte(0x0D); break;
                case 't': EmitByte(0x09); break;
                default:
                    Fail(Error::InvalidEscape,
                         "\\" + Named(c) + " is no escape; use \\\" \\\\ \\b \\n \\r or \\t");
                    break;
                }
                break;
            }
        }
        // The bytes gathered before the fault are dropped, so a caller cannot send half a string.
        if (m_error != Error::None)
            return {m_error, {}, {}, m_at, m_reason};
        return {Error::None, m_message, {}, -1, {}};
    }

private:
    /// The fault that ends reading; it stands where the current element began.
    void Fail(Error error, const QByteArray& reason) {
        m_error = error;
        m_reason = reason;
    }

    /// A byte as the reason names it: itself when printable, else in hex ("<0D>").
    static QByteArray Named(char c) {
        // Without the cast, a byte such as 0xE9 would be negative where char is signed and would
        // be named as a control character.
        const uchar b = uchar(c);
        if (b < 0x20 || b == 0x7F)
            return "<" + QByteArray::number(b, 16).rightJustified(2, '0').toUpper() + ">";
        return QString(QChar(b)).toUtf8(); // the typed character, whatever its byte
    }

    // A trailing h at the end of the text adds nothing; any other non-hex byte is an error.
    void ReadHex() {
        if (m_pos >= m_text.size())
            return;
        if (HexValue(m_text[m_pos]) < 0) {
            Fail(Error::BadHex, "h must be followed by hex digits (0-9, A-F)");
            return;
        }
        quint64 value = 0;
        // Takes as many hex digits as follow, so a number right after another needs a separator:
        // h0D13 is the single value 0x0D13 and gives 0D 13, while h0D,13 gives 0D 0D.
        while (m_pos < m_text.size() && HexValue(m_text[m_pos]) >= 0) {
            value = value * 16 + quint64(HexValue(m_text[m_pos]));
            // Checked after each digit. The value is at most 32 bits before the next
            // multiplication, so the 64-bit variable cannot overflow however long the number is.
            if (value > 0xFFFFFFFFull) {
                Fail(Error::NumberTooLarge, kTooLargeReason);
                return;
            }
            ++m_pos;
        }
        EmitValue(quint32(value));
    }

    // Run has already seen a digit at m_pos, so there is at least one to read. 300 is 0x12C and
    // gives 01 2C.
    void ReadDecimal() {
        quint64 value = 0;
        while (m_pos < m_text.size() && IsDecimalDigit(m_text[m_pos])) {
            value = value * 10 + quint64(m_text[m_pos] - '0');
            if (value > 0xFFFFFFFFull) {
                Fail(Error::NumberTooLarge, kTooLargeReason);
                return;
            }
            ++m_pos;
        }
        EmitValue(quint32(value));
    }

    // Byte 1 upwards (as far as non-zero), then byte 0: 0x12345 gives 23 01 45. The products
    // expect numbers in this order.
    void EmitValue(quint32 v) {
        if (v == 0) {
            EmitByte(0);
            return;
        }
        // Stops once the quotient is zero, so leading zeros add no bytes: h000D is the one byte
        // 0D. Zero bytes below the highest one are kept: h10000 gives 00 01 00.
        for (quint32 q = v / 256; q > 0; q /= 256)
            EmitByte(char(q % 256));
        EmitByte(char(v % 256));
    }

    void EmitByte(char b) {
        // Counts bytes as they go on the wire, not the length of m_message: a zero byte counts
        // once but appends the five characters of its marker. The 1024th byte fails before it is
        // appended.
        if (++m_byteCount > kMaxMessageBytes) {
            // The limit is spelled out here, in ErrorLine and in SyntaxLines, so a change to
            // kMaxMessageBytes must be carried into those texts as well.
            Fail(Error::TooLong, "byte 1024 would be sent; at most 1023 can");
            return;
        }
        if (b == '\0')
            m_message.append(Message::kNulMarker, Message::kNulMarkerLength);
        else
            m_message.append(b);
    }

    const QByteArray& m_text;
    const qsizetype m_stopAt;
    qsizetype m_pos = 0;
    qsizetype m_at = 0; ///< where the element being read began
    QByteArray m_message;
    int m_byteCount = 0;
    Error m_error = Error::None;
    QByteArray m_reason;
};

} // namespace

Result Encode(const QByteArray& text) {
    return Encoder(text).Run();
}

Result EncodeText(const QString& text) {
    // This is -1 when all characters can be sent, and the encoder then reads to the end.
    const qsizetype bad = WireText::FirstUnsendable(text);
    // One byte per UTF-16 unit, so positions in the bytes are positions in the text; the byte that
    // stands for the unsendable character is never read.
    const QByteArray bytes = WireText::Bytes(text);
    Result result = Encoder(bytes, bad).Run();
    // A fault that stands before the unsendable character ends the run first and is reported
    // instead, with its own position and reason.
    if (result.error == Error::NotSendable) {
        result.unsendable = WireText::CharacterAt(text, bad);
        result.position = bad;
        result.reason = "only 8-bit characters can be sent";
    }
    return result;
}

// The switch has no default, so a compiler can warn when a new Error value has no line here.
QByteArray ErrorLine(Error error, const QString& unsendable) {
    switch (error) {
    case Error::None: return {};
    case Error::NotFormatted:
        return "ERROR: Custom String not Formatted properly.  Click the 'Help' Button for assistance.\r\n";
    case Error::InvalidEscape:
        return "ERROR: Invalid Escape Sequence (\\).  Click the 'Help' Button for assistance.\r\n";
    case Error::MissingQuotes:
        return "ERROR: Custom String is missing quotes.  Click the 'Help' Button for assistance.\r\n";
    case Error::BadHex: return "Error: Problem found in Hex Sequence\r\n";
    case Error::TooLong: return "ERROR: Custom String is longer than 1023 bytes.  Nothing was sent.\r\n";
    case Error::NumberTooLarge:
        return "ERROR: Number larger than 32 bits in Custom String.  Nothing was sent.\r\n";
    case Error::NotSendable:
        return "ERROR: Character '" + unsendable.toUtf8() +
               "' cannot be sent (only 8-bit characters can).  Nothing was sent.\r\n";
    }
    return {};
}

// Positions count from 0 and columns from 1: in "1SE" x the x is at position 6 and is reported at
// column 7.
QByteArray WhereLine(const Result& result) {
    if (result.Ok())
        return {};
    return "at column " + QByteArray::number(result.Column()) + ": " + result.reason + "; see Help\r\n";
}

// Written by hand, not derived from the encoder, so a change to the accepted syntax must be made
// here too.
QStringList SyntaxLines() {
    // What the encoder above takes, element by element.
    return {
        QStringLiteral("\"text\"      the characters between double quotes, one byte each (8-bit characters"),
        QStringLiteral("            only). Inside the quotes: \\\" a quote, \\\\ a backslash, \\r carriage"),
        QStringLiteral("            return (0x0D), \\n line feed (0x0A), \\t tab (0x09), \\b bell (0x07),"),
        QStringLiteral("            in either case. A line break inside quotes is an error; quotes left"),
        QStringLiteral("            open at the end are closed there."),
        QStringLiteral("h0D, H1b2F  a hexadecimal number: h or H and hex digits."),
        QStringLiteral("13, 0       a decimal number: digits alone (13 is 0x0D, 0 a zero byte)."),
        QStringLiteral("            A number above 255 goes out as several bytes, its second byte up to"),
        QStringLiteral("            its highest, then its lowest: h1234 is 0x12 0x34, h12345 is"),
        QStringLiteral("            0x23 0x01 0x45. A number must fit in 32 bits (hFFFFFFFF)."),
        QStringLiteral("            A lone h at the very end adds nothing."),
        QStringLiteral("Blanks, tabs, commas and full stops between the parts are ignored; parts"),
        QStringLiteral("may also follow each other directly (\"?V\"h0D)."),
        QStringLiteral("At most 1023 bytes. With any error nothing is sent, and the log says"),
        QStringLiteral("at which column and why."),
        QStringLiteral("No carriage return is added: end the string with h0D (the window's"),
        QStringLiteral("\"Append CR\" box adds one to what is typed in the box)."),
    };
}

// Appends SyntaxLines instead of repeating the rules, so the help box cannot drift from the other
// users of that list.
QString HelpText() {
    return QStringLiteral("How to Create a Custom String:\r\n\r\n"
                          "When entering ASCII characters into your custom string, be sure\r\n"
                          "to wrap them in quotes.  (ie. \"?V\" or \"11SE\")\r\n\r\n"
                          "If you wish to enter in Hexadecimal values, simply precede\r\n"
                          "the value with an 'h' or 'H'.\r\n\r\n"
                          "Example of a typical Custom String:\r\n"
                          "\"1SE\" h0D\r\n\r\n"
                          "This example would be transmitted (in hexadecimal) as:\r\n"
                          "0x31 0x53 0x45 0x0d\r\n\r\n"
                          "If you wish to transmit a quote, simply precede\r\n"
                          "the value with a '\\'.\r\n\r\n"
                          "An Example of This is Searching a Filename:\r\n"
                          "\"\\\"Filename.mpg\\\"SE\" h0D\r\n\r\n"
                          "This example would be transmitted (hexadecimal shown in < >) as:\r\n"
                          "\"Filename.mpg\"SE <0D>") +
           QStringLiteral("\r\n\r\nThe whole syntax:\r\n") + SyntaxLines().join(QStringLiteral("\r\n"));
}

} // namespace CustomString
