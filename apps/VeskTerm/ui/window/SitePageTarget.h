#pragma once

#include "session/CommandTarget.h"

/// What the product pages send through: the one-device session, or, while a site is open, the site's
/// target for the product shown (every selected device of that product). The pages are made once
/// with this and never learn which it is.
class SitePageTarget : public CommandTarget {
public:
    explicit SitePageTarget(CommandTarget& session) : m_session(session), m_current(&session) {}

    /// Sends go to target from now on; to the session with Reset.
    void Use(CommandTarget& target) { m_current = &target; }
    void Reset() { m_current = &m_session; }
    bool UsesSession() const { return m_current == &m_session; }

    void SendCommand(const QByteArray& message, bool appendCr, SecretRange secret = {}) override {
        m_current->SendCommand(message, appendCr, secret);
    }
    const ProtocolInfo* CurrentProtocol() const override { return m_current->CurrentProtocol(); }
    PcClockInfo& PcClock() override { return m_current->PcClock(); }
    Prompter& GetPrompter() override { return m_current->GetPrompter(); }
    LogSink& Log() override { return m_current->Log(); }

private:
    CommandTarget& m_session;
    CommandTarget* m_current;
};
