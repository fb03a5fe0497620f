#pragma once

#include "terminal/Prompter.h"

#include <QList>
#include <QString>

/// A Prompter for tests: records every prompt and answers from a script (Yes/Ok by default).
class ScriptedPrompter : public Prompter {
public:
    Answer Show(const Prompt& prompt) override;

    /// Answers to give, in order; when they run out, Yes for Yes/No and Ok otherwise.
    void Script(QList<Answer> answers) { m_answers = std::move(answers); }
    const QList<Prompt>& Prompts() const { return m_prompts; }
    QStringList Texts() const;
    void Clear() { m_prompts.clear(); }

private:
    QList<Answer> m_answers;
    QList<Prompt> m_prompts;
};
