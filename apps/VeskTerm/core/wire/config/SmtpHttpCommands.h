#pragma once

#include "wire/PageCommand.h"

#include <QString>

/// The SMTP/HTTP page's commands as plain functions of its field values.
namespace SmtpHttpCommands {

enum class Button { HttpJack, DefaultWebpage, SmtpJack, Server, ServerPort, Username, Password, From };

/// The page's values as last read from its controls.
struct Fields {
    bool set = false;
    QString httpJack = QStringLiteral("A");
    QString webpage;
    QString smtpJack = QStringLiteral("A");
    QString server;
    QString serverPort;
    QString username;
    QString password;
    QString from;
    QString to;
    QString subject;
    QString message;
};

/// Get: the mnemonic alone; Set: the field's text unchanged, then the mnemonic. A Set password is
/// the secret range.
PageCommand Build(Button button, const Fields& fields);
/// "Send" in either mode: To|Subject|Message, then "MA".
PageCommand MailNow(const Fields& fields);

} // namespace SmtpHttpCommands
