#pragma once

#include "wire/PageCommand.h"

#include <QByteArray>

#include <optional>

/// The one place that decides what a command becomes: the bytes a channel sends and the text the
/// log shows for them. Channels take the wire bytes as they are; the log takes the shown text.
namespace Wire {

/// Where a command is addressed on a line shared by several units: with a unit address, each
/// message starts with that number and '@' ("5@?V").
struct Addressing {
    std::optional<int> unitAddress;
};

struct Framed {
    /// Unit-address prefix, the message with each NUL marker as one 0x00 byte, then the CR if asked.
    QByteArray wire;
    /// The same text for the log: NUL markers kept (the log shows them), the secret as '*'.
    QByteArray shown;
    bool operator==(const Framed&) const = default;
};

/// Frames one command. An empty command frames to nothing (both empty): nothing is sent.
Framed Frame(const PageCommand& command, const Addressing& addressing);

} // namespace Wire
