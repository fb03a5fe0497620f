/*
 * Runs the launcher on the program's own folder and returns its exit code.
 */
#include "DriverLauncher.h"

#include <QCoreApplication>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    return CDriverLauncher(QCoreApplication::applicationDirPath(), CDriverLauncher::SystemFolders()).Run();
}
