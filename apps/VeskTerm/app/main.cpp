#include "app/VeskTermApp.h"
#include "session/CommandLine.h"

#include <QApplication>
#include <QGuiApplication>

#include <cstdio>

namespace {

// A scheduled job has no display: run without one rather than fail to start, so switches such as
// -SendPCTime -Exit still do their work.
bool ChooseHeadlessPlatformIfNeeded() {
    if (qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        return false;
    if (!qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
        // A display is named but may not open: fall back to offscreen rather than abort.
        qputenv("QT_QPA_PLATFORM", "xcb;wayland;offscreen");
        return false;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return true;
}

// --help and --version need no display and start nothing.
int AnswerInformationRequest(InformationRequest request) {
    const QString text =
        request == InformationRequest::Help ? CommandLineHelp() : ProgramVersionText() + '\n';
    std::fputs(text.toLocal8Bit().constData(), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char* argv[]) {
    QStringList tokens;
    for (int i = 1; i < argc; ++i)
        tokens << QString::fromLocal8Bit(argv[i]);
    if (const InformationRequest request = FindInformationRequest(tokens);
        request != InformationRequest::None)
        return AnswerInformationRequest(request);

    const bool headless = ChooseHeadlessPlatformIfNeeded();
    QApplication app(argc, argv);
    const bool windowless = headless || QGuiApplication::platformName() == QLatin1String("offscreen");
    if (windowless)
        std::fprintf(stderr, "VeskTerm: no display could be opened; running without a window.\n");
    QApplication::setApplicationName(QStringLiteral("Vesk Terminal"));
    QApplication::setOrganizationName(QStringLiteral("TivaneOsterby"));

    // Without a window nobody can answer a message box.
    CVeskTermApp application(QCoreApplication::applicationDirPath(), windowless);
    return application.Run(QCoreApplication::arguments().mid(1));
}
