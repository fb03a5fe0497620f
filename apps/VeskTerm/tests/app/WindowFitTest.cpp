// The window as a laptop and a 2× screen show it: on an X server of the test's own, at 1366×768, or at
// 2732×1536 with the toolkit scaling by 2 (the same room in the window's own units), under a window
// manager that frames it (openbox). For every product and every page: the window, frame included, lies
// inside the screen, every control of the page can be scrolled into view, and the log's newest line is
// visible. The screen and scale come from the command line (--screen=WxH --scale=N); CTest runs both.

#include "channels/SerialChannel.h"
#include "channels/VeskSocket.h"
#include "channels/VeskUSB.h"
#include "session/Startup.h"
#include "session/TerminalSession.h"
#include "settings/SettingsStore.h"
#include "support/PrivateXServer.h"
#include "support/PtyPair.h"
#include "support/ScriptedPrompter.h"
#include "support/TestEnvironment.h"
#include "window/LogView.h"
#include "window/VeskTermDlg.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cctype>
#include <memory>
#include <string>
#include <vector>

namespace {

bool g_framed = false; ///< a window manager frames the windows (openbox ran)

QString Text(const QRect& r) {
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// Whether a window manager has said it runs (it sets _NET_SUPPORTING_WM_CHECK on the root window).
bool WindowManagerRuns(const QString& display) {
    Display* x = XOpenDisplay(display.toLatin1().constData());
    if (!x)
        return false;
    const Atom check = XInternAtom(x, "_NET_SUPPORTING_WM_CHECK", True);
    bool runs = false;
    if (check != None) {
        Atom type = None;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char* value = nullptr;
        runs = XGetWindowProperty(x, DefaultRootWindow(x), check, 0, 1, False, XA_WINDOW, &type, &format,
                                  &items, &after, &value) == Success &&
               items == 1;
        if (value)
            XFree(value);
    }
    XCloseDisplay(x);
    return runs;
}

/// One window for the whole program, as the program opens it on a first start.
struct WindowRun {
    PtyPair pty;
    ScriptedPrompter prompter;
    std::unique_ptr<SettingsStore> store;
    std::unique_ptr<TerminalSession> session;
    std::unique_ptr<CVeskTermDlg> window;

    /// before prepares the fresh settings file.
    explicit WindowRun(const std::function<void(SettingsStore&)>& before = {}) {
        store = std::make_unique<SettingsStore>(FreshSettingsPath());
        store->WriteString("ComPort", pty.SlavePath());
        store->WriteDword("LocalUDPPort", 0); // any free port, never the product's
        store->WriteDword("CheckUpdateOnLaunch", 0);
        if (before)
            before(*store);
        TerminalSession::Channels channels;
        channels.serial = std::make_unique<SerialChannel>();
        channels.udp = std::make_unique<CVeskSocket>();
        channels.usb = MakeSystemUsbChannel(*store);
        session = std::make_unique<TerminalSession>(prompter, std::move(channels));
        window = std::make_unique<CVeskTermDlg>(*session, *store);
        Startup startup(*session, *store, window->Updates());
        startup.Start({}, *window);
        window->show();
    }
    ~WindowRun() {
        if (window)
            window->hide();
    }
    /// Shown, framed by the window manager, and settled where it fits.
    ::testing::AssertionResult Settled() {
        if (!QTest::qWaitForWindowExposed(window.get()))
            return ::testing::AssertionFailure() << "the window was not shown";
        if (g_framed &&
            !QTest::qWaitFor([&] { return window->frameGeometry() != window->geometry(); }, 10000))
            return ::testing::AssertionFailure() << "the window manager gave the window no frame";
        QTest::qWait(100);
        return ::testing::AssertionSuccess();
    }
    QRect Screen() const { return window->screen()->availableGeometry(); }
    /// The frame fits the screen's available area (waits a moment for the window to settle there).
    ::testing::AssertionResult FrameFits() {
        if (QTest::qWaitFor([&] { return Screen().contains(window->frameGeometry()); }, 3000))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "frame " << Text(window->frameGeometry()).toStdString()
                                             << " outside the screen's " << Text(Screen()).toStdString();
    }
    void Choose(const QString& product) {
        auto* list = window->findChild<QComboBox*>(QStringLiteral("selectProduct"));
        const int index = list->findText(product);
        ASSERT_GE(index, 0) << product.toStdString();
        list->setCurrentIndex(index);
        emit list->activated(index);
    }
    /// Where a widget can be seen on the screen: inside the window, the screen and every scroll area
    /// that holds it.
    QRect SeenArea(const QWidget& widget) const {
        QRect seen = window->geometry().intersected(Screen());
        for (const QWidget* up = widget.parentWidget(); up && up != window.get(); up = up->parentWidget())
            if (const auto* scroll = qobject_cast<const QScrollArea*>(up))
                seen &= QRect(scroll->viewport()->mapToGlobal(QPoint(0, 0)), scroll->viewport()->size());
        return seen;
    }
    static QRect OnScreen(const QWidget& widget) {
        return QRect(widget.mapToGlobal(QPoint(0, 0)), widget.size());
    }
};

// The controls a person works on the page: buttons, fields, lists, sliders; not the parts inside a
// control (a spin box's editor) nor a scroll area's scroll bars.
QList<QWidget*> ControlsOf(QWidget& page) {
    QList<QWidget*> controls;
    for (QWidget* w : page.findChildren<QWidget*>()) {
        const bool control = qobject_cast<QAbstractButton*>(w) || qobject_cast<QLineEdit*>(w) ||
                             qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractSpinBox*>(w) ||
                             qobject_cast<QAbstractItemView*>(w) ||
                             (qobject_cast<QAbstractSlider*>(w) && !qobject_cast<QScrollBar*>(w));
        if (!control || !w->isVisibleTo(&page))
            continue;
        bool part = false;
        for (QWidget* up = w->parentWidget(); up && up != &page && !part; up = up->parentWidget())
            part = qobject_cast<QAbstractSpinBox*>(up) || qobject_cast<QComboBox*>(up) ||
                   qobject_cast<QAbstractItemView*>(up);
        if (!part)
            controls.append(w);
    }
    return controls;
}

std::unique_ptr<WindowRun> g_run;

class WindowFit : public ::testing::TestWithParam<std::string> {
protected:
    static void SetUpTestSuite() { g_run = std::make_unique<WindowRun>(); }
    static void TearDownTestSuite() { g_run.reset(); }
};

// The newest line of the log: its rectangle lies inside the log's visible part, the window and the
// screen.
void ExpectNewestLineSeen(WindowRun& run, const QString& where) {
    auto* log = run.window->findChild<CLogView*>(QStringLiteral("log"));
    ASSERT_NE(log, nullptr);
    const QString newest = QStringLiteral("the newest line, on ") + where;
    run.session->AppendLog(newest.toUtf8() + "\r\n", false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !log->RefreshPending(); }, 2000)) << "the log was painted";
    QApplication::processEvents();
    qsizetype line = log->LineCount() - 1;
    while (line >= 0 && !log->LineText(line).startsWith(newest))
        --line;
    ASSERT_GE(line, 0) << "the line is in the log";
    // Row height: where the offset under the left edge first changes.
    const int x = 1;
    int rowHeight = 1;
    while (rowHeight < log->viewport()->height() &&
           log->OffsetAt(QPoint(x, rowHeight)) == log->OffsetAt(QPoint(x, 0)))
        ++rowHeight;
    const qsizetype row = line - log->FirstVisibleLine();
    const QRect lineRect(log->viewport()->mapToGlobal(QPoint(0, int(row) * rowHeight)),
                         QSize(log->viewport()->width(), rowHeight));
    EXPECT_GE(row, 0) << where.toStdString() << ": the newest line is above the log's view";
    EXPECT_TRUE(run.SeenArea(*log->viewport()).contains(lineRect) &&
                WindowRun::OnScreen(*log->viewport()).contains(lineRect))
        << where.toStdString() << ": the newest line at " << Text(lineRect).toStdString() << " is outside "
        << Text(run.SeenArea(*log->viewport()) & WindowRun::OnScreen(*log->viewport())).toStdString();
    auto* errors = run.window->findChild<QPushButton*>(QStringLiteral("errorMsgs"));
    EXPECT_TRUE(run.SeenArea(*errors).contains(WindowRun::OnScreen(*errors)))
        << where.toStdString() << ": \"Error Msgs\" at " << Text(WindowRun::OnScreen(*errors)).toStdString();
}

} // namespace

TEST_P(WindowFit, EveryPageOfTheProductAndTheNewestLogLineCanBeSeen) {
    WindowRun& run = *g_run;
    ASSERT_TRUE(run.Settled());
    ASSERT_NO_FATAL_FAILURE(run.Choose(QString::fromStdString(GetParam())));
    auto* sheet = run.window->findChild<QTabWidget*>(QStringLiteral("productPages"));
    ASSERT_NE(sheet, nullptr);
    ASSERT_GT(sheet->count(), 0);
    for (int tab = 0; tab < sheet->count(); ++tab) {
        const QString where =
            QString::fromStdString(GetParam()) + QStringLiteral(" › ") + sheet->tabText(tab);
        SCOPED_TRACE(where.toStdString());
        sheet->setCurrentIndex(tab);
        ASSERT_EQ(sheet->currentIndex(), tab);
        QApplication::processEvents();
        EXPECT_TRUE(run.FrameFits());
        for (QWidget* control : ControlsOf(*sheet->currentWidget())) {
            // Brought into view as Tab or a scroll would bring it.
            for (QWidget* up = control->parentWidget(); up && up != sheet; up = up->parentWidget())
                if (auto* scroll = qobject_cast<QScrollArea*>(up))
                    scroll->ensureWidgetVisible(control, 0, 0);
            const QRect at = WindowRun::OnScreen(*control);
            const QRect seen = run.SeenArea(*control);
            const bool fits = at.width() <= seen.width() && at.height() <= seen.height();
            if (fits ? !seen.contains(at) : !seen.intersects(at)) {
                ADD_FAILURE() << where.toStdString() << ": " << control->metaObject()->className() << " \""
                              << control->accessibleDescription().toStdString() << "\" at "
                              << Text(at).toStdString() << " cannot be brought into view; seen "
                              << Text(seen).toStdString();
                break; // one control says it for the page
            }
        }
        ExpectNewestLineSeen(run, where);
    }
}

// Without a window manager there is no frame to fit, and the check above proves less.
TEST(WindowFitSetUp, AWindowManagerFramesTheWindows) {
    if (!g_framed)
        SKIP_OR_FAIL_ON_CI("needs openbox, so that the window has a real frame");
}

// A size saved on a larger screen, or the whole screen saved as the window's size: the frame the window
// manager adds still fits.
TEST(WindowFitRestored, ASavedSizeAsLargeAsTheScreenIsFittedFrameIncluded) {
    // The size in the toolkit's units, as the window saves it.
    QRect screen;
    {
        WindowRun probe;
        ASSERT_TRUE(probe.Settled());
        screen = probe.Screen();
    }
    WindowRun run([&](SettingsStore& store) {
        store.WriteDword("WindowLeft", quint32(screen.x()));
        store.WriteDword("WindowTop", quint32(screen.y()));
        store.WriteDword("WindowWidth", quint32(screen.width()));
        store.WriteDword("WindowHeight", quint32(screen.height()));
    });
    ASSERT_TRUE(run.Settled());
    EXPECT_TRUE(run.FrameFits());
    ExpectNewestLineSeen(run, QStringLiteral("a restored window"));
}

namespace {

std::vector<std::string> ProductNames() {
    std::vector<std::string> names;
    for (const QString& name : TerminalSession::SortedProductNames(BuildCatalogue()))
        names.push_back(name.toStdString());
    return names;
}

std::string TestNameOf(const ::testing::TestParamInfo<std::string>& info) {
    std::string name;
    for (const char c : info.param)
        if (std::isalnum(static_cast<unsigned char>(c)))
            name += c;
    return name;
}

} // namespace

INSTANTIATE_TEST_SUITE_P(EveryProduct, WindowFit, ::testing::ValuesIn(ProductNames()), TestNameOf);

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    PrepareTestEnvironment();
    QString screen = QStringLiteral("1366x768");
    QByteArray scale = "1";
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        if (arg.startsWith(QStringLiteral("--screen=")))
            screen = arg.mid(9);
        else if (arg.startsWith(QStringLiteral("--scale=")))
            scale = arg.mid(8).toLatin1();
    }
    if (::testing::GTEST_FLAG(list_tests)) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        QApplication app(argc, argv);
        return RUN_ALL_TESTS();
    }
    if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty()) {
        std::fprintf(stderr, "needs Xvfb\n");
        return 1;
    }
    PrivateXServer x(screen + QStringLiteral("x24"));
    if (x.Display().isEmpty()) {
        std::fprintf(stderr, "Xvfb did not start\n");
        return 1;
    }
    // A real window manager, so the frame and the screen's limits are real ones.
    QProcess manager;
    if (!QStandardPaths::findExecutable(QStringLiteral("openbox")).isEmpty()) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DISPLAY", x.Display());
        manager.setProcessEnvironment(env);
        manager.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // When many X servers start at once, openbox now and then ends at once with status 1 and says
        // nothing; started again it stays. So wait for it to say it runs, and start it again if it ended.
        for (int attempt = 0; attempt < 5 && !g_framed; ++attempt) {
            manager.start(QStringLiteral("openbox"), {"--sm-disable"});
            if (!manager.waitForStarted(5000))
                break;
            QElapsedTimer clock;
            clock.start();
            while (!g_framed && clock.elapsed() < 20000) {
                g_framed = WindowManagerRuns(x.Display());
                if (!g_framed && manager.waitForFinished(100))
                    break; // it ended: start it again
            }
        }
    }
    if (!g_framed)
        std::fprintf(stderr, "no window manager (openbox): the windows have no frame\n");
    qputenv("DISPLAY", x.Display().toLatin1());
    qputenv("QT_QPA_PLATFORM", "xcb");
    qputenv("QT_SCALE_FACTOR", scale);
    int status = 0;
    {
        QApplication app(argc, argv);
        status = RUN_ALL_TESTS();
    }
    EndChild(manager);
    return status;
}
