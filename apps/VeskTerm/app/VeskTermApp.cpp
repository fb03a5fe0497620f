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
    // The window's log says it too; nobody reads that in a scheduled run.
    if (const QString notice = store.DamageNotice(); unattended && !notice.isEmpty())
        std::fprintf(stderr, "VeskTerm: %s\n", qPrintable(notice));

    TerminalSession::Channels channels;
    channels.serial = std::make_unique<SerialChannel>();
    channels.udp = std::make_unique<CVeskSocket>();
    channels.usb = MakeSystemUsbChannel(store);
    TerminalSession session(prompter, std::move(channels));
    quiet.SetLog(&session);

    CVeskTermDlg window(session, store, nullptr, m_programFolder);
    boxes.SetParent(&window);
    const bool exitRequested = window.Initialise(commandLine);
    if (exitRequested)
        QTimer::singleShot(0, &window, &QDialog::accept);
    window.exec();
    quiet.SetLog(nullptr);
    switch (window.SaveOutcome()) {
    case SettingsSaveOutcome::Saved: return 0;
    case SettingsSaveOutcome::SavedElsewhere: return unattended ? 1 : 0;
    case SettingsSaveOutcome::Dropped: return 1;
    }
    return 0;
}
