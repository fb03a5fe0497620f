/*
 * Gives the test process one temporary folder and points the environment at paths inside it. The
 * folder is made at first use and removed with its contents when the process ends.
 */
#include "support/TestEnvironment.h"

#include <QDir>
#include <QTemporaryDir>
#include <QUuid>

namespace {
QTemporaryDir& RunDir() {
    static QTemporaryDir dir;
    return dir;
}
} // namespace

void PrepareTestEnvironment() {
    const QString root = RunDir().path();
    QDir(root).mkpath(QStringLiteral("runtime"));
    // Qt expects a runtime folder that only its owner can enter.
    QFile::setPermissions(root + QStringLiteral("/runtime"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", (root + QStringLiteral("/runtime")).toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (root + QStringLiteral("/config")).toLocal8Bit());
    qputenv("VESKTERM_SETTINGS", (root + QStringLiteral("/default-settings.conf")).toLocal8Bit());
    // The start-up probe must never open the machine's real serial ports.
    qputenv("VESKTERM_SERIAL_PORTS", "");
}

QString FreshSettingsPath() {
    // The UUID keeps two calls from sharing a file.
    return RunDir().path() + QStringLiteral("/settings-") +
           QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral(".conf");
}
