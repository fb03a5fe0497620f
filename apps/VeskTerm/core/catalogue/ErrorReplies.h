#pragma once

#include <QString>
#include <QStringView>

#include <optional>
#include <vector>

/// The error codes a product may answer instead of "R", and what each means: the table of the
/// "Error Messages" window, and what the log shows when the pointer rests on such a reply.
namespace ErrorReplies {

struct Row {
    const char* code; ///< "E04"
    /// The rest of the window's line, its columns separated by tabs as the window shows them.
    const char* text;
};

/// The rows in the window's order.
const std::vector<Row>& Rows();
/// The window's whole text: its first line, then each row ("E04\t...") on a paragraph of its own.
QString WindowText();
/// The row of a code ("E04"), as one line with its columns separated by " - "; none for any other
/// text.
std::optional<QString> Explanation(QStringView code);

} // namespace ErrorReplies
