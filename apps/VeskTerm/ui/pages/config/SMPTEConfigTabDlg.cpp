#include "pages/config/SMPTEConfigTabDlg.h"

#include "catalogue/ProductInfo.h"
#include "pages/config/ConfigFields.h"
#include "session/CommandTarget.h"
#include "sheet/PageBuilder.h"
#include "sheet/PageFactories.h"

#include <QComboBox>
#include <QLineEdit>
#include <QWidget>

CSMPTEConfigTabDlg::CSMPTEConfigTabDlg(CommandTarget& target, QWidget* parent)
    : CProductPage(target, parent) {
    SetCaption(QStringLiteral("SMPTE"));
}

void CSMPTEConfigTabDlg::Build(CPageBuilder& b) {
    b.Group(QStringLiteral("Configuration"));
    b.RadioPair(QStringLiteral("Get"), QStringLiteral("Set"), m_mode, [this] { ModeClicked(); });
    b.EndGroup();

    // One row per setting: the button, then its time text or list.
    for (int i = 0; i < SmpteCommands::kButtonCount; ++i) {
        const auto button = SmpteCommands::Button(i);
        const QString label = SmpteCommands::Label(button);
        // The click handler keeps this reference, so the elements of m_fields.text must stay in
        // place for as long as the page lives.
        QString& text = m_fields.text[std::size_t(i)];
        // The row's field is read only in Set mode, the only mode that sends it.
        b.Button(label, Reads(m_mode), [this, button, &text] {
            if (m_mode == 1 && !ReadBackOnly({&text}))
                return PageCommand();
            return Command(button);
        });
        m_fieldWidgets[std::size_t(i)] =
            SmpteCommands::IsList(button) ? static_cast<QWidget*>(ConfigFields::TextList(
                                                *this, b, label, SmpteCommands::Items(button), text, false))
                                          : static_cast<QWidget*>(ConfigFields::Text(*this, b, label, text));
        b.Row();
    }
}

void CSMPTEConfigTabDlg::OnInitPage() {
    m_mode = 0;
    // The members are reset before FillControls so that the controls show the initial values and
    // not those of an earlier window.
    m_fields = SmpteCommands::InitialFields();
    FillControls();
    ApplyEnabling();
}

PageCommand CSMPTEConfigTabDlg::Command(SmpteCommands::Button button) {
    // Other protocols do not know these settings.
    if (!SmpteCommands::Speaks(Target().CurrentProtocol()))
        return {};
    m_fields.set = m_mode == 1;
    return SmpteCommands::Build(button, m_fields);
}

void CSMPTEConfigTabDlg::ModeClicked() {
    // The mode is read back first because ApplyEnabling decides from m_mode, not from the radio
    // buttons.
    ReadBack(ReadBackMode::Quiet);
    ApplyEnabling();
}

void CSMPTEConfigTabDlg::ApplyEnabling() {
    for (QWidget* field : m_fieldWidgets)
        field->setEnabled(m_mode == 1);
}

namespace {
const PageRegistration kRegistered = RegisterPage<CSMPTEConfigTabDlg>(PageKind::Smpte);
}
