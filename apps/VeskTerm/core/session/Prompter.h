#pragma once

#include <QString>

/// Every message box and confirmation of the program goes through a Prompter, so logic never calls
/// a widget toolkit directly and tests can script the answers.
class Prompter {
public:
    enum class Buttons {
        Ok,
        OkCancel,
        YesNo,
        RetrySaveElsewhereDiscard, ///< a failed save: try again, pick another file, or drop the changes
    };
    enum class Icon { None, Information, Warning, Question, Error };
    enum class Answer { Ok, Cancel, Yes, No, Retry, SaveElsewhere, Discard };

    struct Prompt {
        QString text;
        QString title;
        Buttons buttons = Buttons::Ok;
        Icon icon = Icon::None;
    };

    virtual ~Prompter() = default;
    virtual Answer Show(const Prompt& prompt) = 0;
    /// Asks for a file to write to, suggesting one; empty when none was chosen.
    virtual QString ChooseSaveFile(const QString& title, const QString& suggestion) {
        (void)title;
        (void)suggestion;
        return {};
    }

    /// A message with an OK button.
    void Inform(const QString& text, const QString& title = {}, Icon icon = Icon::None) {
        Show({text, title, Buttons::Ok, icon});
    }
    /// A Yes/No question; true only on Yes.
    bool Confirm(const QString& text, const QString& title = {}) {
        return Show({text, title, Buttons::YesNo, Icon::Question}) == Answer::Yes;
    }
};
