#pragma once

#include "wire/Message.h"

#include <QByteArray>

/// One message a page hands to SendCommand: the bytes, whether a carriage return is appended, and
/// the range that must not show in the log. An empty command means "send nothing".
struct PageCommand {
    PageCommand() = default;
    PageCommand(QByteArray bytes) : message(std::move(bytes)) {}
    PageCommand(const char* bytes) : message(bytes) {}

    /// A message sent exactly as built (binary packets, custom strings).
    static PageCommand WithoutCr(QByteArray bytes) {
        PageCommand command(std::move(bytes));
        command.appendCr = false;
        return command;
    }

    bool IsEmpty() const { return message.isEmpty(); }
    bool operator==(const PageCommand&) const = default;

    QByteArray message;
    bool appendCr = true;
    SecretRange secret;
};
