#include "window/MessageBoxPrompter.h"
#include "session/SettingsRecovery.h"
#include "support/ModalPerson.h"
#include "support/TestEnvironment.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

namespace {

using Answer = Prompter::Answer;

void PressEscape(QWidget* modal) {
    QTest::keyClick(modal, Qt::Key_Escape);
}
void PressEnter(QWidget* modal) {
    QTest::keyClick(modal, Qt::Key_Return);
}
Person::Step Click(const QString& textStart) {
    return [textStart](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        ASSERT_NE(box, nullptr);
        for (QAbstractButton* button : box->buttons())
            if (button->text().remove('&').startsWith(textStart)) {
                QTest::mouseClick(button, Qt::LeftButton);
                return;
            }
        ADD_FAILURE() << "no button " << textStart.toStdString();
        box->reject();
    };
}
Person::Step ChooseFile(const QString& path) {
    return [path](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(dialog, nullptr) << modal->metaObject()->className();
        // Typed, as a person does: selectFile leaves the name field alone once it has the focus,
        // which depends on how soon the dialog became active.
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr);
        name->setText(path);
        static_cast<QDialog*>(dialog)->accept(); // as the Save button does
    };
}

const Prompter::Prompt kFailedSave{QStringLiteral("The settings could not be saved."),
                                   {},
                                   Prompter::Buttons::RetrySaveElsewhereDiscard,
                                   Prompter::Icon::Warning};

} // namespace

// The failed-save box: closing it (Escape) or Enter asks again rather than dropping the changes;
// each button gives its own answer.
TEST(MessageBoxPrompter, TheFailedSaveBoxAnswersByKeyAndButton) {
    struct Case {
        const char* how;
        Person::Step step;
        Answer answer;
    };
    const Case cases[] = {
        {"Escape", PressEscape, Answer::Retry},
        {"Enter", PressEnter, Answer::Retry},
        {"Retry", Click("Retry"), Answer::Retry},
        {"Save Elsewhere", Click("Save Elsewhere"), Answer::SaveElsewhere},
        {"Discard", Click("Discard"), Answer::Discard},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        QWidget window;
        window.show();
        MessageBoxPrompter prompter(&window);
        Person person({c.step});
        EXPECT_EQ(prompter.Show(kFailedSave), c.answer);
        EXPECT_EQ(person.StepsTaken(), 1);
        EXPECT_EQ(person.Seen(), QStringList{kFailedSave.text});
    }
}

// The whole recovery through the real boxes: Escape retries (the file still cannot be written, so the
// box comes again), Save Elsewhere opens the file dialog, and the chosen file holds the settings.
TEST(MessageBoxPrompter, EscapeRetriesThenSaveElsewhereSavesTheSettings) {
    // A folder where the settings file should be (come since the start): no write succeeds there,
    // root included.
    const QString blocked = FreshSettingsPath() + ".d/VeskTerm.conf";
    SettingsStore store(blocked);
    ASSERT_TRUE(QDir().mkpath(blocked));
    store.BeginBatch();
    store.WriteString("ComPort", "/dev/ttyUSB1");
    store.WriteString("CustString1", "\"?V\" h0D");
    const SettingsStore::WriteResult failed = store.EndBatch();
    ASSERT_FALSE(failed.ok);

    const QString elsewhere = FreshSettingsPath();
    QWidget window;
    window.show();
    MessageBoxPrompter prompter(&window);
    Person person({PressEscape, Click("Save Elsewhere"), ChooseFile(elsewhere)});
    EXPECT_EQ(RecoverFailedSave(store, prompter, failed), SettingsSaveOutcome::SavedElsewhere);
    EXPECT_EQ(person.StepsTaken(), 3);
    ASSERT_EQ(person.Seen().size(), 3) << person.Seen().join(" | ").toStdString();
    EXPECT_TRUE(person.Seen()[0].contains(QDir::toNativeSeparators(blocked)));
    EXPECT_EQ(person.Seen()[1], person.Seen()[0]) << "Escape asked again";
    SettingsStore saved(elsewhere);
    EXPECT_EQ(saved.ReadString("ComPort"), "/dev/ttyUSB1");
    EXPECT_EQ(saved.ReadString("CustString1"), "\"?V\" h0D");
}
