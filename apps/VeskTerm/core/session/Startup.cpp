#include "session/Startup.h"

#include "session/CommandLine.h"
#include "session/TerminalSession.h"
#include "session/UpdateCheck.h"
#include "settings/SettingsStore.h"
#include "settings/TerminalSettings.h"

Startup::Startup(TerminalSession& session, SettingsStore& store, UpdateCheck& updates, QObject* parent)
    : QObject(parent), m_session(session), m_store(store), m_updates(updates) {}

void Startup::Start(const QStringList& commandLine, StartupView& view) {
    if (m_step != Step::NotStarted)
        return;
    RunUpToTheUpdateCheck(commandLine, view);
    if (m_session.Settings().checkUpdateOnLaunch == 1 && m_updates.Start(UpdateCheck::Variant::StartUp) &&
        m_exitRequested && m_updates.IsRunning()) {
        // -Exit ends the run: let the check end first, as it would without the switch.
        m_step = Step::WaitingForUpdateCheck;
        connect(&m_updates, &UpdateCheck::Finished, this, &Startup::Finish, Qt::SingleShotConnection);
        return;
    }
    Finish();
}

void Startup::RunUpToTheUpdateCheck(const QStringList& commandLine, StartupView& view) {
    // A launcher may say first what the terminal is talking to (the demo run names its simulator).
    if (const QString note = qEnvironmentVariable("VESKTERM_FIRST_LOG_LINE"); !note.isEmpty())
        m_session.AppendLog(note.toLatin1() + "\r\n", false);
    // Said once: the copy stays, and the next save writes good settings over the damaged file.
    if (const QString notice = m_store.DamageNotice(); !notice.isEmpty())
        m_session.AppendLog(notice.toUtf8() + "\r\n", false);
    // The probe checks the local UDP port that will be used: the stored one, so that another program
    // holding the usual 2639 does not count against an Ethernet set up on another port.
    if (m_store.KeyExists()) {
        TerminalSettings stored;
        stored.Load(m_store, int(m_session.Products().size()));
        m_session.Settings().localUdpPort = stored.localUdpPort;
    }
    // A connection named on the command line is the one used. Unattended, nothing else is opened, not
    // even to check it; a window still checks the others, so that they can be chosen later.
    const bool named = CommandLineNamesConnection(commandLine);
    if (!named || !m_unattended)
        m_session.Probe(m_store.ReadString(QStringLiteral("ComPort")).value_or(QString()));
    view.ShowProducts(m_session.SortedProductNames());
    m_session.LoadSettings(m_store);
    m_session.LogDoc().ApplySettings(m_session.Settings().Log());
    view.SettingsLoaded(m_store);
    m_session.ChooseStartupProduct();
    // The named connection is opened by its switch, before anything on the line is sent.
    if (named)
        m_session.Greet();
    else
        m_session.OpenStoredConnection();
    m_exitRequested = ProcessCommandLine(commandLine, m_session, &m_script);
    view.RefreshControls();
}

void Startup::Finish() {
    m_step = Step::Finished;
    emit Finished(m_exitRequested);
}
