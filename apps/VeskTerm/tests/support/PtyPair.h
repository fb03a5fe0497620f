#pragma once

#include <QByteArray>
#include <QString>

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
    /// Reads what arrives until `expected` bytes came or the time-out passed, running the Qt
    /// event loop meanwhile so the terminal side can work.
    QByteArray Read(int expected, int timeoutMs = 2000);
    /// Everything that arrives within the time.
    QByteArray Drain(int timeoutMs = 100);
    /// The output speed the terminal side set on the line.
    int OutputBaud() const;

private:
    int m_master = -1;
    int m_slave = -1;
    QString m_slavePath;
};
