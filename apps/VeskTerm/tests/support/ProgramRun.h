#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

/// Helpers for tests that run the real program or depend on the machine: free ports, a scheduled
/// job's environment, a product's stored position, a program copy beside a fake updater.

/// A UDP port nobody holds right now (bound to port 0, then released).
quint16 FreeUdpPort();
/// Whether the port can be bound on every IPv4 address right now.
bool UdpPortIsFree(quint16 port);

/// The environment of a scheduled job: no display, the test's own settings file, no serial probe,
/// the temporary folder `tmp` (the home folder when empty).
QProcessEnvironment JobEnvironment(const QString& home, const QString& settings, const QString& tmp = {});

/// The product's place in the name-sorted product list, as the "Product" setting holds it.
int ProductPosition(const QString& name);

/// True on CI (CI=true), where a check that cannot run is a failure, not a skip.
bool OnCi();

/// Skips the test for a reason the machine gives (a busy port, a missing tool); on CI it fails with
/// that reason instead, so coverage never vanishes from a green run.
#define SKIP_OR_FAIL_ON_CI(reason)                                                                           \
    do {                                                                                                     \
        if (OnCi()) {                                                                                        \
            FAIL() << (reason) << " (CI=true: this check must run)";                                         \
        }                                                                                                    \
        GTEST_SKIP() << (reason);                                                                            \
    } while (false)

/// A copy of the program in a folder of its own, beside an "updater" folder whose checker answers
/// "update available" (exit code 1) and whose updater leaves a mark if it is ever started.
class ProgramWithUpdater {
public:
    ProgramWithUpdater();
    QString Program() const;
    bool UpdaterStarted() const;

private:
    void WriteScript(const QString& name, const QByteArray& body);
    QTemporaryDir m_dir;
};
