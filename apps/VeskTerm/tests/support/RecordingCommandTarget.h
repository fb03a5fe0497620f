#pragma once

#include "catalogue/ProductInfo.h"
#include "channels/PcClockInfo.h"
#include "session/CommandTarget.h"
#include "support/RecordingLog.h"
#include "support/ScriptedPrompter.h"

#include <QByteArray>
#include <QList>

#include <ostream>

/// A CommandTarget for page tests: records every SendCommand call, answers prompts from a script,
/// keeps the log lines, offers the system clock unless a test gives it another source, and reports
/// the protocol a test put in use.
class RecordingCommandTarget : public CommandTarget {
public:
    struct Sent {
        QByteArray message;
        bool appendCr = true;
        SecretRange secret;
        bool operator==(const Sent&) const = default;
    };

    void SendCommand(const QByteArray& message, bool appendCr, SecretRange secret = {}) override {
        sent.append({message, appendCr, secret});
    }
    const ProtocolInfo* CurrentProtocol() const override { return protocol; }
    /// Puts the product's default protocol of that kind in use, as a session would on selecting it.
    void UseProtocolOf(const ProductInfo* product, ConnectionKind kind = Serial) {
        protocol = product ? product->DefaultProtocol(kind) : nullptr;
    }
    PcClockInfo& PcClock() override { return clock; }
    Prompter& GetPrompter() override { return prompter; }
    LogSink& Log() override { return log; }

    /// Forgets what was sent, prompted and logged so far.
    void Clear() {
        sent.clear();
        prompter.Clear();
        log.entries.clear();
    }

    QList<Sent> sent;
    const ProtocolInfo* protocol = nullptr;
    ScriptedPrompter prompter;
    RecordingLog log;
    PcClockInfo clock;
};

inline void PrintTo(const RecordingCommandTarget::Sent& s, std::ostream* os) {
    *os << '"' << s.message.toStdString() << "\" (" << s.message.toHex(' ').toStdString() << ")"
        << (s.appendCr ? " +CR" : " no CR");
    if (!s.secret.IsEmpty())
        *os << " secret " << s.secret.offset << "+" << s.secret.length;
}
