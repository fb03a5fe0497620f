// The documents a user reads name every switch of the command line.
#include "session/CommandLine.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

namespace {

/// The switches a text names: "-Word" or "--word-word", not inside a word or a path.
QSet<QString> SwitchesIn(const QString& text) {
    static const QRegularExpression word(QStringLiteral("(?<![\\w/.-])(--?[A-Za-z][A-Za-z-]*[A-Za-z])"));
    QSet<QString> found;
    for (auto it = word.globalMatch(text); it.hasNext();)
        found.insert(it.next().captured(1));
    return found;
}

QString Read(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

// What --help lists is the whole command line; the manual page (its source, where "\-" is a hyphen),
// the user guide and the running program's --help must each name all of it.
TEST(Documentation, TheManPageTheGuideAndHelpNameEverySwitch) {
    const QSet<QString> switches = SwitchesIn(CommandLineHelp());
    // The help's own switches, so a pattern that finds nothing cannot pass.
    for (const char* known : {"-Product", "-Serial", "-Ethernet", "-SendPCTime", "-SendPCDate", "-Exit",
                              "-Send", "-Expect", "-Timeout", "-Wait", "-Script", "-Quiet", "-Output",
                              "--help", "--version", "--list-products", "--list-ports"})
        EXPECT_TRUE(switches.contains(QLatin1String(known))) << known;

    QProcess help;
    help.start(QStringLiteral(VESKTERM_BINARY), {"--help"});
    ASSERT_TRUE(help.waitForFinished(10000));
    const QString manPage =
        Read(QStringLiteral(VESKTERM_MAN_PAGE)).replace(QLatin1String("\\-"), QLatin1String("-"));
    const struct {
        const char* what;
        QString text;
    } documents[] = {
        {"the manual page", manPage},
        {"the user guide", Read(QStringLiteral(VESKTERM_USER_GUIDE))},
        {"--help", QString::fromUtf8(help.readAllStandardOutput())},
    };
    for (const auto& document : documents) {
        SCOPED_TRACE(document.what);
        ASSERT_FALSE(document.text.isEmpty());
        const QSet<QString> named = SwitchesIn(document.text);
        for (const QString& name : switches)
            EXPECT_TRUE(named.contains(name)) << name.toStdString() << " is not named";
    }
}
