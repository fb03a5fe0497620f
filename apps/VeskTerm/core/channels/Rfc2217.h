#pragma once

#include <QByteArray>

#include <optional>
#include <vector>

/// The Telnet side of a serial line served with RFC 2217 (COM-PORT-CONTROL), as plain code without a
/// socket: what the client says, how the bytes it receives are taken apart, and how it answers.
namespace Rfc2217 {

// Telnet commands (RFC 854).
inline constexpr unsigned char kIac = 255;
inline constexpr unsigned char kDont = 254;
inline constexpr unsigned char kDo = 253;
inline constexpr unsigned char kWont = 252;
inline constexpr unsigned char kWill = 251;
inline constexpr unsigned char kSb = 250;
inline constexpr unsigned char kSe = 240;

// Options.
inline constexpr unsigned char kBinary = 0;          ///< RFC 856: 8-bit data, no NVT line-end rules
inline constexpr unsigned char kSuppressGoAhead = 3; ///< RFC 858: a full-duplex stream
inline constexpr unsigned char kComPortOption = 44;  ///< RFC 2217

// COM-PORT-OPTION commands from the client; the server's answers are these plus kServerOffset.
inline constexpr unsigned char kSetBaudRate = 1;
inline constexpr unsigned char kSetDataSize = 2;
inline constexpr unsigned char kSetParity = 3;
inline constexpr unsigned char kSetStopSize = 4;
inline constexpr unsigned char kServerOffset = 100;
inline constexpr unsigned char kParityNone = 1;
inline constexpr unsigned char kStopBitsOne = 1;

/// Data bytes as they go inside a Telnet stream: every 0xFF doubled.
QByteArray EscapeIac(const QByteArray& data);
/// IAC verb option.
QByteArray Command(unsigned char verb, unsigned char option);
/// IAC SB COM-PORT-OPTION command value IAC SE, the value escaped.
QByteArray ComPortRequest(unsigned char command, const QByteArray& value);
/// The four requests that set the line to rate-8-N-1.
QByteArray LineRequests(quint32 rate);

/// One Telnet command taken out of the received stream.
struct Event {
    enum class Kind { Negotiation, Subnegotiation, Other };
    Kind kind = Kind::Other;
    unsigned char verb = 0;   ///< DO/DONT/WILL/WONT; for Other the command byte
    unsigned char option = 0; ///< the option negotiated, or the subnegotiation's option
    QByteArray value;         ///< a subnegotiation's bytes after the option, unescaped
    bool operator==(const Event&) const = default;
};

/// Separates the data from the Telnet commands in a received stream, in pieces as they arrive: a
/// command split across two pieces is completed by the second.
class Decoder {
public:
    /// The data bytes of the piece (0xFF 0xFF read as one 0xFF); the commands go to events.
    QByteArray Feed(const QByteArray& bytes, std::vector<Event>& events);

private:
    enum class State { Data, Iac, Option, SubOption, SubData, SubIac };
    State m_state = State::Data;
    unsigned char m_verb = 0;
    Event m_sub;
    /// A subnegotiation longer than this is no COM-PORT message: the rest of it is dropped.
    static constexpr int kMaxSubnegotiation = 256;
};

/// The client's side of the option negotiation. It asks for COM-PORT-CONTROL and for a transparent
/// 8-bit stream (BINARY, SUPPRESS-GO-AHEAD, both ways), refuses every other option, and sets the
/// line once the server has agreed.
class Client {
public:
    explicit Client(quint32 rate) : m_rate(rate) {}

    /// What the client says first, as the connection opens.
    QByteArray Opening();
    /// What is sent for data bytes.
    static QByteArray Encode(const QByteArray& data) { return EscapeIac(data); }

    struct Received {
        QByteArray data;  ///< the data bytes
        QByteArray reply; ///< what the client answers (negotiation, the line requests)
        /// Set when the server answered the COM-PORT-CONTROL request: true it agreed (the line
        /// requests are in reply), false it refused.
        std::optional<bool> comPort;
    };
    Received Receive(const QByteArray& bytes);

    /// Whether the server has agreed to COM-PORT-CONTROL (and the line requests went).
    bool ComPortAgreed() const { return m_here[kComPortOption].enabled; }
    /// The rate the server said it set, once it has said so.
    std::optional<quint32> ServerRate() const { return m_serverRate; }

private:
    /// Whether the client asks for the option on its own side (WILL) / the server's side (DO).
    static bool WantedHere(unsigned char option);
    static bool WantedThere(unsigned char option);
    void Negotiate(const Event& event, Received& out);

    struct OptionState {
        bool enabled = false;
        bool asked = false; ///< our request is on its way; its answer needs none
    };
    quint32 m_rate;
    Decoder m_decoder;
    OptionState m_here[256]{};
    OptionState m_there[256]{};
    std::optional<quint32> m_serverRate;
};

} // namespace Rfc2217
