#include "app/VeskTermApp.h"

#include "app/CommandLine.h"
#include "app/SettingsRecovery.h"
#include "app/SettingsStore.h"
#include "terminal/MessageBoxPrompter.h"
#include "terminal/TerminalSession.h"
#include "terminal/UnattendedPrompter.h"
#include "terminal/VeskTermDlg.h"
#include "transport/SerialChannel.h"
#include "transport/VeskSocket.h"
#include "transport/VeskUSB.h"

#include <QTimer>

#include <algorithm>
#include <cstdio>

CVeskTermApp::CVeskTermApp(QString programFolder, bool unattended)
    : m_programFolder(std::move(programFolder)), m_unattended(unattended) {}

int CVeskTermApp::Run(const QStringList& commandLine) {
    SettingsStore store(SettingsStore::DefaultFilePath());
    // A scheduled run must never wait for a person: its prompts go to the log and stderr instead.
    const bool unattended = m_unattended || CommandLineRequestsExit(commandLine);
    MessageBoxPrompter boxes;
    UnattendedPrompter quiet;
    Prompter& prompter = unattended ? static_cast<Prompter&>(quiet) : boxes;

    // Unattended, the exit status is the only thing a scheduler reads: every failure the log shows goes
    // to stderr too, and the worst one decides the status.
    int failureStatus = kExitEverythingSent;
    TerminalSession::Channels channels;
    channels.serial = std::make_unique<SerialChannel>();
    channels.udp = std::make_unique<CVeskSocket>();
    channels.usb = MakeSystemUsbChannel(store);
    TerminalSession session(prompter, std::move(channels));
    quiet.SetLog(&session);
    if (unattended)
        QObject::connect(&session, &TerminalSession::Failed,
                         [&failureStatus](TerminalSession::Failure kind, const QString& line, bool told) {
                             if (!told) {
                                 std::fprintf(stderr, "VeskTerm: %s\n", qPrintable(line));
                                 std::fflush(stderr);
                             }
                             failureStatus = std::max(failureStatus, ExitStatusFor(kind));
                         });

    CVeskTermDlg window(session, store, nullptr, m_programFolder);
    boxes.SetParent(&window);
    const bool exitRequested = window.Initialise(commandLine);
    if (exitRequested)
        QTimer::singleShot(0, &window, &QDialog::accept);
    window.exec();
    quiet.SetLog(nullptr);
    int saveStatus = kExitEverythingSent;
    switch (window.SaveOutcome()) {
    case SettingsSaveOutcome::Saved: break;
    case SettingsSaveOutcome::SavedElsewhere: saveStatus = unattended ? kExitSettingsNotSaved : 0; break;
    case SettingsSaveOutcome::Dropped: saveStatus = kExitSettingsNotSaved; break;
    }
    return std::max(failureStatus, saveStatus);
}

int CVeskTermApp::ExitStatusFor(TerminalSession::Failure kind) {
    switch (kind) {
    case TerminalSession::Failure::CommandLine: return kExitCommandLineError;
    case TerminalSession::Failure::NotSent: return kExitNotSent;
    case TerminalSession::Failure::LogFile: return kExitEverythingSent;
    }
    return kExitEverythingSent;
}
