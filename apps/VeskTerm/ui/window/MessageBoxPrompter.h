#pragma once

#include "session/Prompter.h"

#include <QPointer>
#include <QWidget>

/// The production Prompter: a modal QMessageBox over the given window.
class MessageBoxPrompter : public Prompter {
public:
    explicit MessageBoxPrompter(QWidget* parent = nullptr) : m_parent(parent) {}
    void SetParent(QWidget* parent) { m_parent = parent; }
    Answer Show(const Prompt& prompt) override;
    QString ChooseSaveFile(const QString& title, const QString& suggestion) override;

private:
    QPointer<QWidget> m_parent;
};
