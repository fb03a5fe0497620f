// The test build of DriverLaunch: the same launcher, told its rule folder and tool folder by the
// environment (DRIVERLAUNCH_RULES_DIR, DRIVERLAUNCH_TOOLS_DIR), so the tests can run it with fake
// elevation and udev tools and a temporary rule folder. It is built only with the tests and never
// installed; the real program takes no folder from its environment. Both variables are required, so
// this build can never touch the system's udev configuration or run the system's tools.

#include "DriverLauncher.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QString rules = qEnvironmentVariable("DRIVERLAUNCH_RULES_DIR");
    const QString tools = qEnvironmentVariable("DRIVERLAUNCH_TOOLS_DIR");
    if (rules.isEmpty() || tools.isEmpty()) {
        std::fputs("This test build needs DRIVERLAUNCH_RULES_DIR and DRIVERLAUNCH_TOOLS_DIR.\n", stderr);
        return 2;
    }
    return CDriverLauncher(QCoreApplication::applicationDirPath(), {rules, {tools}}).Run();
}
