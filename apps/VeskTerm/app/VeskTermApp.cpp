#include "app/VeskTermApp.h"

#include "app/SettingsStore.h"
#include "terminal/MessageBoxPrompter.h"
#include "terminal/TerminalSession.h"
#include "terminal/VeskTermDlg.h"
#include "transport/SerialChannel.h"
#include "transport/VeskSocket.h"
#include "transport/VeskUSB.h"

#include <QTimer>

CVeskTermApp::CVeskTermApp(QString programFolder) : m_programFolder(std::move(programFolder)) {}

int CVeskTermApp::Run(const QStringList& commandLine) {
    SettingsStore store(SettingsStore::DefaultFilePath());
    MessageBoxPrompter prompter;

    TerminalSession::Channels channels;
    channels.serial = std::make_unique<SerialChannel>();
    channels.udp = std::make_unique<CVeskSocket>();
    channels.usb = MakeSystemUsbChannel(store);
    TerminalSession session(prompter, std::move(channels));

    CVeskTermDlg window(session, store, nullptr, m_programFolder);
    prompter.SetParent(&window);
    const bool exitRequested = window.Initialise(commandLine);
    if (exitRequested)
        QTimer::singleShot(0, &window, &QDialog::accept);
    window.exec();
    return 0;
}
