/*
 * Turns the text of a custom string into message bytes, or into an error with a line to show for
 * it. Encode and EncodeText both run the Encoder, which reads the text once from left to right and
 * stops at the first error. Quoted characters, escapes and numbers all pass through EmitByte,
 * which enforces the length limit and marks zero bytes. EncodeText first turns the text into bytes
 * and, on failure, names a character that cannot be sent.
 */
#include "wire/CustomString.h"

#include "wire/Message.h"
#include "wire/WireText.h"

namespace CustomString {
namespace {

bool IsDecimalDigit(char c) {
    return c >= '0' && c <= '9';
}

// Gives -1 for anything that is not a hex digit; ReadHex uses that to find the end of a number.
int HexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

char Lower(char c) {
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}

// Good for one Run, since position, message and error live in members and are not reset. It keeps
// a reference to the text, which must outlive it.
class Encoder {
public:
    // stopAt: the position of a character that has no byte; reading stops there with an error.
    explicit Encoder(const QByteArray& text, qsizetype stopAt = -1) : m_text(text), m_stopAt(stopAt) {}

    // Each turn of the loop handles one character or one whole number. The helpers report trouble
    // through m_error, which the loop condition tests before going on.
    Result Run() {
        enum class State { Outside, Quoted, Escape };
        State state = State::Outside;
        while (m_pos < m_text.size() && m_error == Error::None) {
            // The default of -1 matches no position, so nothing stops the reading early.
            if (m_pos == m_stopAt) {
                m_error = Error::NotSendable;
                break;
            }
            const char c = m_text[m_pos];
            switch (state) {
            case State::Outside:
                // Separators add no bytes but do end a number: 12 34 gives 0C 22, while 1234 is
                // one number and gives 04 D2.
                if (c == '\t' || c == ' ' || c == ',' || c == '.') {
                    ++m_pos;
                } else if (c == '"') {
                    ++m_pos;
                    state = State::Quoted;
                } else if (Lower(c) == 'h') {
                    ++m_pos;
                    ReadHex();
                } else if (IsDecimalDigit(c)) {
                    // The position is not moved here because ReadDecimal needs this digit as the
                    // first of its number.
                    ReadDecimal();
                } else {
                    // Hex digits need the h: in 0D the 0 is read as a decimal number, and the D
                    // then ends up here.
                    m_error = Error::NotFormatted;
                }
                break;
            case State::Quoted:
                ++m_pos;
                if (c == '"')
                    state = State::Outside;
                else if (c == '\\')
                    state = State::Escape;
                else if (c == '\r' || c == '\n')
                    m_error = Error::MissingQuotes;
                else
                    EmitByte(c);
                break;
            case State::Escape:
                ++m_pos;
                // An escape covers one character, so the state returns to Quoted before that
                // character is looked at.
                state = State::Quoted;
                // The letter's case does not matter: \N is a line feed just like \n.
                switch (Lower(c)) {
                case '"':
                case '\\': EmitByte(c); break;
                case 'b': EmitByte(0x07); break; // bell, as the products have always been sent
                case 'n': EmitByte(0x0A); break;
                case 'r': EmitByte(0x0D); break;
                case 't': EmitByte(0x09); break;
                default: m_error = Error::InvalidEscape; break;
                }
                break;
            }
        }
        // The bytes gathered before the error are dropped, so a caller never gets part of a
        // message.
        if (m_error != Error::None)
            return {m_error, {}, {}};
        return {Error::None, m_message, {}};
    }

private:
    // A trailing h at the end of the text adds nothing; any other non-hex byte is an error.
    void ReadHex() {
        if (m_pos >= m_text.size())
            return;
        // The first digit must follow the h directly: "h 0D" with a blank between is an error.
        if (HexValue(m_text[m_pos]) < 0) {
            m_error = Error::BadHex;
            return;
        }
        quint64 value = 0;
        // All hex digits in a row form one number, which EmitValue then reorders: h0D0A0B gives 0A
        // 0D 0B. Writing h0D h0A h0B keeps the bytes in the typed order.
        while (m_pos < m_text.size() && HexValue(m_text[m_pos]) >= 0) {
            value = value * 16 + quint64(HexValue(m_text[m_pos]));
            // Tested after every digit, so the value is below 2^32 before each multiplication and
            // the 64-bit variable cannot overflow. Leading zeros do no harm, as the value counts
            // and not the number of digits.
            if (value > 0xFFFFFFFFull) {
                m_error = Error::NumberTooLarge;
                return;
            }
            ++m_pos;
        }
        EmitValue(quint32(value));
    }

    void ReadDecimal() {
        quint64 value = 0;
        while (m_pos < m_text.size() && IsDecimalDigit(m_text[m_pos])) {
            value = value * 10 + quint64(m_text[m_pos] - '0');
            // The same limit as in ReadHex: 4294967295 is accepted, 4294967296 is not.
            if (value > 0xFFFFFFFFull) {
                m_error = Error::NumberTooLarge;
                return;
            }
            ++m_pos;
        }
        EmitValue(quint32(value));
    }

    // Byte 1 upwards (as far as non-zero), then byte 0: 0x12345 gives 23 01 45. The products
    // expect numbers in this order.
    void EmitValue(quint32 v) {
        // Zero is a single byte however many digits were typed: h0000 gives one 00.
        if (v == 0) {
            EmitByte(0);
            return;
        }
        for (quint32 q = v / 256; q > 0; q /= 256)
            EmitByte(char(q % 256));
        EmitByte(char(v % 256));
    }

    // Each byte counts once towards the limit, a zero byte too, whatever the length of its marker.
    // That is why m_byteCount is kept apart from the size of m_message. Callers need not test for
    // failure, since Run sees m_error before the next character.
    void EmitByte(char b) {
        if (++m_byteCount > kMaxMessageBytes) {
            m_error = Error::TooLong;
            return;
        }
        if (b == '\0')
            m_message.append(Message::kNulMarker, Message::kNulMarkerLength);
        else
            m_message.append(b);
    }

    const QByteArray& m_text;
    const qsizetype m_stopAt;
    // The next character to read; the number readers leave it just past their last digit.
    qsizetype m_pos = 0;
    QByteArray m_message;
    int m_byteCount = 0;
    Error m_error = Error::None;
};

} // namespace

// Has no stop position, so every byte of the text is taken as it is.
Result Encode(const QByteArray& text) {
    return Encoder(text).Run();
}

Result EncodeText(const QString& text) {
    const qsizetype bad = WireText::FirstUnsendable(text);
    // One byte per UTF-16 unit, so positions in the bytes are positions in the text; the byte that
    // stands for the unsendable character is never read.
    const QByteArray bytes = WireText::Bytes(text);
    // The bad position only matters if reading gets that far: a format error earlier in the text
    // is reported instead, and then no character is named.
    Result result = Encoder(bytes, bad).Run();
    if (result.error == Error::NotSendable)
        result.unsendable = WireText::CharacterAt(text, bad);
    return result;
}

// The unsendable character is used for NotSendable alone; other errors ignore it, and None gives
// an empty line.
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
        // UTF-8 is used because the character has no single byte of its own to show.
        return "ERROR: Character '" + unsendable.toUtf8() +
               "' cannot be sent (only 8-bit characters can).  Nothing was sent.\r\n";
    }
    return {};
}

// The examples follow the Encoder's rules for quotes, h numbers and \", so a change to those rules
// must be made here too.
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
                          "\"Filename.mpg\"SE <0D>");
}

} // namespace CustomString
