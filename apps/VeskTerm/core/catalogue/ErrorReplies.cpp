#include "catalogue/ErrorReplies.h"

#include <QRegularExpression>
#include <QStringList>

namespace ErrorReplies {
namespace {

constexpr char kIntroduction[] =
    "Below is a brief explaination of the possible error messages you may receive instead of an \"R\"";

// The window's columns are aligned with tabs, so some rows hold two.
const std::vector<Row> kRows = {
    {"E00", "Communication Error\tCheck your serial connections"},
    {"E04", "Feature Not Available\tYet Have you entered the correct command? Check for avail."},
    {"E11", "Media Not Present\tIs the Compact Flash inserted? Formatted? A recommended brand?"},
    {"E12", "Search Error\t\tSelecting the correct file? Is the file on the card? Is it named correctly?"},
    {"E20", "Format Error\t\tHas the Compact Flash been properly formatted?"},
};

} // namespace

const std::vector<Row>& Rows() {
    return kRows;
}

QString WindowText() {
    QString text = QString::fromLatin1(kIntroduction);
    for (const Row& row : kRows)
        text += QStringLiteral("\n\n%1\t%2").arg(QLatin1String(row.code), QLatin1String(row.text));
    return text;
}

std::optional<QString> Explanation(QStringView code) {
    for (const Row& row : kRows) {
        if (code == QLatin1String(row.code)) {
            static const QRegularExpression tabs(QStringLiteral("\t+"));
            return QStringLiteral("%1 - %2").arg(
                QLatin1String(row.code), QString::fromLatin1(row.text).replace(tabs, QStringLiteral(" - ")));
        }
    }
    return std::nullopt;
}

} // namespace ErrorReplies
