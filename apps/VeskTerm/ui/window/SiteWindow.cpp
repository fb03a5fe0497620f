/*
 * Puts a site, a set of devices with logs of their own, in place of the window's one-device
 * session, and puts the session back when the site closes. Install and Uninstall do the swapping:
 * they move the log view, the log saver and the product pages between the session and the site, in
 * an order that leaves nothing pointing into a site about to be destroyed. In between, two
 * pointers decide what the window gets: without m_site the answers are false or nullopt and the
 * window uses its own, and with m_site but no m_shown they describe the whole site. Bind must have
 * run before a site is installed.
 */
#include "window/SiteWindow.h"

#include "channels/PcClockInfo.h"
#include "channels/SerialChannel.h"
#include "channels/VeskSocket.h"
#include "session/CustomString.h"
#include "session/Prompter.h"
#include "session/TerminalSession.h"
#include "sheet/ProductPropertySheet.h"
#include "site/Site.h"
#include "window/DevicesPane.h"
#include "window/LogSaver.h"
#include "window/LogView.h"
#include "window/SiteMenu.h"
#include "window/SiteWindowRepeat.h"
#include "window/SiteWindowScript.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QWidget>

namespace {

const QString kSiteFilter = QStringLiteral("Sites (*.vesksite);;All files (*)");
// Held without the dot, which SaveSiteAs puts in front of it.
const QString kSuffix = QStringLiteral("vesksite");

/// Drops what the custom-string encoder says: the site's own send has said it already.
class SilentSink : public LogSink {
public:
    void AppendLog(const QByteArray&, bool) override {}
};

} // namespace

// The page target starts out on the session, so pages made before Bind, or used with no site open,
// send to the one device. The pane belongs to the window, while the menu and the repeat are
// children of this object.
SiteWindow::SiteWindow(TerminalSession& session, QWidget* window)
    : QObject(window), m_session(session), m_window(window), m_pageTarget(session) {
    m_pane = new DevicesPane(session.GetPrompter(), window);
    m_menu = new SiteMenu(this);
    m_repeat = new SiteWindowRepeat(this);
    connect(m_pane, &DevicesPane::ShowDevice, this, &SiteWindow::ShowDevice);
    connect(m_menu, &SiteMenu::NewSite, this, &SiteWindow::NewSite);
    connect(m_menu, &SiteMenu::OpenSite, this, &SiteWindow::OpenSiteChosen);
    connect(m_menu, &SiteMenu::OpenRecent, this, [this](const QString& file) { OpenSite(file); });
    connect(m_menu, &SiteMenu::SaveSite, this, &SiteWindow::SaveSite);
    connect(m_menu, &SiteMenu::SaveSiteAs, this, &SiteWindow::SaveSiteAs);
    connect(m_menu, &SiteMenu::CloseSite, this, &SiteWindow::CloseSite);
    connect(m_menu, &SiteMenu::RecentChanged, this, &SiteWindow::KeepRecent);
}

SiteWindow::~SiteWindow() {
    // The pane and the window's views go with the window; none of them may read the site meanwhile.
    if (m_site) {
        // The members are still whole here. Afterwards m_script goes before m_site, being declared
        // after it, which it needs because it holds a reference to the site.
        m_pane->SetSite(nullptr);
        if (m_parts.log)
            m_parts.log->ShowDocument(m_session.LogDoc());
        if (m_parts.saver)
            m_parts.saver->SetLog(m_session.LogDoc());
    }
}

void SiteWindow::Bind(const Parts& parts) {
    m_parts = parts;
}

const LogDocument* SiteWindow::ShownLog() const {
    if (!m_site)
        return nullptr;
    // A null m_shown with a site open means the All devices log is on screen; the other queries
    // read the pair the same way.
    return m_shown ? &m_shown->LogDoc() : &m_site->AllDevicesLog();
}

// Returns true whenever a site is open, even if nothing was selected or the text could not be
// encoded: it tells the window that the site has dealt with the send. The text is encoded a second
// time here only to get the bytes the repeat needs. If that fails, or no device is selected, the
// message noted earlier stays the one repeated.
bool SiteWindow::SendCustomString(const QString& text) {
    if (!m_site)
        return false;
    // Taken before the send, so the repeat is tied to the devices selected at that moment.
    const std::vector<SiteDevice*> devices = m_site->Selection();
    m_site->SendCustomStringToSelected(text);
    SilentSink silent;
    if (const std::optional<QByteArray> message = EncodeCustomString(text, silent))
        m_repeat->Note(*message, false, {}, devices);
    return true;
}

std::optional<QStringList> SiteWindow::StatusLines() const {
    if (!m_site)
        return std::nullopt;
    if (m_shown)
        return m_shown->StatusLines();
    const QString file = m_site->FilePath().isEmpty() ? QStringLiteral("(not saved)")
                                                      : QFileInfo(m_site->FilePath()).fileName();
    return QStringList{
        QStringLiteral("Site:\t %1").arg(file),
        QStringLiteral("Devices:\t %1").arg(m_site->DeviceCount()),
        QStringLiteral("Selected:\t %1").arg(m_site->Selection().size()),
        m_site->Watching() ? QStringLiteral("Watch:\t every %1 s").arg(m_site->WatchPeriod())
                           : QStringLiteral("Watch:\t off"),
    };
}

namespace {

ConnectionState StateOf(const SiteDevice& device) {
    switch (device.GetState()) {
    case SiteDevice::State::Open: return ConnectionState::Open();
    case SiteDevice::State::Closed: return ConnectionState::Closed();
    case SiteDevice::State::NotAnswering: return ConnectionState::Failed(QStringLiteral("not answering"));
    // Failed leaves the switch for the return below, which also gives the function a result after
    // the last case.
    case SiteDevice::State::Failed: break;
    }
    return ConnectionState::Failed(device.FailureReason());
}

} // namespace

std::optional<ConnectionState> SiteWindow::ConnectionStatus() const {
    if (!m_site)
        return std::nullopt;
    if (m_shown)
        return StateOf(*m_shown);
    // For the All devices log, one pass counts the devices that are not open and keeps the first
    // as the example. With devices A open, B not answering and C closed, notOpen is 2 and first is
    // B, so the text starts "2 of 3 devices not open; B:".
    int notOpen = 0;
    const SiteDevice* first = nullptr;
    for (int i = 0; i < m_site->DeviceCount(); ++i) {
        const SiteDevice& device = m_site->Device(i);
        if (device.GetState() == SiteDevice::State::Open)
            continue;
        ++notOpen;
        if (!first)
            first = &device;
    }
    // Tested before first, because a site without devices also has no first and would otherwise be
    // called open.
    if (m_site->DeviceCount() == 0)
        return ConnectionState::Closed();
    if (!first)
        return ConnectionState::Open();
    // The name and the state go in with one arg call, so a "%4" inside a device's name is not
    // taken for a place to fill.
    return ConnectionState::Failed(QStringLiteral("%1 of %2 devices not open; %3: %4")
                                       .arg(notOpen)
                                       .arg(m_site->DeviceCount())
                                       .arg(first->Name(), first->StateText()));
}

std::optional<QString> SiteWindow::TitleText() const {
    if (!m_site)
        return std::nullopt;
    const QString site =
        m_site->FilePath().isEmpty() ? QStringLiteral("New site") : QFileInfo(m_site->FilePath()).fileName();
    if (!m_shown)
        return QStringLiteral("%1: All devices").arg(site);
    return QStringLiteral("%1: %2 (%3 on %4)")
        .arg(site, m_shown->Name(), m_shown->Product().displayName, m_shown->ConnectionText());
}

bool SiteWindow::ClearShownLog() {
    if (!m_site)
        return false;
    if (m_shown)
        m_shown->LogDoc().Clear();
    else
        m_site->AllDevicesLog().Clear();
    return true;
}

void SiteWindow::ApplyLogSettings(const LogSettings& settings) {
    if (m_site)
        m_site->ApplyLogSettings(settings);
}

bool SiteWindow::AppendLine(const QString& line) {
    if (!m_site)
        return false;
    m_site->AppendSiteLine(line.toUtf8() + "\r\n");
    return true;
}

bool SiteWindow::ApplyRepeat() {
    if (!m_site)
        return false;
    m_repeat->Apply(m_session.Settings().Repeat());
    return true;
}

bool SiteWindow::RepeatActive() const {
    return m_repeat->IsActive();
}

void SiteWindow::RunScript(const QString& path, std::vector<ScriptStep> steps) {
    // An open site implies a script object, since Install makes both, so m_script needs no test of
    // its own below.
    if (!m_site)
        return;
    // What a technician has chosen in the list is what the script's first steps are for.
    std::vector<SiteDevice*> targets = m_site->Selection();
    if (targets.empty() && m_shown)
        targets.push_back(m_shown);
    m_script->Run(path, std::move(steps), std::move(targets));
}

void SiteWindow::StopScript() {
    // Without a site there is no script object, and stopping does nothing.
    if (m_script)
        m_script->Stop();
}

bool SiteWindow::ScriptRunning() const {
    return m_script && m_script->IsRunning();
}

void SiteWindow::SettingsLoaded() {
    m_menu->SetRecent(m_session.Settings().RecentSites());
}

QString SiteWindow::SiteFileToOpen(const QStringList& commandLine) {
    // Exactly two arguments with the switch first, in this spelling: "-Site" and "plant.vesksite"
    // give "plant.vesksite", while "-Site" alone or with a third argument gives an empty string.
    if (commandLine.size() == 2 && commandLine.front() == QLatin1String("-Site"))
        return commandLine.back();
    return {};
}

void SiteWindow::OpenAtStart(const QStringList& commandLine) {
    // A file named on the command line is tried alone: if it fails, OpenSite shows the reason and
    // the last site is not opened instead.
    if (const QString file = SiteFileToOpen(commandLine); !file.isEmpty()) {
        OpenSite(file);
        return;
    }
    const QString last = m_session.Settings().lastSite;
    if (!commandLine.isEmpty() || last.isEmpty())
        return;
    // Nobody asked for this site now: a failure is a line in the log, not a box in the way.
    auto site = MakeSite();
    const SiteFileRead read = site->Load(last);
    if (read.error) {
        m_session.AppendLog(QStringLiteral("The last site, %1, could not be opened again: %2\r\n")
                                .arg(QDir::toNativeSeparators(last), *read.error)
                                .toUtf8(),
                            false);
        // Forgotten, so that the next start does not try the same file and fail again.
        m_session.Settings().lastSite.clear();
        return;
    }
    Install(std::move(site), last);
}

// The site is not uninstalled here and lastSite keeps its value, which is what lets the next start
// open the same site again.
void SiteWindow::BeforeClosing() {
    if (m_site && m_site->IsModified())
        OfferToSave();
}

void SiteWindow::NewSite() {
    if (!OfferToSave())
        return;
    auto site = MakeSite();
    site->SetDescription({});
    Install(std::move(site), {});
}

void SiteWindow::OpenSiteChosen() {
    const QString path = Choose(false);
    if (!path.isEmpty())
        OpenSite(path);
}

// The file is read into a new Site while the current one stays untouched, so a file that cannot be
// opened leaves the window as it was, apart from the recent list. Problems with parts of a file
// are different: the site is installed with what could be read, and they are listed afterwards in
// one box.
bool SiteWindow::OpenSite(const QString& path) {
    if (!OfferToSave())
        return false;
    auto site = MakeSite();
    const SiteFileRead read = site->Load(path);
    if (read.error) {
        m_session.GetPrompter().Inform(QStringLiteral("The site %1 could not be opened:\n%2")
                                           .arg(QDir::toNativeSeparators(path), *read.error),
                                       QStringLiteral("Open Site"), Prompter::Icon::Error);
        m_menu->ForgetRecent(path);
        return false;
    }
    Install(std::move(site), path);
    if (!read.problems.empty()) {
        QStringList lines;
        for (const SiteFileProblem& problem : read.problems)
            lines << problem.Text();
        m_session.GetPrompter().Inform(QStringLiteral("Some of %1 could not be read:\n%2")
                                           .arg(QFileInfo(path).fileName(), lines.join('\n')),
                                       QStringLiteral("Open Site"), Prompter::Icon::Warning);
    }
    return true;
}

bool SiteWindow::SaveSite() {
    if (!m_site)
        return false;
    if (m_site->FilePath().isEmpty())
        return SaveSiteAs();
    return SaveTo(m_site->FilePath(), QStringLiteral("Save Site"));
}

// Needs an open site, which both callers have checked. A failed save leaves the recent list alone.
bool SiteWindow::SaveTo(const QString& path, const QString& title) {
    if (const std::optional<QString> error = m_site->Save(path)) {
        m_session.GetPrompter().Inform(QStringLiteral("The site could not be saved to %1:\n%2")
                                           .arg(QDir::toNativeSeparators(path), *error),
                                       title, Prompter::Icon::Error);
        return false;
    }
    m_menu->MakeRecent(m_site->FilePath());
    return true;
}

bool SiteWindow::SaveSiteAs() {
    if (!m_site)
        return false;
    QString path = Choose(true);
    if (path.isEmpty())
        return false;
    // Only a name with no suffix at all gets one: "plant" becomes "plant.vesksite", but
    // "plant.txt" is kept as typed.
    if (QFileInfo(path).suffix().isEmpty())
        path += '.' + kSuffix;
    if (!SaveTo(path, QStringLiteral("Save Site As")))
        return false;
    // Changed only after the save has worked, so the next start is not sent to a file that was
    // never written. The status panel follows because it shows the file's name.
    m_session.Settings().lastSite = m_site->FilePath();
    if (m_parts.refreshStatus)
        m_parts.refreshStatus();
    return true;
}

void SiteWindow::CloseSite() {
    if (!m_site || !OfferToSave())
        return;
    // Uninstall neither asks nor announces anything, so the question comes before it and the
    // signal after it. Clearing lastSite makes a plain start open no site.
    Uninstall();
    m_session.Settings().lastSite.clear();
    emit SiteChanged();
}

// Takes over a site that is already loaded or new. It does not ask about unsaved changes, so
// callers must have called OfferToSave if a site may be open. An empty path stands for a site
// without a file: it clears lastSite and adds nothing to the recent list.
void SiteWindow::Install(std::unique_ptr<Site> site, const QString& path) {
    const bool wasOpen = m_site != nullptr;
    if (wasOpen) {
        // The old site's logs go with it: nothing may show them any more.
        m_pane->SetSite(nullptr);
        m_shown = nullptr;
        m_parts.log->ShowDocument(m_session.LogDoc());
        m_parts.saver->SetLog(m_session.LogDoc());
        // Must come before LetGoOfSite: m_pageTarget may point at a target that the repeat owns
        // and destroys when its site is set to null.
        m_pageTarget.Reset();
        // The script and the repeat refer to the old site, so both let go before it is destroyed.
        LetGoOfSite();
        m_site.reset();
    } else {
        // The session's serial port and local UDP port are the site's while it is open; the repeat
        // would open them again behind its back.
        m_session.Settings().repeatEnabled = false;
        m_session.ApplyRepeat();
        m_session.SerialPort().Close();
        m_session.UdpChannel().Close();
        for (QWidget* control : m_parts.singleDeviceControls)
            control->hide();
    }
    m_site = std::move(site);
    // The repeat needs the new site before the pane gets it at the end, because showing a device
    // asks the repeat for a page target built on that site.
    m_repeat->SetSite(m_site.get());
    m_script = std::make_unique<SiteWindowScript>(*m_site, m_session.GetPrompter());
    connect(m_script.get(), &SiteWindowScript::Finished, this, &SiteWindow::ScriptFinished);
    m_site->ApplyLogSettings(m_session.Settings().Log());
    m_site->OpenConnections(m_session.Settings().localUdpPort);
    // Moves the window to the All devices log while the device still exists, so m_shown, the log
    // view and the saver are not left pointing at a removed device. These connections end with the
    // Site that sends the signals.
    connect(m_site.get(), &Site::DeviceAboutToBeRemoved, this, [this](int index) {
        if (m_shown && m_site->IndexOf(m_shown) == index)
            ShowDevice(nullptr);
    });
    connect(m_site.get(), &Site::DeviceChanged, this, [this](int index) {
        // The panel shows either one device or a summary of them all, so a change to a device that
        // is not shown matters only to the summary. Selection and watching, below, appear in the
        // summary alone.
        if (m_parts.refreshStatus && (!m_shown || m_site->IndexOf(m_shown) == index))
            m_parts.refreshStatus();
    });
    connect(m_site.get(), &Site::SelectionChanged, this, [this] {
        if (m_parts.refreshStatus && !m_shown)
            m_parts.refreshStatus();
    });
    connect(m_site.get(), &Site::WatchingChanged, this, [this] {
        if (m_parts.refreshStatus && !m_shown)
            m_parts.refreshStatus();
    });
    m_session.Settings().lastSite = path;
    if (!path.isEmpty())
        m_menu->MakeRecent(path);
    m_menu->SetSiteOpen(true);
    // Comes last because it leads back into ShowDevice, which uses the repeat, the site and the
    // parts set up above.
    m_pane->SetSite(m_site.get()); // shows the first device, or the All devices log of an empty site
    emit SiteChanged();
}

// Undoes Install in the same careful order: first the views and the page target leave the site,
// then the script and the repeat, and only then is the site destroyed.
void SiteWindow::Uninstall() {
    m_pane->SetSite(nullptr);
    m_shown = nullptr;
    m_parts.log->ShowDocument(m_session.LogDoc());
    m_parts.saver->SetLog(m_session.LogDoc());
    m_pageTarget.Reset();
    m_parts.sheet->setEnabled(true);
    // The sheet is set back only if a site's device had changed its product; otherwise it still
    // shows the session's pages.
    if (m_sheetProduct)
        m_parts.sheet->SetProduct(m_session.SelectedProduct());
    m_sheetProduct = nullptr;
    LetGoOfSite();
    m_site.reset();
    for (QWidget* control : m_parts.singleDeviceControls)
        control->show();
    m_menu->SetSiteOpen(false);
    // The one-device connection comes back as it was chosen.
    m_session.SwitchConnection(ConnectionKind(m_session.Settings().connection));
    if (m_parts.refreshStatus)
        m_parts.refreshStatus();
}

void SiteWindow::LetGoOfSite() {
    // Stopped before it is destroyed, so that a running script can still write its last line to
    // the site's log and report its end.
    if (m_script) {
        m_script->Stop();
        m_script.reset();
    }
    // The repeat went to this site's devices; it does not go on with the next site or the one device.
    m_repeat->SetSite(nullptr);
    m_session.Settings().repeatEnabled = false;
}

// Null shows the All devices log. The page target is then left as it was, so the pages go on
// sending to the selected devices of the product shown last.
void SiteWindow::ShowDevice(SiteDevice* device) {
    if (!m_site)
        return;
    m_shown = device;
    const LogDocument& log = device ? device->LogDoc() : m_site->AllDevicesLog();
    m_parts.log->ShowDocument(log);
    m_parts.saver->SetLog(log);
    if (device) {
        m_pageTarget.Use(m_repeat->PageTarget(device->Product()));
        // The pages are made again only for another product, so what is typed on them stays.
        if (m_sheetProduct != &device->Product()) {
            m_parts.sheet->SetProduct(&device->Product());
            m_sheetProduct = &device->Product();
        }
    }
    // The All devices log keeps the pages of the device shown last; with none yet there are none to use.
    m_parts.sheet->setEnabled(!m_pageTarget.UsesSession());
    if (m_parts.refreshStatus)
        m_parts.refreshStatus();
}

// True means the caller may go on: nothing to save, the offer declined, or the save done. After a
// yes, cancelling the file dialog counts as not saved and gives false, which keeps the site open.
bool SiteWindow::OfferToSave() {
    if (!m_site || !m_site->IsModified())
        return true;
    const QString name = m_site->FilePath().isEmpty() ? QStringLiteral("The new site")
                                                      : QFileInfo(m_site->FilePath()).fileName();
    if (!m_session.GetPrompter().Confirm(
            QStringLiteral("%1 has changes that are not saved. Save them?").arg(name),
            QStringLiteral("Site")))
        return true;
    return SaveSite();
}

void SiteWindow::KeepRecent(const QStringList& files) {
    m_session.Settings().SetRecentSites(files);
}

QString SiteWindow::Choose(bool save) const {
    if (m_choose)
        return m_choose(save);
    // Starts in the open site's folder, else in that of the newest recent file, else with no
    // folder given. Callers take an empty result as cancelled.
    const QString folder = m_site && !m_site->FilePath().isEmpty() ? QFileInfo(m_site->FilePath()).path()
                           : !m_menu->Recent().isEmpty() ? QFileInfo(m_menu->Recent().front()).path()
                                                         : QString();
    return save ? QFileDialog::getSaveFileName(m_window, QStringLiteral("Save Site As"), folder, kSiteFilter)
                : QFileDialog::getOpenFileName(m_window, QStringLiteral("Open Site"), folder, kSiteFilter);
}

std::unique_ptr<Site> SiteWindow::MakeSite() const {
    return std::make_unique<Site>(m_session.GetPrompter(), m_makeClock ? m_makeClock() : nullptr);
}
