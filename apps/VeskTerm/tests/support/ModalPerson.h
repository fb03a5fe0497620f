#pragma once

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <functional>

/// Plays the person in front of real modal boxes and dialogs: each time a new one is up, the next
/// step acts on it. Steps beyond the last one leave a box alone, so a test that expects fewer boxes
/// than came still sees them in Seen().
class Person {
public:
    using Step = std::function<void(QWidget* modal)>;
    explicit Person(QList<Step> steps) : m_steps(std::move(steps)) {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { Look(); });
        m_timer.start();
    }
    int StepsTaken() const { return m_taken; }
    QStringList Seen() const { return m_seen; }

private:
    void Look() {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || modal == m_last || !modal->isVisible())
            return;
        m_last = modal;
        if (auto* box = qobject_cast<QMessageBox*>(modal))
            m_seen.append(box->text());
        else
            m_seen.append(modal->metaObject()->className());
        if (m_taken < m_steps.size())
            m_steps[m_taken++](modal);
    }
    QList<Step> m_steps;
    int m_taken = 0;
    QStringList m_seen;
    QPointer<QWidget> m_last;
    QTimer m_timer;
};
