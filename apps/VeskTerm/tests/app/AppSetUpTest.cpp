// What the application object sets up in the toolkit: names, and no state of the toolkit's own.
#include "app/ToolkitState.h"
#include "app/VeskTermApp.h"

#include <QDir>
#include <QDirIterator>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

/// Every file under the folder, as paths relative to it.
QStringList FilesUnder(const QString& folder) {
    QStringList found;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext())
        found << QDir(folder).relativeFilePath(it.next());
    return found;
}

} // namespace

// A folder chosen in a file dialog and the dialog's own view and history would be kept in
// ~/.config/QtProject.conf by the toolkit; with the program's set-up nothing lands in the home folder.
TEST(AppSetUp, AFileDialogWritesNothingIntoTheHomeFolder) {
    QTemporaryDir home;
    QTemporaryDir chosen;
    ASSERT_TRUE(home.isValid() && chosen.isValid());
    qputenv("HOME", QFile::encodeName(home.path()));
    qunsetenv("XDG_CONFIG_HOME");
    KeepToolkitStateOut();
    {
        QFileDialog dialog(nullptr, QStringLiteral("Run Script"), chosen.path());
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        QTimer::singleShot(0, &dialog, [&dialog, &chosen] {
            dialog.setDirectory(chosen.path());
            dialog.reject();
        });
        dialog.exec();
    }
    EXPECT_EQ(FilesUnder(home.path()).join(", ").toStdString(), "");
}

// Docks pair a window with its desktop entry by this name (the Wayland app id, the X11 class).
TEST(AppSetUp, TheDesktopFileNameIsTheInstalledEntrys) {
    CVeskTermApp::NameTheApplication();
    const QString entry = QStringLiteral(VESKTERM_DESKTOP_ENTRIES) + '/' +
                          QGuiApplication::desktopFileName() + QStringLiteral(".desktop");
    EXPECT_TRUE(QFileInfo::exists(entry)) << entry.toStdString();
}
