// The documents a user reads name every switch of the command line.
#include "session/CommandLine.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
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

/// The anchor a Markdown heading gets: lower case, punctuation dropped, blanks as hyphens.
QString Anchor(QString heading) {
    heading = heading.trimmed().toLower();
    QString anchor;
    for (const QChar c : heading) {
        if (c.isLetterOrNumber() || c == u'-' || c == u'_')
            anchor += c;
        else if (c == u' ')
            anchor += u'-';
    }
    return anchor;
}

QSet<QString> AnchorsIn(const QString& text) {
    static const QRegularExpression heading(QStringLiteral("^#+\\s+(.*)$"),
                                            QRegularExpression::MultilineOption);
    QSet<QString> anchors;
    for (auto it = heading.globalMatch(text); it.hasNext();)
        anchors.insert(Anchor(it.next().captured(1)));
    return anchors;
}

} // namespace

// Every link between the documents leads to a file that exists and, with a #part, to a heading in
// it. The user guide is also shown inside the program, where no other file is at hand: it links
// only to its own headings.
TEST(Documentation, EveryLinkLeadsSomewhere) {
    const QDir docs = QFileInfo(QStringLiteral(VESKTERM_USER_GUIDE)).dir();
    const QDir root(docs.filePath(QStringLiteral("..")));
    QStringList files = {root.filePath("README.md"), root.filePath("CONTRIBUTING.md"),
                         root.filePath("apps/VeskTerm/ui/pages/README.md")};
    for (const QString& name : docs.entryList({"*.md"}, QDir::Files))
        files << docs.filePath(name);
    ASSERT_GE(files.size(), 9);
    static const QRegularExpression link(QStringLiteral("\\]\\(([^)\\s]+)\\)"));
    int checked = 0;
    for (const QString& file : files) {
        SCOPED_TRACE(QDir::cleanPath(file).toStdString());
        const QString text = Read(file);
        ASSERT_FALSE(text.isEmpty());
        for (auto it = link.globalMatch(text); it.hasNext();) {
            const QString target = it.next().captured(1);
            if (target.startsWith("http://") || target.startsWith("https://") || target.startsWith("mailto:"))
                continue;
            ++checked;
            const QString path = target.section('#', 0, 0);
            const QString part = target.section('#', 1);
            const QString linked = path.isEmpty() ? file : QFileInfo(file).dir().filePath(path);
            if (QFileInfo(file).fileName() == "user-guide.md") {
                EXPECT_TRUE(path.isEmpty()) << target.toStdString() << ": the guide links only to itself";
            }
            ASSERT_TRUE(QFileInfo::exists(linked)) << target.toStdString() << " does not exist";
            if (!part.isEmpty()) {
                EXPECT_TRUE(AnchorsIn(Read(linked)).contains(part))
                    << target.toStdString() << ": no such heading";
            }
        }
    }
    EXPECT_GT(checked, 20) << "the links were found";
}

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
