#pragma once

#include "wire/PageCommand.h"

#include <QString>

class CPageBuilder;
class CProductPage;

/// The "Playback Control" group the SD and HD single-channel players share: the file field, the
/// file buttons (Search, Play/Loop File, Play/Loop Next), the transport buttons and the queries.
/// A page keeps one as a member, so the typed file survives like any other field.
class CPlaybackControl {
public:
    explicit CPlaybackControl(CProductPage& page) : m_page(page) {}

    /// Adds the group to the page; "List Files" sends listFilesMnemonic.
    void Build(CPageBuilder& b, const char* listFilesMnemonic);

private:
    /// The file argument of the field before the mnemonic, or empty after asking for a proper one.
    PageCommand FileCommandFor(const char* mnemonic);

    CProductPage& m_page;
    QString m_fileText = QStringLiteral("1");
};
