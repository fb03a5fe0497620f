// The file dialogs keep nothing outside the program's own settings.
#include "app/ToolkitState.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QDirIterator>
#include <QFileDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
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
TEST(ToolkitState, AFileDialogWritesNothingIntoTheHomeFolder) {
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
