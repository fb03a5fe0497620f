#pragma once

#include <QByteArray>

/// How the device side packs reply bytes for the bulk IN endpoint: groups of a count (1..3) and
/// three chunk, unused chunk zero.
inline QByteArray EncodeGroups(const QByteArray& data) {
    QByteArray transfer;
    for (qsizetype i = 0; i < data.size(); i += 3) {
        const QByteArray chunk = data.mid(i, 3);
        transfer.append(char(chunk.size()));
        transfer.append(chunk);
        transfer.append(3 - chunk.size(), '\0');
    }
    return transfer;
}
