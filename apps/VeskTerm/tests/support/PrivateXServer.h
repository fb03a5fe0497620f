#pragma once

#include "support/ProgramRun.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QProcess>
#include <QString>

/// An X server of the test's own (Xvfb), on a display number it chose itself (-displayfd), so
/// tests running at the same time never meet on one display.
class PrivateXServer {
public:
    /// screen: width x height x depth of its one screen.
    explicit PrivateXServer(const QString& screen = QStringLiteral("1024x768x24")) {
        m_server.start(QStringLiteral("Xvfb"), {"-displayfd", "1", "-screen", "0", screen, "-nolisten", "tcp",
                                                "-nolisten", "unix", "-listen", "local"});
        if (!m_server.waitForStarted(5000))
            return;
        QByteArray number;
        QElapsedTimer clock;
        clock.start();
        while (!number.endsWith('\n') && clock.elapsed() < 15000 && m_server.state() == QProcess::Running)
            if (m_server.waitForReadyRead(500))
                number += m_server.readAllStandardOutput();
        if (number.endsWith('\n'))
            m_display = ':' + QString::fromLatin1(number.trimmed());
    }
    ~PrivateXServer() { End(); }
    PrivateXServer(const PrivateXServer&) = delete;
    PrivateXServer& operator=(const PrivateXServer&) = delete;

    /// ":N", empty when the server did not start.
    QString Display() const { return m_display; }
    void End() { EndChild(m_server); }

private:
    QProcess m_server;
    QString m_display;
};
