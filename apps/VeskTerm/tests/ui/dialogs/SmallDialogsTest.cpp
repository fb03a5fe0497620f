/*
 * Drives the log, advanced and about dialogs through their widgets and checks what they hand back.
 * A settings test builds a TerminalSettings, constructs a dialog from it, shows it, works the
 * child widgets that Child finds by type and name, and presses OK or Cancel. It then reads
 * result() for how the dialog ended and Result() for the edited copy of the settings. The advanced
 * dialog also gets a ScriptedPrompter, whose recorded texts tell whether an entry was refused and
 * with which message.
 */
#include "DialogTestHelpers.h"

#include "dialogs/AboutDlg.h"
#include "dialogs/AdvConfigDlg.h"
#include "dialogs/LogConfigDlg.h"
#include "session/CommandLine.h"
#include "support/ScriptedPrompter.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// --- log dialog ---

struct LogCase {
    // Index into the radio button list of the test: 0 is "aSCII", 1 is "mixed" and 2 is "hex".
    int mode;
    bool details;
    bool timeStamp;
    const char* click; // radio or check box clicked before OK
    int expectedMode;
    bool expectedDetails;
    bool expectedTimeStamp;
};

// GoogleTest finds this overload by argument-dependent lookup and uses it to describe a failing
// row; without it the struct would be printed as raw bytes.
void PrintTo(const LogCase& c, std::ostream* os) {
    *os << "mode " << c.mode << ", click " << c.click;
}

class LogConfigTest : public ::testing::TestWithParam<LogCase> {};

TEST_P(LogConfigTest, ShowsTheValuesAndHandsBackTheClickedOnes) {
    const LogCase& c = GetParam();
    TerminalSettings settings;
    settings.logMode = c.mode;
    settings.showDetails = c.details;
    settings.showTimeStamp = c.timeStamp;
    CLogConfigDlg dialog(settings);
    dialog.show();
    // The order carries the meaning: a button's position is the logMode it stands for, so exactly
    // the one at c.mode may be checked when the dialog opens.
    const std::array<const char*, 3> radios = {"aSCII", "mixed", "hex"};
    for (int mode = 0; mode < 3; ++mode)
        EXPECT_EQ(Child<QRadioButton>(dialog, radios[size_t(mode)])->isChecked(), mode == c.mode);
    EXPECT_EQ(Child<QCheckBox>(dialog, "showCommunicationDetails")->isChecked(), c.details);
    EXPECT_EQ(Child<QCheckBox>(dialog, "showTimeStamp")->isChecked(), c.timeStamp);

    // Looked up as QAbstractButton because a row may name a radio button or a check box.
    Click(Child<QAbstractButton>(dialog, c.click));
    Click(Child<QPushButton>(dialog, "oK"));
    // Stops here if OK did not accept, so that the comparisons below are made on an accepted
    // result.
    ASSERT_EQ(dialog.result(), QDialog::Accepted);
    const TerminalSettings result = dialog.Result();
    EXPECT_EQ(result.logMode, c.expectedMode);
    EXPECT_EQ(result.showDetails, c.expectedDetails);
    EXPECT_EQ(result.showTimeStamp, c.expectedTimeStamp);
    // Nothing else of the copy changes.
    EXPECT_EQ(result.repeatPeriodMs, settings.repeatPeriodMs);
    EXPECT_EQ(result.productIpAddress, settings.productIpAddress);
}

// The first three rows click a radio button and expect both flags unchanged; the last three click
// a check box and expect the mode to stay 1. A click toggles, so the two "showTimeStamp" rows go
// in opposite directions: false becomes true in one, true becomes false in the other.
INSTANTIATE_TEST_SUITE_P(Clicks, LogConfigTest,
                         ::testing::Values(LogCase{1, true, false, "hex", 2, true, false},
                                           LogCase{2, true, false, "aSCII", 0, true, false},
                                           LogCase{0, false, true, "mixed", 1, false, true},
                                           LogCase{1, true, false, "showCommunicationDetails", 1, false,
                                                   false},
                                           LogCase{1, true, false, "showTimeStamp", 1, true, true},
                                           LogCase{1, false, true, "showTimeStamp", 1, false, false}));

TEST(LogConfigDlg, SizeBoundAndLogFileAreEditedOnTheCopy) {
    TerminalSettings settings;
    CLogConfigDlg dialog(settings);
    dialog.show();
    auto* limit = Child<QSpinBox>(dialog, "keepNewest");
    auto* autoLog = Child<QCheckBox>(dialog, "appendLogToFile");
    auto* file = Child<QLineEdit>(dialog, "file");
    EXPECT_EQ(limit->value(), 64);
    EXPECT_EQ(limit->minimum(), 1);
    EXPECT_EQ(limit->accessibleDescription(), "Log Size/Keep Newest");
    EXPECT_FALSE(autoLog->isChecked());
    EXPECT_EQ(file->accessibleDescription(), "Log File/File");
    // Changes the three fields together, so that one OK has to carry the number, the flag and the
    // text into the result, while logMode must stay as it was.
    limit->setValue(8);
    Click(autoLog);
    file->setFocus();
    QTest::keyClicks(file, "/tmp/site.log");
    Click(Child<QPushButton>(dialog, "oK"));
    const TerminalSettings result = dialog.Result();
    EXPECT_EQ(result.logLimitMiB, 8);
    EXPECT_TRUE(result.autoLog);
    EXPECT_EQ(result.autoLogFile, "/tmp/site.log");
    EXPECT_EQ(result.logMode, settings.logMode);
}

// Milliseconds belong to the time stamp: the box is usable only while stamps are shown.
TEST(LogConfigDlg, MillisecondsGoWithTheTimeStamp) {
    TerminalSettings settings;
    CLogConfigDlg dialog(settings);
    dialog.show();
    auto* stamp = Child<QCheckBox>(dialog, "showTimeStamp");
    auto* ms = Child<QCheckBox>(dialog, "showMilliseconds");
    EXPECT_EQ(ms->text(), "Show Milliseconds");
    EXPECT_EQ(ms->accessibleDescription(), "Log Details/Show Milliseconds");
    EXPECT_FALSE(ms->isChecked());
    EXPECT_FALSE(ms->isEnabled());
    // The time stamp has to be ticked first: a disabled check box ignores mouse clicks, so
    // clicking the milliseconds box before this would change nothing.
    Click(stamp);
    EXPECT_TRUE(ms->isEnabled());
    Click(ms);
    Click(Child<QPushButton>(dialog, "oK"));
    EXPECT_TRUE(dialog.Result().showTimeStamp);
    EXPECT_TRUE(dialog.Result().showMilliseconds);

    // A second dialog opened with both flags already on. No click happens here, so the
    // milliseconds box must get its enabled state from the settings at construction and not just
    // from a toggle of the time stamp.
    settings.showTimeStamp = true;
    settings.showMilliseconds = true;
    CLogConfigDlg again(settings);
    again.show();
    EXPECT_TRUE(Child<QCheckBox>(again, "showMilliseconds")->isChecked());
    EXPECT_TRUE(Child<QCheckBox>(again, "showMilliseconds")->isEnabled());
}

TEST(LogConfigDlg, ModeRadioButtonsAreExclusiveAndCancelIsRejected) {
    TerminalSettings settings;
    CLogConfigDlg dialog(settings);
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Log Configuration"));
    Click(Child<QRadioButton>(dialog, "hex"));
    EXPECT_FALSE(Child<QRadioButton>(dialog, "mixed")->isChecked());
    EXPECT_TRUE(Child<QRadioButton>(dialog, "hex")->isChecked());
    // Cancelled after a changed choice, so the rejection is checked on a dialog that has something
    // to discard.
    Click(Child<QPushButton>(dialog, "cancel"));
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

// --- advanced dialog ---

TEST(AdvConfigDlg, PeriodFieldFollowsTheCheckBoxAndRoundTrips) {
    // Declared before the dialog that is given it, so it is destroyed after the dialog.
    ScriptedPrompter prompter;
    TerminalSettings settings; // repeat off, 1000 ms
    CAdvConfigDlg dialog(settings, prompter);
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Advanced Configuration"));
    auto* check = Child<QCheckBox>(dialog, "sendCommandRepeatedly");
    auto* period = Child<QLineEdit>(dialog, "repeatPeriod");
    EXPECT_FALSE(check->isChecked());
    EXPECT_EQ(period->text(), QStringLiteral("1000"));
    EXPECT_FALSE(period->isEnabled());

    Click(check);
    EXPECT_TRUE(period->isEnabled());
    // Typed keys are added to the text already there; without clearing, "250" would join the
    // "1000" from the settings.
    period->clear();
    QTest::keyClicks(period, QStringLiteral("250"));
    Click(Child<QPushButton>(dialog, "oK"));
    ASSERT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(dialog.Result().repeatEnabled);
    EXPECT_EQ(dialog.Result().repeatPeriodMs, 250);
    EXPECT_TRUE(prompter.Texts().isEmpty());
}

TEST(AdvConfigDlg, OpensTickedAndUntickingTurnsTheRepeatOff) {
    ScriptedPrompter prompter;
    TerminalSettings settings;
    settings.repeatEnabled = true;
    settings.repeatPeriodMs = 1500;
    CAdvConfigDlg dialog(settings, prompter);
    dialog.show();
    auto* check = Child<QCheckBox>(dialog, "sendCommandRepeatedly");
    EXPECT_TRUE(check->isChecked());
    EXPECT_TRUE(Child<QLineEdit>(dialog, "repeatPeriod")->isEnabled());
    // Unticking locks the period field but does not reset it: the 1500 must still come back in the
    // result with the repeat off.
    Click(check);
    EXPECT_FALSE(Child<QLineEdit>(dialog, "repeatPeriod")->isEnabled());
    Click(Child<QPushButton>(dialog, "oK"));
    ASSERT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_FALSE(dialog.Result().repeatEnabled);
    EXPECT_EQ(dialog.Result().repeatPeriodMs, 1500);
}

TEST(AdvConfigDlg, NonIntegerPeriodKeepsTheDialogOpen) {
    for (const char* text : {"", "1e3", "12 ms"}) {
        ScriptedPrompter prompter;
        TerminalSettings settings;
        // The repeat must be on here, because a period is not checked while it is off.
        settings.repeatEnabled = true;
        CAdvConfigDlg dialog(settings, prompter);
        dialog.show();
        // setText() puts the text in without key events, so what is tested is the check made on OK
        // and not a filter on typing.
        Child<QLineEdit>(dialog, "repeatPeriod")->setText(QString::fromLatin1(text));
        Click(Child<QPushButton>(dialog, "oK"));
        EXPECT_EQ(prompter.Texts(), QStringList{"Please enter an integer."}) << text;
        EXPECT_TRUE(dialog.isVisible()) << text;
        // Visibility alone does not show how the dialog stands, so the result is checked too: a
        // refused entry must not leave it accepted.
        EXPECT_NE(dialog.result(), QDialog::Accepted) << text;
    }
}

TEST(AdvConfigDlg, APeriodBelowTenMillisecondsIsRefusedWhileTheRepeatIsOn) {
    struct Case {
        const char* text;
        bool ticked;
        bool accepted;
    };
    // The values sit on both sides of each limit: 9 is refused and 10 accepted, 2147483647 is
    // accepted and 2147483648 refused. The last row repeats 9 with the box unticked and expects it
    // to pass.
    const Case cases[] =
        {
            {"9", true, false}, {"0", true, false},         {"-1000", true, false},
            {"10", true, true}, {"2147483647", true, true}, {"2147483648", true, false},
            {"9", false, true}, // not used while the repeat is off
        };
    for (const Case& c : cases) {
        // Names the row in each failure below, since the loop runs the same checks for all of
        // them.
        SCOPED_TRACE(std::string(c.text) + (c.ticked ? " ticked" : " unticked"));
        ScriptedPrompter prompter;
        TerminalSettings settings;
        settings.repeatEnabled = c.ticked;
        CAdvConfigDlg dialog(settings, prompter);
        dialog.show();
        auto* period = Child<QLineEdit>(dialog, "repeatPeriod");
        period->setText(QString::fromLatin1(c.text));
        Click(Child<QPushButton>(dialog, "oK"));
        if (c.accepted) {
            EXPECT_TRUE(prompter.Texts().isEmpty());
            ASSERT_EQ(dialog.result(), QDialog::Accepted);
            // An accepted period comes back as typed even when unused: the unticked row returns 9
            // and is not raised to 10.
            EXPECT_EQ(dialog.Result().repeatPeriodMs, QString::fromLatin1(c.text).toInt());
            EXPECT_EQ(dialog.Result().repeatEnabled, c.ticked);
            continue;
        }
        // Beyond 32 bits a number is no integer at all, as in every other field.
        EXPECT_EQ(prompter.Texts(), QStringList{QString::fromLatin1(c.text) == "2147483648"
                                                    ? "Please enter an integer."
                                                    : "Please enter an integer between 10 and 2147483647."});
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_NE(dialog.result(), QDialog::Accepted);
        // After a refusal the cursor must be back in the offending field, ready for a correction.
        EXPECT_EQ(dialog.focusWidget(), period);
    }
}

// --- about box ---

TEST(AboutDlg, ShowsNameAndVersion) {
    // The pattern below is anchored at both ends and wants two numbers joined by one dot: "Version
    // 1.2" would match, "Version 1.2.3" would not. The label is then compared with the same
    // ProgramVersionText(), so the box cannot show a form of its own.
    CAboutDlg dialog;
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("About Vesk Terminal"));
    // The build's version, in the one form the program uses everywhere.
    EXPECT_TRUE(
        QRegularExpression("^Vesk Terminal Version \\d+\\.\\d+$").match(ProgramVersionText()).hasMatch())
        << ProgramVersionText().toStdString();
    EXPECT_EQ(Child<QLabel>(dialog, "version")->text(), ProgramVersionText());
    EXPECT_FALSE(Child<QLabel>(dialog, "description")->text().isEmpty());
    Click(Child<QPushButton>(dialog, "oK"));
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

} // namespace
