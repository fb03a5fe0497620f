#pragma once

#include "session/SettingsRecovery.h"
#include "session/Startup.h"
#include "settings/TerminalSettings.h"

#include <QDialog>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>

class ConnectionStateLabel;
class CCustomStringEdit;
class CLogFindBar;
class CLogSaver;
class CLogView;
class CustomStringHistory;
class CProductPage;
class CProductPropertySheet;
class QComboBox;
class QAction;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPushButton;
class QRadioButton;
class QSplitter;
class StatusLineLabel;
class ScriptRunner;
class SiteWindow;
class SettingsStore;
class TerminalSession;
class ProductInfo;
class Prompter;
class UpdateCheck;

/// The terminal's main window: product choice, connection choice and status, the custom-string
/// line, the log and the product's page sheet. It only binds controls to the session.
class CVeskTermDlg : public QDialog, public StartupView {
    Q_OBJECT
public:
    /// programFolder holds the "updater" folder; without one no update check runs.
    CVeskTermDlg(TerminalSession& session, SettingsStore& store, QWidget* parent = nullptr,
                 const QString& programFolder = {});
    ~CVeskTermDlg() override;

    // StartupView: the start-up sequence (session/Startup) runs with this window as its view.
    void ShowProducts(const QStringList& names) override;
    void SettingsLoaded(const SettingsStore& store) override;
    /// Puts the session's state into the controls.
    void RefreshControls() override;

    TerminalSession& Session() { return m_session; }
    Prompter& GetPrompter();
    UpdateCheck& Updates() { return *m_updateCheck; }
    /// Finishes a Save Log As under way, saves the settings and stops the log file, once; closing the
    /// window does it too. For an end that cannot close the window (the display is gone).
    void SaveBeforeClosing();
    /// How the save on closing ended (Saved until the window has closed).
    SettingsSaveOutcome SaveOutcome() const { return m_saveOutcome; }

    /// File › "Save Log As…" and its progress.
    CLogSaver& LogSaver() { return *m_logSaver; }
    /// The site open in the window (the Devices list, the File menu's site entries).
    SiteWindow& Sites() { return *m_siteWindow; }

    /// File › "Run Script…": asks for a script file and runs it.
    void RunScript();
    /// Runs the script file: every step shows in the log, the Stop button ends it. A syntax error is
    /// shown with its line and column, and nothing is sent. With a site open it runs against the site's
    /// devices (SiteWindow::RunScript).
    void RunScriptFile(const QString& path);
    /// Ends the running script at once.
    void StopScript();
    bool ScriptRunning() const;
    /// Replaces the file dialog of "Run Script…" (tests choose the file themselves).
    void SetScriptChooser(std::function<QString()> choose) { m_chooseScript = std::move(choose); }

public slots:
    void done(int result) override;

protected:
    /// Escape never closes the window: one key would end the session and take its log with it.
    void keyPressEvent(QKeyEvent* event) override;
    /// Enter on a button presses it.
    bool eventFilter(QObject* watched, QEvent* event) override;
    /// The window, frame included, is kept inside the screen's available area when it is shown.
    void showEvent(QShowEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

private:
    void BuildControls();
    void BuildMenu(QMenuBar* menuBar);
    void BuildLogActions();
    /// Ctrl+Tab / Ctrl+PgDn and Ctrl+Shift+Tab / Ctrl+PgUp change the page.
    void BuildPageKeys();
    void StepPage(int step);
    /// Tab goes from the product and connection through the page, then to the custom string and log.
    void ArrangeTabOrder();
    /// "Vesk Terminal — product on port".
    void UpdateTitle();
    void OnProductActivated(int index);
    void OnProductChanged(const ProductInfo* product);
    void RefreshConnection();
    void SendCustomStringFromBox();
    void RestoreLayout(const SettingsStore& store);
    void CaptureLayout();
    void ShowCustomStringHelp();
    void ShowErrorMessages();
    void OpenConnectionDialog();
    void OpenLogDialog();
    void OpenAdvancedDialog();
    void OpenAboutBox();
    void OpenUpdateDialog();
    void ShowCustomStringLength();
    void SaveSettings();
    /// Saves a page's kept values now, when they change.
    void SaveKeptValues(CProductPage& page);
    /// Applies the log's size bound and starts or stops automatic logging to a file.
    void ApplyLogSettings();

    TerminalSession& m_session;
    SettingsStore& m_store;
    bool m_closed = false;
    QString m_keptValuesFailure; ///< why the last save of a page's kept values failed; empty when it did not
    SettingsSaveOutcome m_saveOutcome = SettingsSaveOutcome::Saved;
    std::unique_ptr<UpdateCheck> m_updateCheck;
    std::unique_ptr<CustomStringHistory> m_history;
    WindowLayout m_layout;

    QComboBox* m_productList = nullptr;
    std::array<QRadioButton*, 3> m_kindButtons{};
    QPushButton* m_configureConnection = nullptr;
    ConnectionStateLabel* m_connectionState = nullptr;
    std::array<StatusLineLabel*, 4> m_statusLines{}; ///< long values shortened in the middle
    CProductPropertySheet* m_sheet = nullptr;
    CCustomStringEdit* m_customString = nullptr;
    QSplitter* m_pageSplitter = nullptr;
    QSplitter* m_logSplitter = nullptr;
    QWidget* m_lowerArea = nullptr; ///< the custom string and the log
    QMenu* m_logMenu = nullptr;
    QAction* m_saveLogAs = nullptr;
    bool m_fitWhenFramed = false; ///< fit the window again once the window manager has framed it
    QLabel* m_customStringTooLong = nullptr;
    CLogView* m_log = nullptr;
    CLogFindBar* m_findBar = nullptr;
    CLogSaver* m_logSaver = nullptr;
    std::unique_ptr<ScriptRunner> m_script;
    QPushButton* m_stopScript = nullptr;
    std::function<QString()> m_chooseScript;
    SiteWindow* m_siteWindow = nullptr;
};
