#include "window/VeskTermDlg.h"

#include "channels/SerialChannel.h"
#include "dialogs/AboutDlg.h"
#include "dialogs/AdvConfigDlg.h"
#include "dialogs/ConnectionConfig.h"
#include "dialogs/ErrorMsgsDlg.h"
#include "dialogs/LogConfigDlg.h"
#include "dialogs/UpdateDlg.h"
#include "dialogs/UserGuideDlg.h"
#include "session/CustomString.h"
#include "session/CustomStringHistory.h"
#include "session/Prompter.h"
#include "session/Script.h"
#include "session/ScriptRunner.h"
#include "session/TerminalSession.h"
#include "session/UpdateCheck.h"
#include "settings/SettingsStore.h"
#include "sheet/ProductPage.h"
#include "sheet/ProductPropertySheet.h"
#include "window/ConnectionStateLabel.h"
#include "window/CustomStringEdit.h"
#include "window/DevicesPane.h"
#include "window/LogFindBar.h"
#include "window/LogSaver.h"
#include "window/LogView.h"
#include "window/SiteMenu.h"
#include "window/SiteWindow.h"
#include "window/StatusLineLabel.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QSplitter>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int kLeftColumnWidth = 225;  // the page sheet starts at least this far right
constexpr QSize kStartSize(1180, 760); // room for the widest tab rows and the status lines
const QString kTitle = QStringLiteral("Vesk Terminal");

// The controls under root that Tab stops at, in their focus-chain order; a compound control (a spin
// box, an editable list) counts once, not with the editor inside it.
QList<QWidget*> TabStopsUnder(QWidget* root) {
    QList<QWidget*> stops;
    if (!root)
        return stops;
    const auto insideCompound = [root](const QWidget* w) {
        for (const QWidget* up = w->parentWidget(); up && up != root; up = up->parentWidget())
            if (up->focusProxy() || qobject_cast<const QAbstractSpinBox*>(up) ||
                qobject_cast<const QComboBox*>(up) || qobject_cast<const QAbstractScrollArea*>(up))
                return true;
        return false;
    };
    // A page builds its controls when first shown, so they need not follow it in the window's chain.
    QWidget* window = root->window();
    for (QWidget* w = window->nextInFocusChain(); w != window; w = w->nextInFocusChain())
        if (root->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) && !insideCompound(w))
            stops.append(w);
    return stops;
}

// The window's frame moved and shrunk into the screen's available area. Before the window manager
// has framed the window, the frame is the window itself.
void FitFrameToScreen(QWidget& window) {
    const QScreen* screen = window.screen();
    if (!screen || window.isMaximized() || window.isFullScreen() || window.isMinimized())
        return;
    const QRect frame = window.frameGeometry();
    const QRect client = window.geometry();
    const QRect fitted = WindowLayout::FitToScreens(frame, {screen->availableGeometry()});
    if (fitted == frame)
        return;
    const QSize frameExtra = frame.size() - client.size();
    window.resize((fitted.size() - frameExtra).expandedTo(window.minimumSizeHint()));
    window.move(fitted.topLeft());
}

QPushButton* MakeButton(const QString& text, const QString& group, const QString& objectName,
                        QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(objectName);
    button->setAccessibleName(text);
    // The group tells apart buttons with the same text: "Connection/Configure" and
    // "Log/Configure".
    button->setAccessibleDescription(group + '/' + text);
    // Enter belongs to the custom-string box, never to a default button.
    button->setAutoDefault(false);
    button->setDefault(false);
    return button;
}

// Shared by the warning under the box and the prompt at closing. The number is the stored size in
// bytes, which can be larger than the count of characters.
QString CustomStringTooLongText(int bytes) {
    return QStringLiteral("The custom string is %1 bytes long: only strings shorter than %2 bytes are "
                          "kept for the next start.")
        .arg(bytes)
        .arg(SettingsStore::kMaxStringBytes);
}

} // namespace

CVeskTermDlg::CVeskTermDlg(TerminalSession& session, SettingsStore& store, QWidget* parent,
                           const QString& programFolder)
    : QDialog(parent), m_session(session), m_store(store),
      m_updateCheck(std::make_unique<UpdateCheck>(programFolder, session.GetPrompter())),
      m_history(std::make_unique<CustomStringHistory>()) {
    setWindowTitle(kTitle);
    setWindowIcon(QIcon(QStringLiteral(":/icons/veskterm.svg")));
    setWindowFlags(windowFlags() | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint);
    m_logSaver = new CLogSaver(m_session.LogDoc(), m_session.GetPrompter(), this);
    m_siteWindow = new SiteWindow(m_session, this);
    BuildControls();
    BuildLogActions();
    BuildPageKeys();
    // The start size leaves room for a frame on the smallest screen; the frame the window manager
    // gives is fitted once the window is shown.
    if (const QScreen* screen = this->screen())
        resize(
            kStartSize.boundedTo(screen->availableGeometry().size() - QSize(0, 2 * fontMetrics().height())));
    else
        resize(kStartSize);
    connect(&m_session, &TerminalSession::ConnectionChanged, this, &CVeskTermDlg::RefreshConnection);
    connect(&m_session, &TerminalSession::ProductChanged, this, &CVeskTermDlg::OnProductChanged);

    m_script = std::make_unique<ScriptRunner>(m_session);
    connect(m_script.get(), &ScriptRunner::StepReported, this,
            [this](const QString& line) { m_session.AppendLog("Script: " + line.toUtf8() + "\r\n", false); });
    connect(m_script.get(), &ScriptRunner::Finished, this, [this](ScriptRunner::Outcome outcome) {
        m_stopScript->setEnabled(false);
        switch (outcome) {
        case ScriptRunner::Outcome::Done: m_session.AppendLog("Script: done\r\n", false); break;
        case ScriptRunner::Outcome::Stopped: m_session.AppendLog("Script: stopped\r\n", false); break;
        case ScriptRunner::Outcome::NotSent:
            m_session.AppendLog("Script: ended, a message was not sent\r\n", false);
            break;
        case ScriptRunner::Outcome::TimedOut: break; // the failure line says it
        }
        // The product or connection may have changed under the controls.
        RefreshControls();
    });
    connect(m_siteWindow, &SiteWindow::ScriptFinished, this, [this] { m_stopScript->setEnabled(false); });
    // The one-device session lets go of its ports to a site: its script would only fail from now on.
    connect(m_siteWindow, &SiteWindow::SiteChanged, this, [this] {
        if (m_siteWindow->IsOpen())
            m_script->Stop();
    });
}

CVeskTermDlg::~CVeskTermDlg() {
    // The site goes first, while the log view, Save Log and the pages it gives back to the one-device
    // session are still there; as one child among the others it could outlive them.
    delete m_siteWindow;
    m_siteWindow = nullptr;
}

void CVeskTermDlg::BuildControls() {
    auto* root = new QVBoxLayout(this);
    auto* menuBar = new QMenuBar(this);
    BuildMenu(menuBar);
    m_siteWindow->Menu().AddTo(*menuBar->actions().constFirst()->menu()); // the site entries lead File
    root->setMenuBar(menuBar);

    // Two splitters let the user give the pages or the log more room; their positions are kept.
    m_logSplitter = new QSplitter(Qt::Vertical, this);
    m_logSplitter->setObjectName(QStringLiteral("logSplitter"));
    m_logSplitter->setChildrenCollapsible(false);
    // An open site's Devices list runs the window's height, beside the pages and the log.
    auto* siteSplitter = new QSplitter(Qt::Horizontal, this);
    siteSplitter->setObjectName(QStringLiteral("siteSplitter"));
    siteSplitter->setChildrenCollapsible(false);
    siteSplitter->addWidget(&m_siteWindow->Pane());
    siteSplitter->addWidget(m_logSplitter);
    siteSplitter->setStretchFactor(1, 1);
    root->addWidget(siteSplitter, 1);
    m_pageSplitter = new QSplitter(Qt::Horizontal, m_logSplitter);
    m_pageSplitter->setObjectName(QStringLiteral("pageSplitter"));
    m_pageSplitter->setChildrenCollapsible(false);
    auto* lowerArea = new QWidget(m_logSplitter);
    m_lowerArea = lowerArea;
    auto* lower = new QVBoxLayout(lowerArea);
    lower->setContentsMargins(0, 0, 0, 0);
    m_logSplitter->setStretchFactor(0, 1);
    m_logSplitter->setStretchFactor(1, 1);

    auto* left = new QWidget(m_pageSplitter);
    left->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    // At least this wide, and wider when the status lines need it at the font in use (a long port
    // keeps enough of both its ends); a fixed minimum width would not follow the font.
    leftLayout->addSpacerItem(new QSpacerItem(kLeftColumnWidth, 0, QSizePolicy::Fixed, QSizePolicy::Fixed));
    m_pageSplitter->addWidget(left);

    auto* productGroup = new QGroupBox(QStringLiteral("Product"), left);
    auto* productLayout = new QVBoxLayout(productGroup);
    auto* productLabel = new QLabel(QStringLiteral("Select Product"), productGroup);
    m_productList = new QComboBox(productGroup);
    m_productList->setObjectName(QStringLiteral("selectProduct"));
    m_productList->setAccessibleName(QStringLiteral("Select Product"));
    m_productList->setAccessibleDescription(QStringLiteral("Product/Select Product"));
    productLabel->setBuddy(m_productList);
    productLayout->addWidget(productLabel);
    productLayout->addWidget(m_productList);
    leftLayout->addWidget(productGroup);
    connect(m_productList, &QComboBox::activated, this, &CVeskTermDlg::OnProductActivated);

    auto* connectionGroup = new QGroupBox(QStringLiteral("Connection"), left);
    auto* connectionLayout = new QGridLayout(connectionGroup);
    const QString kindNames[3] = {QStringLiteral("Serial"), QStringLiteral("Ethernet"),
                                  QStringLiteral("USB")};
    for (int kind = 0; kind < 3; ++kind) {
        auto* radio = new QRadioButton(kindNames[kind], connectionGroup);
        radio->setObjectName(kindNames[kind].toLower());
        radio->setAccessibleDescription(QStringLiteral("Connection/") + kindNames[kind]);
        connect(radio, &QRadioButton::clicked, this,
                [this, kind] { m_session.ChooseConnection(ConnectionKind(kind)); });
        connectionLayout->addWidget(radio, kind, 0);
        m_kindButtons[size_t(kind)] = radio;
    }
    m_configureConnection = MakeButton(QStringLiteral("Configure"), QStringLiteral("Connection"),
                                       QStringLiteral("configureConnection"), connectionGroup);
    connect(m_configureConnection, &QPushButton::clicked, this, &CVeskTermDlg::OpenConnectionDialog);
    connectionLayout->addWidget(m_configureConnection, 1, 1);
    leftLayout->addWidget(connectionGroup);

    auto* statusGroup = new QGroupBox(QStringLiteral("Status"), left);
    auto* statusLayout = new QVBoxLayout(statusGroup);
    m_connectionState = new ConnectionStateLabel(statusGroup);
    m_connectionState->setObjectName(QStringLiteral("connectionState"));
    statusLayout->addWidget(m_connectionState);
    for (size_t i = 0; i < m_statusLines.size(); ++i) {
        m_statusLines[i] = new StatusLineLabel(statusGroup);
        m_statusLines[i]->setObjectName(QStringLiteral("statusLine%1").arg(i + 1));
        statusLayout->addWidget(m_statusLines[i]);
    }
    leftLayout->addWidget(statusGroup);
    leftLayout->addStretch(1);

    m_sheet = new CProductPropertySheet(m_siteWindow->PageTarget(), this);
    m_sheet->setObjectName(QStringLiteral("productPages"));
    // Tab stops at its tab bar; the sheet itself would only hand the focus back to the tab bar (and
    // its policy is passed on to the tab bar, which keeps its own).
    m_sheet->setFocusPolicy(Qt::NoFocus);
    m_sheet->tabBar()->setFocusPolicy(Qt::TabFocus);
    connect(m_sheet, &CProductPropertySheet::KeptValuesChanged, this,
            [this](CProductPage* page) { SaveKeptValues(*page); });
    // A page's controls are made when it is first shown, so the order is set again each time.
    connect(m_sheet, &QTabWidget::currentChanged, this, &CVeskTermDlg::ArrangeTabOrder);
    m_pageSplitter->addWidget(m_sheet);
    m_pageSplitter->setStretchFactor(0, 0);
    m_pageSplitter->setStretchFactor(1, 1);

    auto* customGroup = new QGroupBox(QStringLiteral("Custom String"), this);
    auto* customLayout = new QHBoxLayout(customGroup);
    m_customString = new CCustomStringEdit(*m_history, customGroup);
    m_customString->setObjectName(QStringLiteral("customString"));
    m_customString->setAccessibleName(QStringLiteral("Custom String"));
    m_customString->setAccessibleDescription(QStringLiteral("Custom String/Custom String"));
    // Any change counts, typed or not (setText, an assistive tool, a recalled string).
    connect(m_customString, &QLineEdit::textChanged, this,
            [this](const QString& text) { m_session.Settings().customString = text; });
    connect(m_customString, &QLineEdit::returnPressed, this, &CVeskTermDlg::SendCustomStringFromBox);
    auto* send = MakeButton(QStringLiteral("Send"), QStringLiteral("Custom String"), QStringLiteral("send"),
                            customGroup);
    connect(send, &QPushButton::clicked, this, &CVeskTermDlg::SendCustomStringFromBox);
    auto* help = MakeButton(QStringLiteral("Help"), QStringLiteral("Custom String"), QStringLiteral("help"),
                            customGroup);
    connect(help, &QPushButton::clicked, this, &CVeskTermDlg::ShowCustomStringHelp);
    // Ends a script started from File › Run Script…; usable only while one runs.
    m_stopScript = MakeButton(QStringLiteral("Stop"), QStringLiteral("Script"), QStringLiteral("stopScript"),
                              customGroup);
    m_stopScript->setEnabled(false);
    m_stopScript->setToolTip(QStringLiteral("Stop the running script"));
    connect(m_stopScript, &QPushButton::clicked, this, &CVeskTermDlg::StopScript);
    customLayout->addWidget(m_customString, 1);
    customLayout->addWidget(send);
    customLayout->addWidget(CCustomStringEdit::MakeAppendCrBox(m_session, send));
    customLayout->addWidget(help);
    customLayout->addWidget(m_stopScript);
    lower->addWidget(customGroup);
    // The settings keep strings shorter than 160 bytes: say so while there is time to shorten it.
    m_customStringTooLong = new QLabel(this);
    m_customStringTooLong->setObjectName(QStringLiteral("customStringTooLong"));
    m_customStringTooLong->setVisible(false);
    lower->addWidget(m_customStringTooLong);
    connect(m_customString, &QLineEdit::textChanged, this, &CVeskTermDlg::ShowCustomStringLength);

    auto* bottom = new QHBoxLayout;
    m_log = new CLogView(m_session.LogDoc(), this);
    m_log->setObjectName(QStringLiteral("log"));
    m_log->setAccessibleName(QStringLiteral("Log"));
    m_log->setAccessibleDescription(QStringLiteral("Log/Log"));
    m_log->setMinimumHeight(180);
    m_findBar = new CLogFindBar(*m_log, this);
    m_findBar->setObjectName(QStringLiteral("findBar"));
    auto* logColumn = new QVBoxLayout;
    logColumn->addWidget(m_log, 1);
    logColumn->addWidget(m_findBar);
    bottom->addLayout(logColumn, 1);
    auto* logGroup = new QGroupBox(QStringLiteral("Log"), this);
    auto* logLayout = new QVBoxLayout(logGroup);
    auto* clear =
        MakeButton(QStringLiteral("Clear Log"), QStringLiteral("Log"), QStringLiteral("clearLog"), logGroup);
    connect(clear, &QPushButton::clicked, this, [this] {
        if (!m_siteWindow->ClearShownLog())
            m_session.ClearLog();
    });
    auto* configureLog = MakeButton(QStringLiteral("Configure"), QStringLiteral("Log"),
                                    QStringLiteral("configureLog"), logGroup);
    connect(configureLog, &QPushButton::clicked, this, &CVeskTermDlg::OpenLogDialog);
    auto* errors = MakeButton(QStringLiteral("Error Msgs"), QStringLiteral("Log"),
                              QStringLiteral("errorMsgs"), logGroup);
    connect(errors, &QPushButton::clicked, this, &CVeskTermDlg::ShowErrorMessages);
    logLayout->addWidget(clear);
    logLayout->addWidget(configureLog);
    logLayout->addWidget(errors);
    logLayout->addStretch(1);
    bottom->addWidget(logGroup);
    lower->addLayout(bottom, 1);
    m_siteWindow->Bind(
        {m_log, m_logSaver, m_sheet, [this] { RefreshConnection(); }, {productGroup, connectionGroup}});
}

// A chooser set in m_chooseScript takes the place of the file dialog. An empty path means that
// nothing was chosen, and no script runs.
void CVeskTermDlg::RunScript() {
    const QString path =
        m_chooseScript ? m_chooseScript()
                       : QFileDialog::getOpenFileName(this, QStringLiteral("Run Script"), QString(),
                                                      QStringLiteral("Scripts (*.txt *.vsk);;All files (*)"));
    if (!path.isEmpty())
        RunScriptFile(path);
}

void CVeskTermDlg::RunScriptFile(const QString& path) {
    ParsedScript parsed = Script::ReadFile(path);
    if (parsed.error) {
        const QString text = QStringLiteral("Script not run: %1").arg(parsed.error->Text());
        if (!m_siteWindow->AppendLine(text))
            m_session.AppendLog(text.toUtf8() + "\r\n", false);
        m_session.GetPrompter().Inform(text, QStringLiteral("Run Script"), Prompter::Icon::Error);
        return;
    }
    if (m_siteWindow->IsOpen()) { // to the site's devices
        m_siteWindow->RunScript(path, std::move(parsed.steps));
        m_stopScript->setEnabled(m_siteWindow->ScriptRunning());
        return;
    }
    m_session.AppendLog("Script: " + path.toUtf8() + "\r\n", false);
    m_stopScript->setEnabled(true);
    m_script->Start(std::move(parsed.steps));
}

void CVeskTermDlg::StopScript() {
    m_script->Stop();
    m_siteWindow->StopScript();
}

bool CVeskTermDlg::ScriptRunning() const {
    return m_script->IsRunning() || m_siteWindow->ScriptRunning();
}

void CVeskTermDlg::BuildMenu(QMenuBar* menuBar) {
    // Every menu and entry has a mnemonic, none twice in one menu, so Alt and its letter opens the
    // menu instead of typing the letter into the field that has the focus.
    QMenu* file = menuBar->addMenu(QStringLiteral("&File"));
    m_saveLogAs = file->addAction(QStringLiteral("Save &Log As…"), m_logSaver, &CLogSaver::SaveLogAs);
    m_saveLogAs->setObjectName(QStringLiteral("actionSaveLogAs"));
    m_saveLogAs->setShortcut(QKeySequence::Save);
    file->addAction(QStringLiteral("&Run Script…"), this, &CVeskTermDlg::RunScript)
        ->setObjectName(QStringLiteral("actionRunScript"));
    file->addSeparator();
    QAction* exit = file->addAction(QStringLiteral("E&xit"), this, &QDialog::accept);
    exit->setObjectName(QStringLiteral("actionExit"));
    exit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    // Filled with the log's actions once the log exists.
    m_logMenu = menuBar->addMenu(QStringLiteral("&Log"));
    m_logMenu->setObjectName(QStringLiteral("logMenu"));
    QMenu* config = menuBar->addMenu(QStringLiteral("&Config"));
    config->addAction(QStringLiteral("&Connection"), this, &CVeskTermDlg::OpenConnectionDialog)
        ->setObjectName(QStringLiteral("actionConnection"));
    config->addAction(QStringLiteral("&Log"), this, &CVeskTermDlg::OpenLogDialog)
        ->setObjectName(QStringLiteral("actionLog"));
    config->addAction(QStringLiteral("&Advanced"), this, &CVeskTermDlg::OpenAdvancedDialog)
        ->setObjectName(QStringLiteral("actionAdvanced"));
    QMenu* help = menuBar->addMenu(QStringLiteral("&Help"));
    QAction* guide =
        help->addAction(QStringLiteral("&User Guide"), this, [this] { CUserGuideDlg::ShowFor(this); });
    guide->setObjectName(QStringLiteral("actionUserGuide"));
    guide->setShortcut(QKeySequence(Qt::Key_F1));
    help->addAction(QStringLiteral("&About..."), this, &CVeskTermDlg::OpenAboutBox)
        ->setObjectName(QStringLiteral("actionAbout"));
    help->addAction(QStringLiteral("U&pdate"), this, &CVeskTermDlg::OpenUpdateDialog)
        ->setObjectName(QStringLiteral("actionUpdate"));
}

void CVeskTermDlg::BuildLogActions() {
    // The log's context menu: the view's own Copy and Select All, then what the window does with it.
    auto* separator = new QAction(m_log);
    separator->setSeparator(true);
    m_log->addAction(separator);
    auto* find = new QAction(QStringLiteral("&Find…"), m_log);
    find->setObjectName(QStringLiteral("findInLog"));
    find->setShortcut(QKeySequence::Find);
    find->setShortcutContext(Qt::WindowShortcut);
    connect(find, &QAction::triggered, m_findBar, &CLogFindBar::Open);
    m_log->addAction(find);
    auto* save = new QAction(QStringLiteral("&Save Log…"), m_log);
    save->setObjectName(QStringLiteral("saveLog"));
    connect(save, &QAction::triggered, m_logSaver, &CLogSaver::SaveLogAs);
    m_log->addAction(save);
    auto* clear = new QAction(QStringLiteral("&Clear Log"), m_log);
    clear->setObjectName(QStringLiteral("clearLogAction"));
    connect(clear, &QAction::triggered, this, [this] {
        if (!m_siteWindow->ClearShownLog())
            m_session.ClearLog();
    });
    m_log->addAction(clear);

    auto* next = new QAction(QStringLiteral("Find &Next"), this);
    next->setObjectName(QStringLiteral("findNextAction"));
    next->setShortcut(QKeySequence(Qt::Key_F3));
    connect(next, &QAction::triggered, m_findBar, &CLogFindBar::FindNext);
    addAction(next);
    auto* previous = new QAction(QStringLiteral("Find &Previous"), this);
    previous->setObjectName(QStringLiteral("findPreviousAction"));
    previous->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F3));
    connect(previous, &QAction::triggered, m_findBar, &CLogFindBar::FindPrevious);
    addAction(previous);

    // The same actions in the menu bar, where their keys are shown.
    m_logMenu->addAction(find);
    m_logMenu->addAction(next);
    m_logMenu->addAction(previous);
    m_logMenu->addSeparator();
    m_logMenu->addAction(m_saveLogAs);
    m_logMenu->addAction(clear);
}

void CVeskTermDlg::BuildPageKeys() {
    // From anywhere in the window, as in a browser: the page sheet need not have the focus.
    auto* nextPage = new QAction(QStringLiteral("Next Page"), this);
    nextPage->setObjectName(QStringLiteral("nextPageAction"));
    nextPage->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Tab), QKeySequence(Qt::CTRL | Qt::Key_PageDown)});
    connect(nextPage, &QAction::triggered, this, [this] { StepPage(+1); });
    addAction(nextPage);
    auto* previousPage = new QAction(QStringLiteral("Previous Page"), this);
    previousPage->setObjectName(QStringLiteral("previousPageAction"));
    previousPage->setShortcuts({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab),
                                QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab),
                                QKeySequence(Qt::CTRL | Qt::Key_PageUp)});
    connect(previousPage, &QAction::triggered, this, [this] { StepPage(-1); });
    addAction(previousPage);
}

void CVeskTermDlg::StepPage(int step) {
    const int pages = m_sheet->count();
    if (pages < 2)
        return;
    // Leaving the page reads it back; a refused field keeps it in front (the sheet sees to that).
    m_sheet->setCurrentIndex((m_sheet->currentIndex() + step + pages) % pages);
}

void CVeskTermDlg::ArrangeTabOrder() {
    // Pages join the window after the log when a product is chosen; Tab should meet them where they
    // stand: product and connection, the page, then the custom string and the log.
    QList<QWidget*> order{m_productList};
    for (QRadioButton* radio : m_kindButtons)
        order.append(radio);
    order.append(m_configureConnection);
    order.append(m_sheet->tabBar());
    order.append(TabStopsUnder(m_sheet->CurrentPage()));
    order.append(TabStopsUnder(m_lowerArea));
    for (qsizetype i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
    // Installed once however often it is asked for.
    for (QWidget* stop : std::as_const(order))
        if (qobject_cast<QAbstractButton*>(stop))
            stop->installEventFilter(this);
}

void CVeskTermDlg::UpdateTitle() {
    if (const std::optional<QString> site = m_siteWindow->TitleText()) {
        setWindowTitle(QStringLiteral("%1 — %2").arg(kTitle, *site));
        return;
    }
    const ProductInfo* product = m_session.SelectedProduct();
    const QString target = m_session.ConnectionTarget();
    if (!product)
        setWindowTitle(kTitle);
    else if (target.isEmpty())
        setWindowTitle(QStringLiteral("%1 — %2").arg(kTitle, product->displayName));
    else
        setWindowTitle(QStringLiteral("%1 — %2 on %3").arg(kTitle, product->displayName, target));
}

void CVeskTermDlg::ApplyLogSettings() {
    m_session.LogDoc().ApplySettings(m_session.Settings().Log());
    m_siteWindow->ApplyLogSettings(m_session.Settings().Log());
}

// A name's row serves as the product number in RefreshControls and OnProductChanged, so the names
// must come in that order. addItems appends, so a second call would add a second set of rows.
void CVeskTermDlg::ShowProducts(const QStringList& names) {
    m_productList->addItems(names);
    m_productList->setCurrentIndex(0);
}

void CVeskTermDlg::SettingsLoaded(const SettingsStore& store) {
    m_sheet->LoadSettings(store);
    m_history->Load(store);
    m_siteWindow->SettingsLoaded();
    RestoreLayout(store);
}

void CVeskTermDlg::RefreshControls() {
    const TerminalSettings& settings = m_session.Settings();
    {
        // Keeps the list's change signals quiet while it follows the settings; the braces end the
        // silence before the other controls are updated.
        const QSignalBlocker block(m_productList);
        m_productList->setCurrentIndex(settings.product);
    }
    // Setting equal text again would still move the cursor to the end and clear the box's undo
    // history, even if the user is in the middle of typing.
    if (m_customString->text() != settings.customString)
        m_customString->setText(settings.customString);
    RefreshConnection();
}

void CVeskTermDlg::RefreshConnection() {
    const int kind = m_session.Settings().connection;
    for (int k = 0; k < 3; ++k) {
        m_kindButtons[size_t(k)]->setEnabled(m_session.IsKindEnabled(ConnectionKind(k)));
        m_kindButtons[size_t(k)]->setChecked(k == kind);
    }
    const QStringList lines = m_siteWindow->StatusLines().value_or(m_session.StatusLines());
    for (size_t i = 0; i < m_statusLines.size(); ++i)
        m_statusLines[i]->SetLine(lines.value(qsizetype(i)));
    m_connectionState->SetState(m_siteWindow->ConnectionStatus().value_or(m_session.ConnectionStatus()));
    UpdateTitle();
}

void CVeskTermDlg::OnProductActivated(int index) {
    // Passes on the name rather than the row. The window does not update the pages here; that
    // happens in OnProductChanged when the session reports the change.
    m_session.SelectProductByName(m_productList->itemText(index));
}

void CVeskTermDlg::OnProductChanged(const ProductInfo* product) {
    if (!m_siteWindow->IsOpen()) // an open site's pages are its device's
        m_sheet->SetProduct(product);
    ArrangeTabOrder();
    UpdateTitle();
    const QSignalBlocker block(m_productList);
    m_productList->setCurrentIndex(m_session.Settings().product);
}

void CVeskTermDlg::SendCustomStringFromBox() {
    // The box as it stands now is what goes out, and what Up recalls later, even if it fails to encode:
    // a string with a typing error is then one key away from being corrected.
    const QString text = m_customString->text();
    m_session.Settings().customString = text;
    m_history->Add(text);
    if (!m_siteWindow->SendCustomString(text))
        m_session.SendCustomString();
}

void CVeskTermDlg::RestoreLayout(const SettingsStore& store) {
    m_layout.Load(store);
    if (m_layout.geometry) {
        // A stored size from another screen (or a damaged file) must not make a window larger than
        // the screen: that costs gigabytes and seconds. The fitted frame is also what gets saved.
        QList<QRect> areas;
        for (const QScreen* screen : QGuiApplication::screens())
            areas.append(screen->availableGeometry());
        // The available areas leave out space the desktop reserves, such as a task bar. The fitted
        // frame replaces the loaded one, so CaptureLayout keeps it even if the window is never
        // shown.
        m_layout.geometry = WindowLayout::FitToScreens(*m_layout.geometry, areas);
        resize(m_layout.geometry->size());
        move(m_layout.geometry->topLeft());
    }
    // An empty list means that no sizes are stored; the splitter then keeps the division given by
    // its stretch factors.
    if (!m_layout.pageSplitter.isEmpty())
        m_pageSplitter->setSizes(m_layout.pageSplitter);
    if (!m_layout.logSplitter.isEmpty())
        m_logSplitter->setSizes(m_layout.logSplitter);
    // Comes after resize and move, so that leaving the maximized state returns to the restored
    // frame. The OR keeps the other window states.
    if (m_layout.maximized)
        setWindowState(windowState() | Qt::WindowMaximized);
}

void CVeskTermDlg::CaptureLayout() {
    // A window never shown has nothing new to tell: what was loaded is saved again.
    if (!isVisible())
        return;
    m_layout.maximized = isMaximized();
    if (!m_layout.maximized && !isMinimized()) {
        // pos() includes the window frame and size() does not, which is the pair that move() and
        // resize() expect in RestoreLayout.
        m_layout.geometry = QRect(pos(), size());
    } else if (const QRect normal = normalGeometry(); normal.isValid()) {
        // normalGeometry() is the client area; the remembered position is the frame's.
        const QPoint frameOffset = geometry().topLeft() - pos();
        // If the client area starts at (8, 31) and the frame at (0, 0), the offset is (8, 31), and
        // a normal client position of (108, 131) is stored as (100, 100). Without this the window
        // would creep down and right with each restart.
        m_layout.geometry = QRect(normal.topLeft() - frameOffset, normal.size());
    }
    m_layout.pageSplitter = m_pageSplitter->sizes();
    m_layout.logSplitter = m_logSplitter->sizes();
}

void CVeskTermDlg::ShowCustomStringHelp() {
    GetPrompter().Inform(CustomString::HelpText(), QString::fromLatin1(CustomString::kHelpTitle),
                         Prompter::Icon::Information);
}

void CVeskTermDlg::ShowCustomStringLength() {
    const QString text = m_customString->text();
    // Runs on each change of the box, including text set by code. The check is on the stored size,
    // so a short-looking string can fail it; the label takes up room in the layout only while it
    // is visible.
    const bool tooLong = !SettingsStore::FitsString(text);
    m_customStringTooLong->setText(tooLong ? CustomStringTooLongText(SettingsStore::StoredSize(text))
                                           : QString());
    m_customStringTooLong->setVisible(tooLong);
}

void CVeskTermDlg::ShowErrorMessages() {
    CErrorMsgsDlg dialog(this);
    dialog.exec();
}

void CVeskTermDlg::OpenConnectionDialog() {
    if (m_siteWindow->IsOpen()) { // the connection of the device shown
        m_siteWindow->Pane().EditConnection();
        return;
    }
    if (!m_session.SelectedProduct())
        return;
    // Closed so that the dialog finds the port free; SwitchConnection, or the next send, reopens it.
    if (m_session.SerialAvailable())
        m_session.SerialPort().Close();
    ConnectionConfigOptions options;
    options.serialAvailable = m_session.SerialAvailable();
    options.ethernetAvailable = m_session.EthernetAvailable();
    CConnectionConfig dialog(m_session.Settings(), m_session.Picks(), GetPrompter(), this, options);
    if (dialog.exec() != QDialog::Accepted) {
        RefreshConnection();
        return;
    }
    m_session.ApplyConnectionChoice(dialog.Result());
    RefreshControls();
}

void CVeskTermDlg::OpenLogDialog() {
    CLogConfigDlg dialog(m_session.Settings(), this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Only the log part of the result is taken over. The dialog was built from the settings as
    // they were when it opened, so copying everything would undo changes made to other parts in
    // the meantime.
    m_session.Settings().Log() = dialog.Result().Log();
    ApplyLogSettings();
    RefreshControls();
}

void CVeskTermDlg::OpenAdvancedDialog() {
    CAdvConfigDlg dialog(m_session.Settings(), GetPrompter(), this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    m_session.Settings().Repeat() = dialog.Result().Repeat();
    // With a site open the session's ports are the site's: the repeat goes to the site's devices.
    if (!m_siteWindow->ApplyRepeat())
        m_session.ApplyRepeat();
    RefreshControls();
}

void CVeskTermDlg::OpenAboutBox() {
    CAboutDlg dialog(this);
    dialog.exec();
}

void CVeskTermDlg::OpenUpdateDialog() {
    UpdateDlg dialog(m_session.Settings(), *m_updateCheck, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    m_session.Settings().Update() = dialog.Result().Update();
}

Prompter& CVeskTermDlg::GetPrompter() {
    return m_session.GetPrompter();
}

void CVeskTermDlg::keyPressEvent(QKeyEvent* event) {
    // A dialog takes Escape for its Cancel; this window is the whole program, so it ends only through
    // its close box, File > Exit (Ctrl+Q) or -Exit.
    if (event->matches(QKeySequence::Cancel)) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool CVeskTermDlg::eventFilter(QObject* watched, QEvent* event) {
    // No button here is a default one (Enter belongs to the custom-string box), so a button leaves
    // Enter unused: it presses the button, as Space does.
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        auto* button = qobject_cast<QAbstractButton*>(watched);
        const bool enter = (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
                           (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
        if (enter && button && button->isEnabled() &&
            (qobject_cast<QPushButton*>(button) || qobject_cast<QToolButton*>(button))) {
            button->click();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void CVeskTermDlg::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FitFrameToScreen(*this);
    // The window manager adds its frame a moment later, and may place the window anywhere.
    m_fitWhenFramed = true;
}

void CVeskTermDlg::moveEvent(QMoveEvent* event) {
    QDialog::moveEvent(event);
    if (m_fitWhenFramed && frameGeometry() != geometry()) {
        m_fitWhenFramed = false;
        FitFrameToScreen(*this);
    }
}

void CVeskTermDlg::done(int result) {
    // Every way out (Exit, the close box, Ctrl+Q, -Exit, a signal) saves the settings once; a script
    // started from the menu sends nothing more.
    m_script->Stop();
    m_siteWindow->BeforeClosing();
    SaveBeforeClosing();
    QDialog::done(result);
}

void CVeskTermDlg::SaveBeforeClosing() {
    if (m_closed)
        return;
    m_closed = true;
    m_logSaver->FinishNow();
    SaveSettings();
    m_session.LogDoc().StopFile();
}

void CVeskTermDlg::SaveKeptValues(CProductPage& page) {
    // Written as soon as they change (merged with what other windows saved meanwhile), so a crash or a
    // kill loses none of them; closing saves them again with everything else.
    m_store.BeginBatch();
    page.SaveSettings(m_store);
    const SettingsStore::WriteResult written = m_store.EndBatch();
    const QString failure = written ? QString() : written.reason;
    if (!failure.isEmpty() && failure != m_keptValuesFailure)
        m_session.AppendLog(
            QStringLiteral("The %1 page's values could not be saved to %2 (%3); they are saved "
                           "again with the next change and when the window closes.\r\n")
                .arg(page.Caption(), QDir::toNativeSeparators(m_store.FilePath()), failure)
                .toUtf8(),
            false);
    m_keptValuesFailure = failure;
}

void CVeskTermDlg::SaveSettings() {
    TerminalSettings& settings = m_session.Settings();
    settings.customString = m_customString->text();
    // Just a warning: the string stays in the settings and is written with the rest.
    if (settings.CustomStringTooLongToKeep())
        GetPrompter().Show({CustomStringTooLongText(SettingsStore::StoredSize(settings.customString)) +
                                QStringLiteral(" It is saved but will not be restored."),
                            {},
                            Prompter::Buttons::Ok,
                            Prompter::Icon::Warning});
    // One write of the file for everything, so a failure is met once and nothing is half saved.
    m_store.BeginBatch();
    m_session.SaveSettings(m_store);
    m_sheet->SaveSettings(m_store);
    m_history->Save(m_store);
    // Refreshes m_layout just before it is written. For a window that is not visible it changes
    // nothing, and the loaded layout goes back into the store.
    CaptureLayout();
    m_layout.Save(m_store);
    const SettingsStore::WriteResult written = m_store.EndBatch();
    if (!written.overwritten.isEmpty())
        m_session.AppendLog(
            QStringLiteral("Settings: another VeskTerm had also changed %1 since this one "
                           "started; this window's values were saved (the last save wins).\r\n")
                .arg(written.overwritten.join(QStringLiteral(", ")))
                .toUtf8(),
            false);
    // The result tests true when the write succeeded. Otherwise RecoverFailedSave takes over with
    // the prompter and decides the outcome, which is kept in m_saveOutcome because this method
    // returns nothing.
    m_saveOutcome = written ? SettingsSaveOutcome::Saved : RecoverFailedSave(m_store, GetPrompter(), written);
}
