#include "app/SiteRun.h"
#include "app/ToolkitMessages.h"
#include "app/ToolkitState.h"
#include "app/VeskTermApp.h"
#include "catalogue/ProductInfo.h"
#include "channels/SerialPortList.h"
#include "session/CommandLine.h"
#include "session/SiteArgument.h"
#include "session/TerminalSession.h"

#include <QApplication>
#include <QGuiApplication>

#include <csignal>
#include <cstdio>
#include <optional>

extern "C" void OnBrokenPipe(int) {}

namespace {

// A reader of stdout that goes away (`| head -c 3`) must not end a run that still has sends and a
// save to do: the write fails with EPIPE instead, and the printing says so. A handler rather than
// SIG_IGN, which programs started from here would inherit.
void SurviveBrokenPipes() {
    struct sigaction action {};
    action.sa_handler = OnBrokenPipe;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGPIPE, &action, nullptr);
}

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

// --help, --version and the lists need no display, read no settings and start nothing.
int AnswerInformationRequest(InformationRequest request) {
    QString text;
    switch (request) {
    case InformationRequest::Help: text = CommandLineHelp(); break;
    case InformationRequest::Version: text = ProgramVersionText() + '\n'; break;
    case InformationRequest::ListProducts:
        text = TerminalSession::SortedProductNames(BuildCatalogue()).join('\n') + '\n';
        break;
    case InformationRequest::ListPorts:
        // What the connection dialog would offer, with no stored port of the user's added.
        for (const QString& line : SerialPortList::ListingLines(SerialPortList::FreeSystemPorts(QString())))
            text += line + '\n';
        break;
    case InformationRequest::ListDevices:
    case InformationRequest::None: break;
    }
    std::fputs(text.toUtf8().constData(), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char* argv[]) {
    SurviveBrokenPipes();
    QStringList tokens;
    for (int i = 1; i < argc; ++i)
        tokens << QString::fromLocal8Bit(argv[i]);
    tokens = SiteFileArgumentAsSwitch(tokens);
    if (FindInformationRequest(tokens) == InformationRequest::ListDevices)
        return ListSiteDevices(tokens);
    if (const InformationRequest request = FindInformationRequest(tokens);
        request != InformationRequest::None) {
        // Opening a port to see that it is free wants the core application object.
        std::optional<QCoreApplication> core;
        if (request == InformationRequest::ListPorts)
            core.emplace(argc, argv);
        return AnswerInformationRequest(request);
    }

    // A site's run without the window needs no toolkit: a thousand devices start in a moment.
    if (!SiteFileFromCommandLine(tokens).isEmpty() && SiteRunIsUnattended(tokens)) {
        QCoreApplication core(argc, argv);
        QCoreApplication::setApplicationName(QStringLiteral("Vesk Terminal"));
        QCoreApplication::setOrganizationName(QStringLiteral("TivaneOsterby"));
        return RunSiteFromCommandLine(SiteFileArgumentAsSwitch(QCoreApplication::arguments().mid(1)));
    }

    // Unattended runs and -Quiet keep stderr for the program's own lines.
    const bool quiet = CommandLineRequestsQuiet(tokens) || CommandLineRequestsExit(tokens);
    const bool headless = ChooseHeadlessPlatformIfNeeded();
    InstallToolkitMessageHandler(quiet || headless);
    KeepToolkitStateOut();
    QApplication app(argc, argv);
    const bool windowless = headless || QGuiApplication::platformName() == QLatin1String("offscreen");
    SetPlatformKnown(quiet || windowless);
    if (windowless && !CommandLineRequestsQuiet(tokens))
        std::fprintf(stderr, "VeskTerm: no display could be opened; running without a window.\n");
    CVeskTermApp::NameTheApplication();

    // Without a window nobody can answer a message box.
    CVeskTermApp application(QCoreApplication::applicationDirPath(), windowless);
    return application.Run(SiteFileArgumentAsSwitch(QCoreApplication::arguments().mid(1)));
}
