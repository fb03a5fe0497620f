// A person at the real program's window, for tests that run the program itself: loaded into it with
// LD_PRELOAD, it waits for the main window, then clicks through the widgets a person would use, found
// by their accessible descriptions as an automation tool finds them. It links only the toolkit, never
// the program's own libraries, so the program under test is the one that was built.
//
// VESKTERM_ROBOT_ADD_STRINGS: custom strings to add on the Custom page, one per line, each
//     "name<TAB>string".
// VESKTERM_ROBOT_DONE: a file that gets the line "ready" once the fields are there, then one line
//     "added <name>" after each Add has been clicked (and so has been handled).
// VESKTERM_ROBOT_GO: when set, nothing is added before this file exists (so that a test can let
//     two programs load the same settings before either adds).
#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

template <typename T> T* Described(QWidget& window, const QString& description) {
    for (T* widget : window.findChildren<T*>())
        if (widget->accessibleDescription() == description && widget->isVisible())
            return widget;
    return nullptr;
}

/// The main window when it is up and nothing modal stands in front of it.
QWidget* MainWindow() {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (qobject_cast<QDialog*>(widget) && widget->isVisible() &&
            widget->windowTitle().startsWith(QLatin1String("Vesk Terminal")) &&
            QApplication::activeModalWidget() == widget)
            return widget;
    return nullptr;
}

void Report(const QString& line) {
    QFile done(qEnvironmentVariable("VESKTERM_ROBOT_DONE"));
    if (done.open(QIODevice::Append)) {
        done.write(line.toUtf8() + '\n');
        done.close();
    }
}

struct Work {
    QStringList pending;
    bool ready = false;
};

/// One step of adding the next string; true when every string has been added.
bool AddNextString(Work& work) {
    QStringList& pending = work.pending;
    if (pending.isEmpty())
        return true;
    QWidget* window = MainWindow();
    if (!window)
        return false;
    auto* pages = window->findChild<QTabWidget*>(QStringLiteral("productPages"));
    if (!pages)
        return false;
    for (int i = 0; i < pages->count(); ++i)
        if (pages->tabText(i) == QLatin1String("Custom") && pages->currentIndex() != i)
            pages->setCurrentIndex(i);
    auto* name = Described<QLineEdit>(*window, QStringLiteral("New String/Name"));
    auto* string = Described<QLineEdit>(*window, QStringLiteral("New String/String"));
    auto* add = Described<QPushButton>(*window, QStringLiteral("New String/Add"));
    if (!name || !string || !add)
        return false;
    if (!work.ready) {
        work.ready = true;
        Report(QStringLiteral("ready"));
    }
    if (const QString go = qEnvironmentVariable("VESKTERM_ROBOT_GO"); !go.isEmpty() && !QFile::exists(go))
        return false;
    const QStringList fields = pending.takeFirst().split(u'\t');
    name->clear();
    QTest::keyClicks(name, fields.value(0));
    string->clear();
    QTest::keyClicks(string, fields.value(1));
    QTest::mouseClick(add, Qt::LeftButton);
    Report(QStringLiteral("added ") + fields.value(0));
    return pending.isEmpty();
}

void StartRobot() {
    const QString strings = qEnvironmentVariable("VESKTERM_ROBOT_ADD_STRINGS");
    if (strings.isEmpty())
        return;
    auto* timer = new QTimer(QCoreApplication::instance());
    auto work = std::make_shared<Work>(Work{strings.split(u'\n', Qt::SkipEmptyParts)});
    QObject::connect(timer, &QTimer::timeout, timer, [timer, work] {
        if (AddNextString(*work))
            timer->stop();
    });
    timer->start(20);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(StartRobot)
