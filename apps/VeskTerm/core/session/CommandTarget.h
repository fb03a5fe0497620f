#pragma once

#include "session/LogSink.h"
#include "wire/Message.h"

#include <QByteArray>

class PcClockInfo;
class Prompter;
class ProtocolInfo;

/// What a product page may use of the session: the one send entry, the protocol in use, the PC
/// clock, the prompter and the log (for plain lines such as the custom-string encoder's errors).
/// TerminalSession implements it; page tests pass a recorder.
class CommandTarget {
public:
    virtual ~CommandTarget() = default;

    /// Sends a message (prefix and carriage return added as configured) and logs it. A secret range
    /// goes to the wire as it is and shows as '*' in the log.
    virtual void SendCommand(const QByteArray& message, bool appendCr, SecretRange secret = {}) = 0;
    /// The protocol entry in use (the product's pick for the kind in use), or null when there is
    /// none; asked at click time, since the connection may change while a page is shown.
    virtual const ProtocolInfo* CurrentProtocol() const = 0;
    virtual PcClockInfo& PcClock() = 0;
    virtual Prompter& GetPrompter() = 0;
    virtual LogSink& Log() = 0;
};
