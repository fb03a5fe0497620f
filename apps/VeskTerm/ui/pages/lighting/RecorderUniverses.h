#pragma once

#include "pagelogic/lighting/RecorderCommands.h"
#include "sheet/PageBuilder.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <array>
#include <functional>

class CPageBuilder;
class CProductPage;
class QPushButton;

/// The "Universe" boxes "1".."4" of the Play and Set pages, universe 1 ticked at first. A page keeps
/// one as a member, so the ticks survive like any other field.
class CUniverseBoxes {
public:
    CUniverseBoxes(CProductPage& page, UniverseChoice choice) : m_page(page), m_choice(choice) {}

    /// Adds the label and the boxes to the current row, hidden when the universe is fixed.
    void Build(CPageBuilder& b);
    RecorderCommands::Universes Ticked() const;
    /// The four boxes, for a button that reads them.
    Reads Fields() const;

private:
    CProductPage& m_page;
    UniverseChoice m_choice;
    std::array<int, RecorderCommands::kUniverseCount> m_ticked{1, 0, 0, 0};
};

/// A button that reads the page's fields back, then sends every message build returns, in order.
QPushButton* SendAllButton(CProductPage& page, CPageBuilder& b, const QString& label,
                           std::function<QList<QByteArray>()> build);
/// The same, reading back only the fields it names: a refused field elsewhere does not stop it.
QPushButton* SendAllButton(CProductPage& page, CPageBuilder& b, const QString& label, Reads reads,
                           std::function<QList<QByteArray>()> build);
