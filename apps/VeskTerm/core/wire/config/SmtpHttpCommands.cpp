#include "wire/config/SmtpHttpCommands.h"

#include "wire/WireText.h"

namespace SmtpHttpCommands {

namespace {

struct Row {
    const char* mnemonic;
    QString Fields::*field;
};

Row RowOf(Button button) {
    switch (button) {
    case Button::HttpJack: return {"HJ", &Fields::httpJack};
    case Button::DefaultWebpage: return {"HP", &Fields::webpage};
    case Button::SmtpJack: return {"SJ", &Fields::smtpJack};
    case Button::Server: return {"SA", &Fields::server};
    case Button::ServerPort: return {"SP", &Fields::serverPort};
    case Button::Username: return {"SU", &Fields::username};
    case Button::Password: return {"SW", &Fields::password};
    case Button::From: return {"FR", &Fields::from};
    }
    return {"", &Fields::server};
}

} // namespace

PageCommand Build(Button button, const Fields& fields) {
    const Row row = RowOf(button);
    if (!fields.set)
        return PageCommand(row.mnemonic);
    const QByteArray value = WireText::Bytes(fields.*row.field);
    PageCommand command(value + row.mnemonic);
    // The value leads the command, so its range starts at 0; the length is taken from the
    // converted bytes, which leaves the mnemonic outside the range.
    if (button == Button::Password)
        command.secret = {0, int(value.size())};
    return command;
}

PageCommand MailNow(const Fields& fields) {
    return PageCommand(WireText::Bytes(fields.to + '|' + fields.subject + '|' + fields.message) + "MA");
}

} // namespace SmtpHttpCommands
