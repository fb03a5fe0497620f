/*
 * Builds the show controller's second control page: display text, script commands and the
 * time-code generator. Most buttons either send a fixed mnemonic or build a command from the
 * fields they name. Execute goes through a method that can refuse with a message. Build stores the
 * pointers that OnInitPage uses later to reset the time and to enable or disable two groups, so
 * Build has to run first.
 */
#include "pages/show/OverseerTabDlg2.h"

#include "catalogue/ProductInfo.h"
#include "pages/config/ConfigFields.h"
#include "session/Prompter.h"
#include "sheet/PageBuilder.h"
#include "sheet/PageFactories.h"
#include "wire/show/OverseerCommands.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

namespace {
constexpr char kTimeAtOpen[] = "00:00:00.00";
}

COverseerTabDlg2::COverseerTabDlg2(CommandTarget& target, QWidget* parent) : CProductPage(target, parent) {}

void COverseerTabDlg2::Build(CPageBuilder& b) {
    using namespace OverseerCommands;

    m_display = b.Group(QStringLiteral("Display"));
    b.TextEdit(QStringLiteral("Text to Display"), m_displayText);
    b.Row();
    b.IntEdit(QStringLiteral("Row"), m_row, IntegerField::Range{kRowMin, kRowMax});
    b.IntEdit(QStringLiteral("Column"), m_column, IntegerField::Range{kColumnMin, kColumnMax});
    b.Button(QStringLiteral("Display"), Reads(m_displayText, m_row, m_column),
             [this] { return DisplayCommand(m_displayText, m_row, m_column); });

    b.Group(QStringLiteral("Cuewright Command"));
    b.TextEdit(QStringLiteral("Device"), m_device);
    b.Row();
    QLabel* commandLabel = b.Text(QStringLiteral("Command"));
    commandLabel->setWordWrap(false);
    commandLabel->setBuddy(
        ConfigFields::TextList(*this, b, QStringLiteral("Command"), ScriptCommandNames(), m_command, true));
    // The labels count from 1 and the array from 0, so m_data[0] is Data1 and m_data[3] is Data4.
    for (std::size_t i = 0; i < m_data.size(); ++i) {
        b.Row();
        b.TextEdit(QStringLiteral("Data%1").arg(i + 1), m_data[i]);
    }
    b.Row();
    // The data fields are added one at a time, so the list follows the size of m_data. Without
    // them Execute would use data texts from an earlier read.
    Reads executeReads(m_device, m_command);
    for (const QString& data : m_data)
        executeReads = executeReads.And(Reads(data));
    b.Button(QStringLiteral("Execute"), executeReads, [this] { return ExecuteCommand(); });

    b.Column();
    m_timecode = b.Group(QStringLiteral("Timecode SMPTE/EBU"));
    // Named apart from its Set Time button: a screen reader must tell the box from the button.
    m_timeEdit = ConfigFields::Text(*this, b, QStringLiteral("Time"), m_time);
    // A Row or Column that is no integer in range stops Set Time as well, as the product's users know it.
    b.Button(QStringLiteral("Set Time"), Reads(m_time, m_row, m_column),
             [this] { return ArgumentCommand(m_time, kTime); });
    // Sends the same mnemonic as Set Time but without an argument, which makes it the query.
    b.Button(QStringLiteral("Get Time"), kTime);
    b.Row();
    b.Button(QStringLiteral("Start"), kTimecodeStart);
    b.Button(QStringLiteral("Stop"), kTimecodeStop);
    b.Button(QStringLiteral("Pause"), kTimecodePause);
    b.Button(QStringLiteral("Stop Loop"), kTimecodeStopLoop);
    b.Row();
    b.Button(QStringLiteral("Get Version"), kVersion);
}

void COverseerTabDlg2::OnInitPage() {
    // Changes the edit box and not m_time, which takes the text when the field is next read. The
    // other fields keep their contents.
    m_timeEdit->setText(QString::fromLatin1(kTimeAtOpen));
    // Without a product the test is false, so both groups stay enabled. Disabling a group box also
    // disables the controls inside it.
    const bool warden = Product() && Product()->productId == OverseerCommands::kWardenProductId;
    m_display->setEnabled(!warden);
    m_timecode->setEnabled(!warden);
}

// Shares its name with the function in OverseerCommands and hides it within the class, so the call
// at the end must stay qualified. The refusal is checked first; when there is one, an empty
// command is returned after the warning.
PageCommand COverseerTabDlg2::ExecuteCommand() {
    const QString refusal = OverseerCommands::ExecuteRefusal(m_device, m_command);
    if (!refusal.isEmpty()) {
        GetPrompter().Show({refusal, {}, Prompter::Buttons::Ok, Prompter::Icon::Warning});
        return {};
    }
    return OverseerCommands::ExecuteCommand(m_device, m_command, m_data);
}

namespace {
const PageRegistration kRegistered = RegisterPage<COverseerTabDlg2>(PageKind::OverseerControl2);
}
