#pragma once

#include "channels/PcClockInfo.h"
#include "session/TerminalSession.h"
#include "settings/SettingsStore.h"
#include "support/FixedClock.h"
#include "support/PtyPair.h"
#include "support/ScriptedPrompter.h"

#include <gtest/gtest.h>

#include <memory>

/// A session with real channels, a pty as its serial port and a private settings file.
class SessionFixture : public ::testing::Test {
protected:
    void SetUp() override;
    /// A fresh session on real channels reading the clock (the fixture's, stopped at 3 July 2011,
    /// 14:05:09.047 UTC, unless given), bound to no fixed UDP port.
    std::unique_ptr<TerminalSession> MakeSession(std::shared_ptr<ClockSource> clock = FixtureClock());
    static std::shared_ptr<ClockSource> FixtureClock() {
        return std::make_shared<FixedClock>(QTimeZone::utc(), QDate(2011, 7, 3), QTime(14, 5, 9, 47));
    }
    /// Probes with the pty as the stored port, loads nothing (first run) and opens serial.
    void StartOnPty(const QString& product = QStringLiteral("Gigue"));
    /// The log after the greeting line.
    QString LogAfterGreeting() const;

    PtyPair pty;
    ScriptedPrompter prompter;
    std::unique_ptr<SettingsStore> store;
    std::unique_ptr<TerminalSession> session;
};
