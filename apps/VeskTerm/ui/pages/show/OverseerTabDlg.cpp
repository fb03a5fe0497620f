/*
 * Builds the show controller's Control page, where each button turns one or two text fields into a
 * single command. A button names the fields its command uses, and its function then builds the
 * command from the members. The page keeps no state besides those texts and registers itself
 * through a constant at the end.
 */
#include "pages/show/OverseerTabDlg.h"

#include "sheet/PageBuilder.h"
#include "sheet/PageFactories.h"
#include "wire/show/OverseerCommands.h"

using namespace OverseerCommands;

COverseerTabDlg::COverseerTabDlg(CommandTarget& target, QWidget* parent) : CProductPage(target, parent) {}

void COverseerTabDlg::Build(CPageBuilder& b) {
    b.Group(QStringLiteral("Sequences"));
    b.TextEdit(QStringLiteral("Sequence Name or Number"), m_sequence);
    b.Row();
    // The five sequence buttons share one name field and differ only in the mnemonic passed to
    // ArgumentCommand.
    b.Button(QStringLiteral("Start"), Reads(m_sequence),
             [this] { return ArgumentCommand(m_sequence, kStart); });
    b.Button(QStringLiteral("Pause"), Reads(m_sequence),
             [this] { return ArgumentCommand(m_sequence, kPause); });
    b.Button(QStringLiteral("Stop Loop"), Reads(m_sequence),
             [this] { return ArgumentCommand(m_sequence, kStopLoop); });
    b.Button(QStringLiteral("Reset"), Reads(m_sequence),
             [this] { return ArgumentCommand(m_sequence, kReset); });
    b.Button(QStringLiteral("Status"), Reads(m_sequence),
             [this] { return ArgumentCommand(m_sequence, kStatus); });

    b.Group(QStringLiteral("Variables"));
    b.TextEdit(QStringLiteral("Variable Name or Number"), m_variable);
    b.Row();
    b.TextEdit(QStringLiteral("Variable Name or Static Value"), m_value);
    b.Row();
    // Both fields are named because both go into the command; one left out of Reads could be sent
    // with its earlier text.
    b.Button(QStringLiteral("Set To"), Reads(m_variable, m_value),
             [this] { return SetVariableCommand(m_variable, m_value); });

    b.Column();
    b.Group(QStringLiteral("Outputs"));
    b.TextEdit(QStringLiteral("Output Name or Number"), m_output);
    b.Row();
    // The three output buttons pass a state instead of a mnemonic, so OutputCommand settles how
    // On, Off and Toggle are written.
    b.Button(QStringLiteral("On"), Reads(m_output),
             [this] { return OutputCommand(m_output, OutputState::On); });
    b.Button(QStringLiteral("Off"), Reads(m_output),
             [this] { return OutputCommand(m_output, OutputState::Off); });
    b.Button(QStringLiteral("Toggle"), Reads(m_output),
             [this] { return OutputCommand(m_output, OutputState::Toggle); });

    b.Group(QStringLiteral("Message Out"));
    b.TextEdit(QStringLiteral("Device Name or Number"), m_device);
    b.Row();
    b.TextEdit(QStringLiteral("Message"), m_message);
    b.Row();
    b.Button(QStringLiteral("Send"), Reads(m_device, m_message),
             [this] { return MessageOutCommand(m_device, m_message); });
}

namespace {
// Initialising this constant registers the page, so no other code here has to name the class. The
// page kind is the key that ties it to the products' sheets.
const PageRegistration kRegistered = RegisterPage<COverseerTabDlg>(PageKind::OverseerControl);
}
