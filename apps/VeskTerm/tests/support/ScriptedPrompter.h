#pragma once

#include "session/Prompter.h"

#include <QList>
#include <QString>

#include <functional>

/// A Prompter for tests: records every prompt and answers from a script (Yes/Ok by default).
class ScriptedPrompter : public Prompter {
public:
    Answer Show(const Prompt& prompt) override;
    /// The next scripted file name (empty when none is left); the calls are recorded.
    QString ChooseSaveFile(const QString& title, const QString& suggestion) override;

    /// Answers to give, in order; when they run out, Yes for Yes/No and Ok otherwise.
    void Script(QList<Answer> answers) { m_answers = std::move(answers); }
    const QList<Prompt>& Prompts() const { return m_prompts; }
    QStringList Texts() const;
    void Clear() { m_prompts.clear(); }
    /// File names to give when asked for one, in order.
    void ScriptFiles(QStringList files) { m_files = std::move(files); }
    /// Runs before each answer is given, e.g. to mend a fault before a scripted Retry.
    void OnShow(std::function<void(const Prompt&)> hook) { m_onShow = std::move(hook); }
    int FileRequests() const { return m_fileRequests; }

private:
    QList<Answer> m_answers;
    QList<Prompt> m_prompts;
    QStringList m_files;
    int m_fileRequests = 0;
    std::function<void(const Prompt&)> m_onShow;
};
