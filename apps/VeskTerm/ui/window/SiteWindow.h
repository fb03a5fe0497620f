#pragma once

#include "session/ConnectionState.h"
#include "session/Script.h"
#include "window/SitePageTarget.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class CLogSaver;
class CLogView;
class CProductPropertySheet;
class DevicesPane;
class LogDocument;
class PcClockInfo;
class ProductInfo;
class QWidget;
class Site;
class SiteDevice;
class SiteMenu;
class SiteWindowRepeat;
class SiteWindowScript;
class TerminalSession;
struct LogSettings;

/// The main window's site: opens, saves and closes site files, shows the Devices list, and binds the
/// window's log, pages and status panel to the device in focus (or to the All devices log). While a
/// site is open the one-device session lets go of its serial port and UDP port, which the site's
/// devices use; closing the site gives them back. With no site open it changes nothing of the window.
class SiteWindow : public QObject {
    Q_OBJECT
public:
    /// What of the window a site takes over while it is open.
    struct Parts {
        CLogView* log = nullptr;
        CLogSaver* saver = nullptr;
        CProductPropertySheet* sheet = nullptr;
        /// Puts the status panel's lines (StatusLines) on screen again.
        std::function<void()> refreshStatus;
        /// The one-device controls (product choice, connection kind), hidden while a site is open.
        QList<QWidget*> singleDeviceControls;
    };

    SiteWindow(TerminalSession& session, QWidget* window);
    ~SiteWindow() override;

    /// What the product pages send through (made before the pages).
    CommandTarget& PageTarget() { return m_pageTarget; }
    /// Takes the window's parts once they exist.
    void Bind(const Parts& parts);
    DevicesPane& Pane() const { return *m_pane; }
    SiteMenu& Menu() const { return *m_menu; }

    bool IsOpen() const { return m_site != nullptr; }
    Site* CurrentSite() const { return m_site.get(); }
    /// The device in focus; null for the All devices log or no site.
    SiteDevice* ShownDevice() const { return m_shown; }
    /// The log on screen while a site is open.
    const LogDocument* ShownLog() const;

    // --- what the window hands over while a site is open (false / nullopt: no site, the window's own)
    /// The custom-string box's Send: to each selected device.
    bool SendCustomString(const QString& text);
    /// The status panel: the device's lines, or the site's for the All devices log.
    std::optional<QStringList> StatusLines() const;
    /// The state line of the status panel: the shown device's (not answering is a failure), or for the
    /// All devices log open when every device is, else how many are not and the first of them.
    std::optional<ConnectionState> ConnectionStatus() const;
    /// What the window title says after the program's name: the site and the device shown.
    std::optional<QString> TitleText() const;
    /// Clear Log: the log on screen.
    bool ClearShownLog();
    /// The log dialog's values: for the site's logs too.
    void ApplyLogSettings(const LogSettings& settings);
    /// A line of the window's own (without its line end) in the All devices log.
    bool AppendLine(const QString& line);
    /// Config › Advanced's repeat: the last message the window sent to the site's devices goes again
    /// to the devices it went to.
    bool ApplyRepeat();
    bool RepeatActive() const;

    // --- File › Run Script… while a site is open -----------------------------------------------------
    /// Runs the steps against the site: a device step chooses the targets; before the first one they
    /// are the devices selected in the Devices list, or else the device shown. The steps and the end
    /// are lines of the All devices log. A script the site cannot run is refused, with nothing sent.
    /// Needs a site open.
    void RunScript(const QString& path, std::vector<ScriptStep> steps);
    void StopScript();
    bool ScriptRunning() const;

    // --- start and end -------------------------------------------------------------------------------
    /// The settings were read: the recent list comes from them.
    void SettingsLoaded();
    /// The window is up: opens the site file the command line names ("-Site FILE", which a file given
    /// alone, a double-click, becomes), else, for a start with nothing on its command line, the site
    /// open when the window last closed. Any other command line is a one-device run: no site. Opening sends
    /// nothing. A last site that is gone is said in the log.
    void OpenAtStart(const QStringList& commandLine);
    /// The site file a command line names for the window to open, if any.
    static QString SiteFileToOpen(const QStringList& commandLine);
    /// The window is closing: a site with unsaved changes is offered for saving.
    void BeforeClosing();

    // --- File menu -----------------------------------------------------------------------------------
    void NewSite();
    /// Asks for a site file and opens it.
    void OpenSiteChosen();
    /// Opens a site file in place of the site open (offering to save its changes first); false,
    /// with the reason shown, when it cannot be read.
    bool OpenSite(const QString& path);
    /// Saves to the site's file, or asks for one first; false when not saved.
    bool SaveSite();
    bool SaveSiteAs();
    void CloseSite();

    /// Replaces the file dialogs (tests choose the files themselves): save tells Save As from Open.
    void SetFileChooser(std::function<QString(bool save)> choose) { m_choose = std::move(choose); }
    /// The clock each site opened from now on reads (the system's by default; tests fix the time).
    void SetClockSource(std::function<std::unique_ptr<PcClockInfo>()> make) { m_makeClock = std::move(make); }

signals:
    /// A site was opened, made or closed.
    void SiteChanged();
    /// The script run against the site ended (done, stopped, or the site closed under it).
    void ScriptFinished();

private:
    void Install(std::unique_ptr<Site> site, const QString& path);
    /// Closes the site without asking: the window shows the session's log and pages again.
    void Uninstall();
    /// What runs against the site (a script, the repeat) ends before the site goes.
    void LetGoOfSite();
    void ShowDevice(SiteDevice* device);
    /// Offers to save unsaved changes; false when the person chose to stay (a failed save).
    bool OfferToSave();
    /// Saves the site there, a failure said under the title; the file joins the recent ones.
    bool SaveTo(const QString& path, const QString& title);
    void KeepRecent(const QStringList& files);
    QString Choose(bool save) const;
    std::unique_ptr<Site> MakeSite() const;

    TerminalSession& m_session;
    QWidget* m_window;
    SitePageTarget m_pageTarget;
    Parts m_parts;
    DevicesPane* m_pane = nullptr;
    SiteMenu* m_menu = nullptr;
    std::unique_ptr<Site> m_site;
    SiteWindowRepeat* m_repeat = nullptr;
    std::unique_ptr<SiteWindowScript> m_script; ///< made with the site, gone before it
    SiteDevice* m_shown = nullptr;
    const ProductInfo* m_sheetProduct = nullptr; ///< the site device product the sheet shows, if any
    std::function<QString(bool save)> m_choose;
    std::function<std::unique_ptr<PcClockInfo>()> m_makeClock;
};
