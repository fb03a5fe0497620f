#pragma once

#include "channels/PcClockInfo.h"
#include "session/TerminalSession.h"
#include "settings/SettingsStore.h"
#include "support/PtyPair.h"
#include "support/ScriptedPrompter.h"

#include <gtest/gtest.h>

#include <memory>

/// A clock fixed at 3 July 2011, 14:05:09.047 UTC.
class FixedClock : public ClockSource {
public:
    QDateTime Now() const override;
    QTimeZone Zone() const override { return QTimeZone::utc(); }
};

/// A session with real channels, a pty as its serial port and a private settings file.
class SessionFixture : public ::testing::Test {
protected:
    void SetUp() override;
    /// A fresh session on real channels with the fixed clock, bound to no fixed UDP port.
    std::unique_ptr<TerminalSession> MakeSession();
    /// Probes with the pty as the stored port, loads nothing (first run) and opens serial.
    void StartOnPty(const QString& product = QStringLiteral("Gigue"));
    /// The log after the greeting line.
    QString LogAfterGreeting() const;

    PtyPair pty;
    ScriptedPrompter prompter;
    std::unique_ptr<SettingsStore> store;
    std::unique_ptr<TerminalSession> session;
};
