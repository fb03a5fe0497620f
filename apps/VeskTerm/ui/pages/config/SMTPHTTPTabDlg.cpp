/*
 * Lets the user query or set mail and web server values one at a time, and send a mail whatever
 * the mode. Each setting's button comes from AddSetting; its click reads the mode, in Set mode
 * also the one member that ValueField returns for it, and has SmtpHttpCommands build the message
 * from m_fields. Build must run before OnInitPage and ApplyEnabling, which use the control
 * pointers it stores.
 */
#include "pages/config/SMTPHTTPTabDlg.h"

#include "catalogue/ProductInfo.h"
#include "pages/config/ConfigFields.h"
#include "sheet/PageBuilder.h"
#include "sheet/PageFactories.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

namespace {
const QStringList kJacks = {QStringLiteral("A"), QStringLiteral("B")};

// The field a setting's button sends in Set mode.
const QString* ValueField(const SmtpHttpCommands::Fields& fields, SmtpHttpCommands::Button button) {
    using Button = SmtpHttpCommands::Button;
    // The address is returned, not the text, because ReadBackOnly picks the control to read by the
    // address of the member bound to it.
    switch (button) {
    case Button::HttpJack: return &fields.httpJack;
    case Button::DefaultWebpage: return &fields.webpage;
    case Button::SmtpJack: return &fields.smtpJack;
    case Button::Server: return &fields.server;
    case Button::ServerPort: return &fields.serverPort;
    case Button::Username: return &fields.username;
    case Button::Password: return &fields.password;
    case Button::From: return &fields.from;
    }
    return nullptr;
}
} // namespace

CSMTPHTTPTabDlg::CSMTPHTTPTabDlg(CommandTarget& target, QWidget* parent) : CProductPage(target, parent) {
    SetCaption(QStringLiteral("SMTP/HTTP"));
}

void CSMTPHTTPTabDlg::Build(CPageBuilder& b) {
    b.Group(QStringLiteral("Configuration"));
    b.RadioPair(QStringLiteral("Get"), QStringLiteral("Set"), m_mode, [this] { ModeClicked(); });

    b.Group(QStringLiteral("HTTP"));
    m_httpJackButton = AddSetting(b, Button::HttpJack, QStringLiteral("Eth Jack"));
    // The HTTP jack is read for its command but never kept: every window shows "A".
    m_httpJack = new QComboBox;
    m_httpJack->addItems(kJacks);
    b.Place(m_httpJack, QStringLiteral("Eth Jack"));
    // The last entry is the same address that ValueField returns for HttpJack, which is how a Set
    // click on that button reaches this reader.
    Bind({m_httpJack, nullptr,
          [this]() -> QString {
              m_fields.httpJack = m_httpJack->currentText();
              return {};
          },
          &m_fields.httpJack});
    b.Row();
    AddSetting(b, Button::DefaultWebpage, QStringLiteral("Default Webpage"));
    // The web page field joins the list that follows the mode alone. The two jack lists stay out
    // of it because their enabling also depends on the product.
    m_setOnlyFields.push_back(
        ConfigFields::Text(*this, b, QStringLiteral("Default Webpage"), m_fields.webpage));

    b.Group(QStringLiteral("SMTP"));
    m_smtpJackButton = AddSetting(b, Button::SmtpJack, QStringLiteral("Eth Jack"));
    m_smtpJack =
        ConfigFields::TextList(*this, b, QStringLiteral("Eth Jack"), kJacks, m_fields.smtpJack, false);
    b.Row();
    // Each pair must name the same member as ValueField does for that button: the field is bound
    // to the member given here, but the click reads back the one ValueField returns.
    const std::pair<Button, QString*> texts[] = {
        {Button::Server, &m_fields.server},     {Button::ServerPort, &m_fields.serverPort},
        {Button::Username, &m_fields.username}, {Button::Password, &m_fields.password},
        {Button::From, &m_fields.from},
    };
    // Matched to texts by index, so the two arrays must keep the same order and length.
    const QString labels[] = {QStringLiteral("Server"), QStringLiteral("Server Port"),
                              QStringLiteral("Username"), QStringLiteral("Password"), QStringLiteral("From")};
    for (std::size_t i = 0; i < std::size(texts); ++i) {
        QPushButton* button = AddSetting(b, texts[i].first, labels[i]);
        QLineEdit* field = ConfigFields::Text(*this, b, labels[i], *texts[i].second);
        // The password button is kept because ApplyEnabling switches it with the mode; the other
        // buttons made in this loop are left alone. The echo mode hides the characters on the
        // screen only, and the text is read like that of the other fields.
        if (texts[i].first == Button::Password) {
            m_passwordButton = button;
            field->setEchoMode(QLineEdit::Password);
        }
        m_setOnlyFields.push_back(field);
        b.Row();
    }

    b.Group(QStringLiteral("Mail Immediately"));
    b.TextEdit(QStringLiteral("To"), m_fields.to);
    b.Row();
    b.TextEdit(QStringLiteral("Subject"), m_fields.subject);
    b.Row();
    b.TextEdit(QStringLiteral("Message"), m_fields.message);
    b.Row();
    // The mode is not among the values read, so a mail can be sent in Get mode as well as in Set
    // mode.
    b.Button(QStringLiteral("Send"), Reads(m_fields.to, m_fields.subject, m_fields.message),
             [this] { return SmtpHttpCommands::MailNow(m_fields); });
}

QPushButton* CSMTPHTTPTabDlg::AddSetting(CPageBuilder& b, Button button, const QString& label) {
    // A setting reads the mode and, in Set mode only, its own field.
    return b.Button(label, Reads(m_mode), [this, button] {
        if (m_mode == 1 && !ReadBackOnly({ValueField(m_fields, button)}))
            return PageCommand();
        // With Server clicked in Set mode, m_fields.server has just been read and set becomes
        // true; in Get mode the field is left unread and set becomes false.
        m_fields.set = m_mode == 1;
        return SmtpHttpCommands::Build(button, m_fields);
    });
}

void CSMTPHTTPTabDlg::OnInitPage() {
    m_httpJack->setCurrentIndex(0);
    m_smtpJack->setCurrentIndex(0);
    // For the whole life of the window, not only in Get mode.
    const bool jacks = SmtpHttpCommands::JackButtonsEnabled(*Product());
    m_httpJackButton->setEnabled(jacks);
    m_smtpJackButton->setEnabled(jacks);
    ApplyEnabling();
}

void CSMTPHTTPTabDlg::ModeClicked() {
    // Brings m_mode up to date before ApplyEnabling tests it.
    ReadBack(ReadBackMode::Quiet);
    ApplyEnabling();
}

// The two jack buttons are not touched here, so the state OnInitPage gave them survives a change
// of mode.
void CSMTPHTTPTabDlg::ApplyEnabling() {
    const bool set = m_mode == 1;
    for (QWidget* field : m_setOnlyFields)
        field->setEnabled(SmtpHttpCommands::TextFieldsEnabled(set));
    m_passwordButton->setEnabled(SmtpHttpCommands::PasswordButtonEnabled(set));
    m_httpJack->setEnabled(SmtpHttpCommands::JackListsEnabled(*Product(), set));
    m_smtpJack->setEnabled(SmtpHttpCommands::JackListsEnabled(*Product(), set));
}

namespace {
const PageRegistration kRegistered = RegisterPage<CSMTPHTTPTabDlg>(PageKind::SmtpHttp);
}
