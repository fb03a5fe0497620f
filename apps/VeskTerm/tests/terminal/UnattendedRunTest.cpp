#include "app/SettingsStore.h"
#include "support/PtyPair.h"
#include "support/TestEnvironment.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// A scheduled job: no display, a product and a port on the command line, send the time, exit.
TEST(UnattendedRun, SendsTheTimeAndExitsWithoutADisplay) {
    PtyPair pty;
    ASSERT_TRUE(pty.IsValid());
    QTemporaryDir home;
    const QString settings = FreshSettingsPath();

    QProcessEnvironment env;
    env.insert("PATH", qEnvironmentVariable("PATH"));
    env.insert("HOME", home.path());
    env.insert("XDG_RUNTIME_DIR", qEnvironmentVariable("XDG_RUNTIME_DIR"));
    env.insert("VESKTERM_SETTINGS", settings);
    env.insert("VESKTERM_SERIAL_PORTS", "");
    QProcess program;
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(VESKTERM_BINARY),
                  {"-Product", "Cinder", "-Serial", pty.SlavePath(), "-SendPCTime", "-Exit"});
    ASSERT_TRUE(program.waitForStarted());

    const QByteArray wire = pty.Read(11, 15000);
    ASSERT_TRUE(program.waitForFinished(15000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
    EXPECT_TRUE(QRegularExpression("^[0-2]\\d:[0-5]\\d:[0-5]\\dTI\r$").match(QString::fromLatin1(wire)).hasMatch())
        << wire.toStdString();
    EXPECT_TRUE(program.readAllStandardError().contains("no display"));

    SettingsStore saved(settings);
    EXPECT_EQ(saved.ReadString("ComPort"), pty.SlavePath());
    EXPECT_EQ(saved.ReadDword("Connection").value, 0u);
}
