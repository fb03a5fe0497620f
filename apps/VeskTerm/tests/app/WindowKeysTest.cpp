// The real program's window on an X server of the test's own, typed at through the XTEST extension,
// as a keyboard would: Escape leaves the program running, Ctrl+Q ends it and saves.

#include "settings/SettingsStore.h"
#include "support/PrivateXServer.h"
#include "support/ProgramRun.h"
#include "support/TestEnvironment.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <memory>

namespace {

struct DisplayCloser {
    void operator()(Display* display) const { XCloseDisplay(display); }
};
using DisplayPtr = std::unique_ptr<Display, DisplayCloser>;

// The mapped top-level window whose _NET_WM_PID is pid, or 0.
Window WindowOf(Display* display, qint64 pid) {
    const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", True);
    if (pidAtom == None)
        return 0;
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count))
        return 0;
    Window found = 0;
    for (unsigned i = 0; i < count && found == 0; ++i) {
        XWindowAttributes attributes{};
        if (!XGetWindowAttributes(display, children[i], &attributes) || attributes.map_state != IsViewable)
            continue;
        Atom type = None;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char* value = nullptr;
        if (XGetWindowProperty(display, children[i], pidAtom, 0, 1, False, XA_CARDINAL, &type, &format,
                               &items, &after, &value) == Success &&
            value != nullptr && items == 1 && format == 32 &&
            qint64(*reinterpret_cast<unsigned long*>(value)) == pid)
            found = children[i];
        if (value != nullptr)
            XFree(value);
    }
    if (children != nullptr)
        XFree(children);
    return found;
}

// Presses and releases the key (with Control held when asked), as the keyboard does.
void Type(Display* display, KeySym key, bool control = false) {
    const KeyCode controlCode = XKeysymToKeycode(display, XK_Control_L);
    const KeyCode code = XKeysymToKeycode(display, key);
    if (control)
        XTestFakeKeyEvent(display, controlCode, True, CurrentTime);
    XTestFakeKeyEvent(display, code, True, CurrentTime);
    XTestFakeKeyEvent(display, code, False, CurrentTime);
    if (control)
        XTestFakeKeyEvent(display, controlCode, False, CurrentTime);
    XSync(display, False);
}

} // namespace

TEST(WindowKeys, EscapeLeavesTheProgramRunningAndCtrlQEndsIt) {
    if (QStandardPaths::findExecutable("Xvfb").isEmpty())
        SKIP_OR_FAIL_ON_CI("needs Xvfb");
    PrivateXServer x;
    ASSERT_FALSE(x.Display().isEmpty()) << "Xvfb did not start";
    const DisplayPtr display(XOpenDisplay(x.Display().toLatin1().constData()));
    ASSERT_NE(display, nullptr);
    int event = 0, error = 0, major = 0, minor = 0;
    ASSERT_TRUE(XTestQueryExtension(display.get(), &event, &error, &major, &minor)) << "XTEST";

    QTemporaryDir home;
    const QString settings = FreshSettingsPath();
    {
        SettingsStore store(settings);
        store.BeginBatch();
        store.WriteDword("LocalUDPPort", 0);
        store.WriteDword("CheckUpdateOnLaunch", 0);
        store.WriteString("CustomString", "\"?V\"");
        ASSERT_TRUE(store.EndBatch());
    }
    QProcessEnvironment env = JobEnvironment(home.path(), settings, home.path());
    env.insert("DISPLAY", x.Display());
    QProcess program;
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(VESKTERM_BINARY), {});
    ASSERT_TRUE(program.waitForStarted());
    Window window = 0;
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return (window = WindowOf(display.get(), program.processId())) != 0; }, 15000))
        << "the window is shown; " << program.readAllStandardError().toStdString();
    QTest::qWait(500); // the window has settled and has its focus widget
    // No window manager here: the keyboard goes where the focus is set.
    XSetInputFocus(display.get(), window, RevertToParent, CurrentTime);
    XSync(display.get(), False);

    Type(display.get(), XK_Escape);
    QTest::qWait(1500);
    ASSERT_EQ(program.state(), QProcess::Running)
        << "Escape ended the program; " << program.readAllStandardError().toStdString();

    // The same keyboard path reaches the window: Ctrl+Q ends it, with the settings saved.
    Type(display.get(), XK_q, true);
    const bool ended = program.waitForFinished(10000);
    if (!ended)
        program.kill();
    ASSERT_TRUE(ended) << "Ctrl+Q did not end the program";
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();
    SettingsStore saved(settings);
    EXPECT_EQ(saved.ReadString("CustomString"), QString("\"?V\""));
}
