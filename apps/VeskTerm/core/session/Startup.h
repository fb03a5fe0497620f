#pragma once

#include "session/CommandLine.h"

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
/// log, product and connection, command line, and the update check when it is enabled.
class Startup {
public:
    Startup(TerminalSession& session, SettingsStore& store, UpdateCheck& updates);

    /// Runs the sequence once. Returns whether the command line asked the program to exit; then an
    /// update check started here has ended before it returns.
    bool Run(const QStringList& commandLine, StartupView& view);

    /// The command line's scripted steps, read by Run; the caller runs them (they wait for replies).
    const CommandLineScript& Script() const { return m_script; }

private:
    TerminalSession& m_session;
    SettingsStore& m_store;
    UpdateCheck& m_updates;
    CommandLineScript m_script;
};
