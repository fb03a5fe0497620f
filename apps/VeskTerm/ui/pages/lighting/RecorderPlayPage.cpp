/*
 * Builds the recorder Play page and turns its fields into one list of commands per click. A click
 * reads back the fields named by its button, then runs a builder, and the list it returns is sent
 * in order. An empty list means that nothing goes out. Play is the involved path: it picks the
 * mode, reads the time boxes that mode needs, and puts a time prefix before the file argument.
 */
#include "pages/lighting/RecorderPlayPage.h"

#include "pages/config/ConfigFields.h"
#include "session/ArgumentHelpers.h"
#include "sheet/PageBuilder.h"
#include "wire/WireText.h"

#include <QCheckBox>
#include <QLineEdit>

using namespace RecorderCommands;

namespace {
// Four two-digit parts and three separators make 4 * 2 + 3 = 11 characters. As a maximum length it
// limits what can be typed but does not check the form.
constexpr int kTimeLength = 11; ///< "hh:mm:ss.ff"
}

CRecorderPlayPage::CRecorderPlayPage(CommandTarget& target, UniverseChoice universes, QWidget* parent)
    : CProductPage(target, parent), m_universes(*this, universes) {}

void CRecorderPlayPage::Build(CPageBuilder& b) {
    m_universes.Build(b);
    b.Row();
    b.Check(QStringLiteral("PileOn"), m_pileOn);
    b.Check(QStringLiteral("Loop"), m_loop);
    b.Row();
    b.Check(QStringLiteral("Crossfade"), m_crossfade);
    ConfigFields::Text(*this, b, QStringLiteral("Crossfade Time"), m_crossfadeTime)
        ->setMaxLength(kTimeLength);
    b.Row();
    b.Check(QStringLiteral("SMPTE-JamSync"), m_jamSync);
    b.Row();
    QCheckBox* useStartTime = b.Check(QStringLiteral("Use Start Time"), m_useStartTime);
    connect(useStartTime, &QCheckBox::clicked, this, &CRecorderPlayPage::UseStartTimeClicked);
    ConfigFields::Text(*this, b, QStringLiteral("Start Time"), m_startTime)->setMaxLength(kTimeLength);
    b.Row();
    b.TextEdit(QStringLiteral("Cuename, Filename or File Number"), m_cue);
    b.Row();
    // The time boxes are read in PlayCommands, only when the command sends them.
    SendAllButton(
        *this, b, QStringLiteral("Play"),
        Reads(m_pileOn, m_loop, m_crossfade, m_jamSync, m_useStartTime, m_cue).And(m_universes.Fields()),
        [this] { return PlayCommands(); });
    // Two buttons are labelled Still. This one sends kStillCue with the cue, while the one under
    // Universe Controls sends kStill without an argument.
    SendAllButton(*this, b, QStringLiteral("Still"), Reads(m_cue).And(m_universes.Fields()),
                  [this] { return CueCommands(kStillCue); });
    SendAllButton(*this, b, QStringLiteral("Clear Cue"), Reads(m_cue).And(m_universes.Fields()),
                  [this] { return CueCommands(kClearCue); });

    b.Group(QStringLiteral("Universe Controls"));
    SendAllButton(*this, b, QStringLiteral("Stop"), m_universes.Fields(),
                  [this] { return PerUniverse(m_universes.Ticked(), {}, kStop); });
    SendAllButton(*this, b, QStringLiteral("Resume"), m_universes.Fields(),
                  [this] { return PerUniverse(m_universes.Ticked(), {}, kResume); });
    SendAllButton(*this, b, QStringLiteral("Still"), m_universes.Fields(),
                  [this] { return PerUniverse(m_universes.Ticked(), {}, kStill); });
}

void CRecorderPlayPage::UseStartTimeClicked() {
    // Unread typing must reach the members first, because FillControls below writes the members
    // back over the controls. The result is ignored, so a refused field does not block the tick.
    ReadBack(ReadBackMode::Quiet);
    if (m_useStartTime == 0)
        return;
    m_crossfade = 1;
    FillControls();
}

// Runs after the button has read the ticks, the cue and the universes. With Crossfade alone
// ticked, just the crossfade time is added to the read; when a start time is sent, both times are.
QList<QByteArray> CRecorderPlayPage::PlayCommands() {
    const char* mode = PlayMode(m_jamSync != 0, m_pileOn != 0, m_loop != 0);
    // Read before the refill below, which would put a box's previous value back.
    const bool sendsStartTime = PlayTicksCrossfade(mode, m_useStartTime != 0);
    std::vector<const void*> times;
    if (sendsStartTime)
        times.push_back(&m_startTime);
    if (sendsStartTime || m_crossfade != 0)
        times.push_back(&m_crossfadeTime);
    if (!ReadBackOnly(times))
        return {};
    // By now both times have been read as well, so the refill loses no typing. Setting m_crossfade
    // before TimePrefix makes the prefix agree with the box.
    if (sendsStartTime) {
        m_crossfade = 1;
        FillControls();
    }
    const QByteArray prefix =
        TimePrefix(mode, {m_crossfade != 0, m_useStartTime != 0, m_crossfadeTime, m_startTime});
    // An empty argument still plays when the prompt is answered with OK: the command goes without
    // one. Cancel sends nothing.
    const std::optional<QByteArray> file = OptionalFileArgument(WireText::Bytes(m_cue), GetPrompter());
    if (!file)
        return {};
    return PerUniverse(m_universes.Ticked(), prefix + *file, mode);
}

QList<QByteArray> CRecorderPlayPage::CueCommands(const char* mnemonic) {
    const std::optional<QByteArray> file = OptionalFileArgument(WireText::Bytes(m_cue), GetPrompter());
    if (!file)
        return {};
    return PerUniverse(m_universes.Ticked(), *file, mnemonic);
}
