#pragma once

#include "wire/ArgumentHelpers.h"

#include <QByteArray>

#include <optional>

class Prompter;

/// Helpers the product pages use to turn a field into a command argument: the quoting rule of
/// QuoteIfNotNumeric, with a prompt when the field gives no argument.

/// A file name gets quotes around it; a file number of 1 to 5 digits stays as it is. An empty text
/// or a longer number asks for a proper one and yields an empty text.
QByteArray FormatFileArgument(const QByteArray& text, Prompter& prompter);

/// As FormatFileArgument, for a command that may also go without an argument: the prompt's OK
/// gives an empty argument, its Cancel gives nothing at all (send nothing).
std::optional<QByteArray> OptionalFileArgument(const QByteArray& text, Prompter& prompter);

inline constexpr char kFileArgumentPrompt[] = "Enter file name or number(0-99999)";
