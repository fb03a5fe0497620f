#pragma once

#include "session/Prompter.h"

class LogSink;

/// The Prompter of a run that nobody watches (-Exit, or no display): nothing ever waits for a
/// person. Every prompt becomes a line in the log and on stderr and gets the answer that changes
/// nothing: OK, Cancel or No. A settings file that cannot be written is saved to a new file in the
/// temporary folder instead, once; if that fails too, the changes are dropped.
class UnattendedPrompter : public Prompter {
public:
    /// Where prompts are logged besides stderr; none until set.
    void SetLog(LogSink* log) { m_log = log; }

    Answer Show(const Prompt& prompt) override;
    /// A new file in the temporary folder, readable by this user only.
    QString ChooseSaveFile(const QString& title, const QString& suggestion) override;

    /// The line written for a prompt and its answer; why names the cause of a Discard, if any.
    static QString Line(const Prompt& prompt, Answer answer, const QString& why = {});

private:
    LogSink* m_log = nullptr;
    bool m_savedElsewhere = false;
    QString m_rescueFailure; ///< why no file could be made in the temporary folder
};
