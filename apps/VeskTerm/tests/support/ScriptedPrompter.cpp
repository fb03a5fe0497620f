/*
 * Each prompt is recorded first, then the hook runs, and only then is the next answer taken, so a
 * hook may script the answer to the very prompt it sees.
 */
#include "support/ScriptedPrompter.h"

Prompter::Answer ScriptedPrompter::Show(const Prompt& prompt) {
    m_prompts.append(prompt);
    if (m_onShow)
        m_onShow(prompt);
    if (!m_answers.isEmpty())
        return m_answers.takeFirst();
    return prompt.buttons == Buttons::YesNo ? Answer::Yes : Answer::Ok;
}

QStringList ScriptedPrompter::Texts() const {
    QStringList texts;
    for (const Prompt& p : m_prompts)
        texts.append(p.text);
    return texts;
}

// A request counts even when no name is left.
QString ScriptedPrompter::ChooseSaveFile(const QString&, const QString&) {
    ++m_fileRequests;
    return m_files.isEmpty() ? QString() : m_files.takeFirst();
}
