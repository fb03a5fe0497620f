#pragma once

#include <QByteArray>
#include <QString>

#include <termios.h>

/// A pseudo-terminal pair standing in for a serial cable: the terminal opens SlavePath(), the test
/// reads and writes the master side.
class PtyPair {
public:
    PtyPair();
    ~PtyPair();
    PtyPair(const PtyPair&) = delete;
    PtyPair& operator=(const PtyPair&) = delete;

    bool IsValid() const { return m_master >= 0; }
    QString SlavePath() const { return m_slavePath; }
    int MasterFd() const { return m_master; }

    void Write(const QByteArray& bytes);
    /// The far end goes away, as an unplugged cable: the terminal's side reads a hang-up.
    void CloseMaster();
    /// Reads what arrives until `expected` bytes came or the time-out passed, running the Qt
    /// event loop meanwhile so the terminal side can work. Expecting nothing (0) waits the whole
    /// time, as Drain does: a read that stopped at once would see nothing even if bytes followed.
    QByteArray Read(int expected, int timeoutMs = 2000);
    /// Everything that arrives within the time; always waits the whole time.
    QByteArray Drain(int timeoutMs = 100);
    /// What a "nothing may be sent" check reads: everything within a time long enough for a queued
    /// write of the terminal side to reach the line.
    QByteArray Silence() { return Drain(kQuietMs); }
    static constexpr int kQuietMs = 250;
    /// The output speed the terminal side set on the line.
    int OutputBaud() const;
    /// The line settings of the terminal side (a pty's master reports its slave's).
    termios LineSettings() const;

private:
    QByteArray ReadFor(qsizetype expected, int timeoutMs);

    int m_master = -1;
    int m_slave = -1;
    QString m_slavePath;
};
