/*
 * Turns a byte stream into Telnet data and commands and decides what a client answers. Received
 * pieces pass through the decoder, which returns the plain data and lists the commands as events;
 * the client then works through those events in order and collects its replies for the caller to
 * send. Decoder state and the per-option tables outlive a call, so one object must see one
 * connection's bytes from the start and in order. The opening requests mark their options as
 * asked, and the later answers are judged by those marks.
 */
#include "channels/Rfc2217.h"

#include <initializer_list>
#include <utility>

namespace Rfc2217 {

namespace {

QByteArray Bytes(std::initializer_list<unsigned char> bytes) {
    QByteArray out;
    for (const unsigned char byte : bytes)
        out.append(char(byte));
    return out;
}

} // namespace

QByteArray EscapeIac(const QByteArray& data) {
    // Without a 0xFF the input comes back as it is, which shares its buffer instead of copying it
    // byte by byte.
    if (!data.contains(char(kIac)))
        return data;
    QByteArray escaped;
    escaped.reserve(data.size() + 8);
    for (const char byte : data) {
        escaped.append(byte);
        if (static_cast<unsigned char>(byte) == kIac)
            escaped.append(byte);
    }
    return escaped;
}

QByteArray Command(unsigned char verb, unsigned char option) {
    return Bytes({kIac, verb, option});
}

QByteArray ComPortRequest(unsigned char command, const QByteArray& value) {
    // Only the value is escaped: a 0xFF in it would otherwise read as the start of a command,
    // while the framing IACs must stay single.
    return Bytes({kIac, kSb, kComPortOption, command}) + EscapeIac(value) + Bytes({kIac, kSe});
}

QByteArray LineRequests(quint32 rate) {
    // The rate goes out as four bytes, highest first: 115200 is 0x0001C200, so the request is FF
    // FA 2C 01 00 01 C2 00 FF F0.
    const QByteArray rateBytes = Bytes({(unsigned char)(rate >> 24), (unsigned char)(rate >> 16),
                                        (unsigned char)(rate >> 8), (unsigned char)rate});
    return ComPortRequest(kSetBaudRate, rateBytes) + ComPortRequest(kSetDataSize, QByteArray(1, char(8))) +
           ComPortRequest(kSetParity, QByteArray(1, char(kParityNone))) +
           ComPortRequest(kSetStopSize, QByteArray(1, char(kStopBitsOne)));
}

// ---------------------------------------------------------------------------------------------

QByteArray Decoder::Feed(const QByteArray& bytes, std::vector<Event>& events) {
    QByteArray data;
    data.reserve(bytes.size());
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        switch (m_state) {
        case State::Data:
            if (byte == kIac)
                m_state = State::Iac;
            else
                data.append(c);
            break;
        case State::Iac:
            if (byte == kIac) {
                data.append(c);
                m_state = State::Data;
            } else if (byte == kDo || byte == kDont || byte == kWill || byte == kWont) {
                m_verb = byte;
                m_state = State::Option;
            } else if (byte == kSb) {
                m_state = State::SubOption;
            } else {
                events.push_back({Event::Kind::Other, byte, 0, {}});
                m_state = State::Data;
            }
            break;
        case State::Option:
            events.push_back({Event::Kind::Negotiation, m_verb, byte, {}});
            m_state = State::Data;
            break;
        case State::SubOption:
            m_sub = {Event::Kind::Subnegotiation, kSb, byte, {}};
            m_state = State::SubData;
            break;
        case State::SubData:
            // Bytes beyond the limit are dropped but the state still advances, so the closing IAC
            // SE is found and data after it is not swallowed.
            if (byte == kIac)
                m_state = State::SubIac;
            else if (m_sub.value.size() < kMaxSubnegotiation)
                m_sub.value.append(c);
            break;
        case State::SubIac:
            if (byte == kIac) {
                if (m_sub.value.size() < kMaxSubnegotiation)
                    m_sub.value.append(c);
                m_state = State::SubData;
            } else if (byte == kSe) {
                events.push_back(std::exchange(m_sub, {}));
                m_state = State::Data;
            } else {
                // A subnegotiation left unended: what came is taken as it is, and the byte is the
                // command that follows it.
                events.push_back(std::exchange(m_sub, {}));
                // The state must be Iac before the byte is fed again, so that it is read as a
                // command. In IAC SB 44 101 IAC WILL 0, the WILL ends the subnegotiation and the 0
                // then completes a negotiation. The nested call goes no deeper, as the Iac state
                // never feeds again.
                m_state = State::Iac;
                const QByteArray rest = Feed(QByteArray(1, c), events);
                data.append(rest);
            }
            break;
        }
    }
    return data;
}

// ---------------------------------------------------------------------------------------------

bool Client::WantedHere(unsigned char option) {
    return option == kComPortOption || option == kBinary || option == kSuppressGoAhead;
}

// COM-PORT-CONTROL is wanted on the client's side only, so a server's own WILL for it is answered
// with DONT.
bool Client::WantedThere(unsigned char option) {
    return option == kBinary || option == kSuppressGoAhead;
}

QByteArray Client::Opening() {
    QByteArray out;
    for (const unsigned char option : {kComPortOption, kBinary, kSuppressGoAhead}) {
        // Marked before any answer can arrive; without the mark, the server's DO would be answered
        // with a second WILL.
        m_here[option].asked = true;
        out += Command(kWill, option);
    }
    for (const unsigned char option : {kBinary, kSuppressGoAhead}) {
        m_there[option].asked = true;
        out += Command(kDo, option);
    }
    return out;
}

Client::Received Client::Receive(const QByteArray& bytes) {
    Received out;
    std::vector<Event> events;
    out.data = m_decoder.Feed(bytes, events);
    for (const Event& event : events)
        Negotiate(event, out);
    return out;
}

void Client::Negotiate(const Event& event, Received& out) {
    if (event.kind == Event::Kind::Subnegotiation) {
        // The server's answer to SET-BAUDRATE is the rate it set.
        if (event.option == kComPortOption && event.value.size() == 5 &&
            static_cast<unsigned char>(event.value[0]) == kServerOffset + kSetBaudRate) {
            // The size check left one command byte and four rate bytes, highest first: 101, 0, 0,
            // 0x25, 0x80 gives 9600.
            quint32 rate = 0;
            for (int i = 1; i < 5; ++i)
                rate = (rate << 8) | static_cast<unsigned char>(event.value[i]);
            m_serverRate = rate;
        }
        return;
    }
    if (event.kind != Event::Kind::Negotiation)
        return;
    const unsigned char option = event.option;
    // Some servers refuse our WILL with a WONT of their own instead of a DONT: a refusal all the same.
    if (event.verb == kWont && option == kComPortOption && m_here[option].asked) {
        // With the mark cleared, a DONT that follows changes nothing and gets no reply.
        m_here[option].asked = false;
        out.comPort = false;
        return;
    }
    const bool toUs = event.verb == kDo || event.verb == kDont;
    // DO and DONT concern the client's side, WILL and WONT the server's; the same option number
    // has separate state for each.
    OptionState& state = toUs ? m_here[option] : m_there[option];
    const bool wanted = toUs ? WantedHere(option) : WantedThere(option);
    const bool enable = event.verb == kDo || event.verb == kWill;
    // An answer uses up the mark, so a later change of the same option counts as the server's own
    // request and is answered.
    const bool answersUs = std::exchange(state.asked, false);
    const bool was = state.enabled;
    // Only a change of an option's state is answered, and never an answer to our own request, so
    // that no two ends can talk in a loop (RFC 854). An option not wanted is refused.
    if (enable && !wanted) {
        out.reply += Command(toUs ? kWont : kDont, option);
        return;
    }
    state.enabled = enable;
    if (was == enable) {
        // Our request refused: the option stays off.
        if (!enable && answersUs && toUs && option == kComPortOption)
            out.comPort = false;
        return;
    }
    // After the opening, DO 0 gets no reply; a later DONT 0 gets WONT 0, and another DO 0 gets
    // WILL 0.
    if (!answersUs)
        out.reply += Command(enable ? (toUs ? kWill : kDo) : (toUs ? kWont : kDont), option);
    // Reached only on a real change, so a repeated DO does not send the line requests again. A
    // DONT after agreement reports false here too.
    if (toUs && option == kComPortOption) {
        out.comPort = enable;
        if (enable)
            out.reply += LineRequests(m_rate);
    }
}

} // namespace Rfc2217
