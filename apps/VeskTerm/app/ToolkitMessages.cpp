#include "app/ToolkitMessages.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QMutexLocker>
#include <QRecursiveMutex>
#include <QStringList>
#include <QThread>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <utility>

namespace {

QtMessageHandler g_toolkitDefault = nullptr;
// Guards what follows: messages come from any thread, and printing one may log another.
QRecursiveMutex g_mutex;
bool g_quiet = false;
bool g_platformKnown = false;
struct Held { // QMessageLogContext cannot be copied; its strings are the toolkit's, kept for good
    QtMsgType type;
    const char* file;
    int line;
    const char* function;
    const char* category;
    QString message;
};
QList<Held> g_held; ///< notes and warnings before the platform is known
std::function<int()> g_displayLost;
std::atomic<bool> g_mainEnding{false}; ///< the main thread runs the end
std::atomic<bool> g_posted{false};     ///< the end was handed to the main thread

// Qt's Wayland plugin says one of these and then calls _exit(1), which runs no clean-up of ours.
bool SaysCompositorIsGone(const QString& message) {
    return message.startsWith(QLatin1String("The Wayland connection broke")) ||
           message.startsWith(QLatin1String("The Wayland connection experienced a fatal error"));
}

[[noreturn]] void EndForLostDisplay() {
    std::function<int()> handler;
    {
        QMutexLocker lock(&g_mutex);
        handler = std::exchange(g_displayLost, nullptr);
    }
    const int code = handler ? handler() : 1;
    std::fflush(nullptr);
    std::_Exit(code);
}

void PrintAsProgramLine(const QString& message) {
    std::fprintf(stderr, "VeskTerm: %s\n", qPrintable(message));
    std::fflush(stderr);
}

void OnToolkitMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    QMutexLocker lock(&g_mutex);
    const ToolkitMessageFate fate = FateOfToolkitMessage(type, message, g_quiet);
    // Once the end has begun the handler is taken, but another thread's word of the loss must still
    // wait for the save rather than let the toolkit end the process under it.
    if (fate == ToolkitMessageFate::DisplayLost && (g_displayLost || g_mainEnding)) {
        lock.unlock();
        QCoreApplication* app = QCoreApplication::instance();
        if (app != nullptr && QThread::currentThread() == app->thread()) {
            // Said again while the save runs: nothing more can be done than what the save did.
            if (!g_mainEnding.exchange(true))
                EndForLostDisplay();
            return;
        }
        // The toolkit's reading thread saw it: the save runs on the main thread while this one waits,
        // and the toolkit's exit comes only if the main thread never gets to it.
        if (app != nullptr && !g_posted.exchange(true))
            QMetaObject::invokeMethod(
                app,
                [] {
                    if (!g_mainEnding.exchange(true))
                        EndForLostDisplay();
                },
                Qt::QueuedConnection);
        std::this_thread::sleep_for(std::chrono::seconds(10));
        return;
    }
    if (!g_platformKnown && (type == QtDebugMsg || type == QtInfoMsg || type == QtWarningMsg)) {
        g_held.append({type, context.file, context.line, context.function, context.category, message});
        return;
    }
    switch (fate) {
    case ToolkitMessageFate::Drop: return;
    case ToolkitMessageFate::Error: PrintAsProgramLine(message); return;
    case ToolkitMessageFate::Print:
    case ToolkitMessageFate::DisplayLost:
        if (g_toolkitDefault != nullptr)
            g_toolkitDefault(type, context, message);
        else
            std::fprintf(stderr, "%s\n", qPrintable(message));
        return;
    }
}

} // namespace

ToolkitMessageFate FateOfToolkitMessage(QtMsgType type, const QString& message, bool quiet) {
    if (SaysCompositorIsGone(message))
        return ToolkitMessageFate::DisplayLost;
    if (!quiet)
        return ToolkitMessageFate::Print;
    // The program itself writes its lines to stderr directly; whatever comes through here is the
    // toolkit's ("This plugin does not support propagateSizeHints()", "QStandardPaths:
    // XDG_RUNTIME_DIR not set ..."), and only its errors concern whoever reads a scheduled run.
    return type == QtCriticalMsg || type == QtFatalMsg ? ToolkitMessageFate::Error : ToolkitMessageFate::Drop;
}

void InstallToolkitMessageHandler(bool quiet) {
    {
        QMutexLocker lock(&g_mutex);
        g_quiet = quiet;
        g_platformKnown = false;
    }
    g_toolkitDefault = qInstallMessageHandler(OnToolkitMessage);
}

void SetPlatformKnown(bool quiet) {
    QList<Held> held;
    {
        QMutexLocker lock(&g_mutex);
        g_quiet = quiet;
        g_platformKnown = true;
        held = std::exchange(g_held, {});
    }
    for (const Held& h : std::as_const(held))
        OnToolkitMessage(h.type, QMessageLogContext(h.file, h.line, h.function, h.category), h.message);
}

void SetDisplayLostHandler(std::function<int()> handler) {
    QMutexLocker lock(&g_mutex);
    g_displayLost = std::move(handler);
}
