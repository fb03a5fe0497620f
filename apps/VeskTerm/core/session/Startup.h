#pragma once

#include "session/CommandLine.h"

#include <QObject>
#include <QStringList>

class SettingsStore;
class TerminalSession;
class UpdateCheck;

/// What the start-up asks of the window that shows the session. A run needs no more of it than
/// these three steps; everything else is the session's.
class StartupView {
public:
    virtual ~StartupView() = default;
    /// The products to offer, sorted, before the settings choose one.
    virtual void ShowProducts(const QStringList& names) = 0;
    /// The session's settings are loaded: the view applies what it shows of them (the log's bound)
    /// and loads what it keeps itself (pages, recalled strings, layout).
    virtual void SettingsLoaded(const SettingsStore& store) = 0;
    /// Puts the session's state into the controls once the command line has run.
    virtual void RefreshControls() = 0;
};

/// The start-up sequence, without widgets: first log lines, probe, products, settings, automatic
/// log, product and connection, command line, and the update check when it is enabled. Nothing in
/// it waits: a step that has to wait for something (the update check of a run told to exit) goes on
/// when that thing signals, and Finished says when the whole sequence has ended.
class Startup : public QObject {
    Q_OBJECT
public:
    Startup(TerminalSession& session, SettingsStore& store, UpdateCheck& updates, QObject* parent = nullptr);

    /// An unattended run (nobody to choose another connection) opens only the connections its command
    /// line names, when it names one: it checks no other, so none can fail or be held in its place.
    void SetUnattended(bool unattended) { m_unattended = unattended; }

    /// Starts the sequence (once). The steps up to the update check run before it returns; Finished
    /// follows at once, or, when the command line asked the program to exit and the update check it
    /// started is still running, once that check has ended.
    void Start(const QStringList& commandLine, StartupView& view);

    bool IsFinished() const { return m_step == Step::Finished; }
    /// Whether the command line asked the program to exit (known once the command line has run).
    bool ExitRequested() const { return m_exitRequested; }
    /// The command line's scripted steps (known once the command line has run); the caller runs
    /// them, since they wait for replies.
    const CommandLineScript& Script() const { return m_script; }

signals:
    /// The sequence has ended; exitRequested as ExitRequested().
    void Finished(bool exitRequested);

private:
    enum class Step { NotStarted, WaitingForUpdateCheck, Finished };

    void RunUpToTheUpdateCheck(const QStringList& commandLine, StartupView& view);
    void Finish();

    TerminalSession& m_session;
    SettingsStore& m_store;
    UpdateCheck& m_updates;
    CommandLineScript m_script;
    Step m_step = Step::NotStarted;
    bool m_exitRequested = false;
    bool m_unattended = false;
};
