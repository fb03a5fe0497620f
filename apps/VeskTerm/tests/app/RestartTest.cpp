// Real starts of the program, one after the other, sharing one settings file.
#include "catalogue/CustomStringList.h"
#include "catalogue/ProductInfo.h"
#include "session/CustomString.h"
#include "settings/SettingsStore.h"
#include "support/ProgramRun.h"
#include "support/RecordingLog.h"
#include "support/TestEnvironment.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>

namespace {

class Restart : public ::testing::Test {
protected:
    /// One run of the program without a window, with its own settings file, a local UDP port of the
    /// system's choosing and no serial ports to probe; returns when it has ended.
    void Run(const QStringList& arguments) {
        StoreAnyLocalPort(settings);
        QProcessEnvironment env = JobEnvironment(m_home.path(), settings);
        env.insert("QT_QPA_PLATFORM", "offscreen");
        QProcess program;
        program.setProcessEnvironment(env);
        program.start(QStringLiteral(VESKTERM_BINARY), arguments);
        ASSERT_TRUE(program.waitForStarted());
        if (!program.waitForFinished(20000)) {
            program.kill();
            program.waitForFinished();
            FAIL() << "the program did not end";
        }
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();
    }
    void Seed(const QByteArray& contents) {
        QFile f(settings);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(contents);
    }

    QTemporaryDir m_home;
    const QString settings = FreshSettingsPath();
};

// Saved strings keep their text exactly as typed, and still go out one byte per character.
TEST_F(Restart, SavedStringsWithAccentsSurviveAndSendTheirByte) {
    const QString name = u"Café"_qs;
    const QString string = u"\"café\" h0D"_qs;
    {
        SettingsStore store(settings);
        store.WriteDword("CheckUpdateOnLaunch", 0);
        store.WriteString("CustomString", u"\"é\""_qs);
        store.WriteString("CustStringName1", name);
        store.WriteString("CustString1", string);
        // 79 two-byte characters: 158 bytes as stored, the most that still reads back.
        store.WriteString("CustStringName2", QString(79, QChar(0xE9)));
        store.WriteString("CustString2", u"\"ü\""_qs);
    }
    Run({"-Exit"});
    Run({"-Exit"});

    SettingsStore saved(settings);
    ASSERT_TRUE(saved.HasValue("Product")) << "the runs saved their settings";
    EXPECT_EQ(saved.ReadString("CustomString"), u"\"é\""_qs);
    CustomStringList strings;
    strings.Load(saved);
    ASSERT_EQ(strings.Rows().size(), 2);
    EXPECT_EQ(strings.Rows()[0], (CustomStringList::Row{name, string}));
    EXPECT_EQ(strings.Rows()[1], (CustomStringList::Row{QString(79, QChar(0xE9)), u"\"ü\""_qs}));
    RecordingLog log;
    EXPECT_EQ(EncodeCustomString(strings.Rows()[0].string, log), QByteArray("caf\xE9\r"));
    EXPECT_EQ(EncodeCustomString(*saved.ReadString("CustomString"), log), QByteArray("\xE9"));
}

// A product whose Ethernet protocol is not its serial one, chosen over Ethernet, is still the product
// (and Ethernet still the connection) at the next start: with no serial port found and with -Ethernet.
TEST_F(Restart, ProductAndConnectionKindSurviveOverEthernet) {
    struct Case {
        QString product;
        QString protocol;
        int productPort;
    };
    const Case cases[] = {
        {QStringLiteral("Quartet"), QStringLiteral("Pioneer(VeskNet)"), 2639},
        {QStringLiteral("Marshal"), QStringLiteral("Portico(8-bit)"), 2637},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.product.toStdString());
        QFile::remove(settings);
        // Only the terminal's own end is bound while it runs, on a port of the system's choosing.
        Seed("[VeskTerm]\nCheckUpdateOnLaunch=0\nLocalUDPPort=0\n");
        Run({"-Product", c.product, "-Ethernet", "127.0.0.1", "-Exit"});
        Run({"-Exit"});

        SettingsStore saved(settings);
        EXPECT_EQ(saved.ReadDword("Product").value, quint32(ProductPosition(c.product)));
        EXPECT_EQ(saved.ReadDword("Connection").value, quint32(1));
        EXPECT_EQ(saved.ReadString("Protocol"), c.protocol);
        EXPECT_EQ(saved.ReadDword("ProductUDPPort").value, quint32(c.productPort));
        EXPECT_EQ(saved.ReadString("ProductIPAddress"), QStringLiteral("127.0.0.1"));
    }
}

} // namespace
