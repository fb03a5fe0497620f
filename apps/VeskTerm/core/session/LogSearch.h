#pragma once

#include "session/LogText.h"

#include <QList>
#include <QString>

/// Finding text in the log: one pass over the stored blocks counts every match and picks the one to
/// show, so the count stays right however the log was cut into blocks and lines.
namespace LogSearch {

struct Result {
    qsizetype count = 0;   ///< every match in the log (matches may overlap)
    qsizetype index = -1;  ///< 0-based number of the chosen match, -1 when there is none
    qsizetype offset = -1; ///< where the chosen match starts, -1 when there is none
};

enum class Direction { Forward, Backward };

/// Forward picks the first match starting at or after from, backward the last one starting before
/// from; both wrap around the ends of the log.
Result Find(const CLogText& text, const QString& needle, bool matchCase, qsizetype from, Direction direction);

/// Starts of the matches of needle inside one line's text (which holds no line break).
QList<qsizetype> MatchesIn(QStringView line, const QString& needle, bool matchCase);

} // namespace LogSearch
