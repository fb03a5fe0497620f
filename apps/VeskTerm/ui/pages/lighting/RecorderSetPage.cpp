/*
 * Builds the recorder Set page from three groups. The force and feed-through buttons go through
 * SendAllButton and act on the ticked universes, so one click may send several commands. The
 * pile-on buttons return a single command, read no field and ignore the ticks.
 */
#include "pages/lighting/RecorderSetPage.h"

#include "sheet/PageBuilder.h"

using namespace RecorderCommands;

CRecorderSetPage::CRecorderSetPage(CommandTarget& target, UniverseChoice universes, QWidget* parent)
    : CProductPage(target, parent), m_universes(*this, universes) {}

void CRecorderSetPage::Build(CPageBuilder& b) {
    m_universes.Build(b);

    b.Group(QStringLiteral("Force (Hold) Channel Value"));
    b.TextEdit(QStringLiteral("Channel"), m_channel);
    b.TextEdit(QStringLiteral("Value"), m_value);
    b.Row();
    SendAllButton(*this, b, QStringLiteral("Set"), Reads(m_channel, m_value).And(m_universes.Fields()),
                  [this] { return ForceValue(m_universes.Ticked(), m_channel, m_value); });
    SendAllButton(*this, b, QStringLiteral("Clear All Sets"), m_universes.Fields(),
                  [this] { return PerUniverse(m_universes.Ticked(), {}, kClearForced); });

    b.Group(QStringLiteral("DMX FeedThrough"));
    SendAllButton(*this, b, QStringLiteral("On"), m_universes.Fields(),
                  [this] { return FeedThrough(m_universes.Ticked(), true); });
    SendAllButton(*this, b, QStringLiteral("Off"), m_universes.Fields(),
                  [this] { return FeedThrough(m_universes.Ticked(), false); });

    b.Group(QStringLiteral("PileOn Setting (All Universes)"));
    b.Button(QStringLiteral("Highest Takes Priority"), Reads(),
             [] { return PageCommand(PilePriority(false)); });
    b.Button(QStringLiteral("Last Takes Priority"), Reads(), [] { return PageCommand(PilePriority(true)); });
}

// Only channel and value are reset; the universe ticks keep their members' values. FillControls is
// needed because assigning the members does not change what the edit boxes show.
void CRecorderSetPage::OnInitPage() {
    m_channel = QString::fromLatin1(kChannelAtOpen);
    m_value = QString::fromLatin1(kValueAtOpen);
    FillControls();
}
