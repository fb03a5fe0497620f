/*
 * Controls playing, recording, DMX feed-through and time-code chasing, with messages built by
 * GlimmerCommands. Buttons with a fixed message are given it at once, while the others read their
 * fields at the click. Play and Loop go through PlayOrLoop, since they can send more than one
 * message.
 */
#include "pages/lighting/GlimmerTabDlg.h"

#include "sheet/PageBuilder.h"
#include "sheet/PageFactories.h"
#include "wire/lighting/GlimmerCommands.h"

#include <QLineEdit>

using namespace GlimmerCommands;

namespace {
constexpr int kTimeLength = 11; ///< "hh:mm:ss.ff"
}

CGlimmerTabDlg::CGlimmerTabDlg(CommandTarget& target, QWidget* parent) : CProductPage(target, parent) {}

void CGlimmerTabDlg::Build(CPageBuilder& b) {
    b.Group(QStringLiteral("Play Control"));
    b.TextEdit(QStringLiteral("File # "), m_file);
    b.Button(QStringLiteral("SelectCue"), Reads(m_file), [this] { return FileCommand(m_file, kSelectCue); });
    b.Row();
    // The same limit of 11 characters (four pairs of digits and three separators) holds for the
    // offset below.
    b.TextEdit(QStringLiteral("CrossFade Time"), m_crossfade)->setMaxLength(kTimeLength);
    b.Row();
    b.Check(QStringLiteral("Send Search in Addition to 'Loop' and 'Play' commands"), m_searchFirst);
    b.Row();
    b.Action(QStringLiteral("Play"), [this] { PlayOrLoop(kPlay); });
    b.Action(QStringLiteral("Loop"), [this] { PlayOrLoop(kLoop); });
    b.Button(QStringLiteral("Stop"), kStop);
    b.Row();
    b.Button(QStringLiteral("PileOn"), Reads(m_file), [this] { return FileCommand(m_file, kPileOn); });
    b.Button(QStringLiteral("PileOn+Loop"), Reads(m_file),
             [this] { return FileCommand(m_file, kPileOnLoop); });

    b.Group(QStringLiteral("Record Control"));
    b.Button(QStringLiteral("Record"), kRecord);
    b.Button(QStringLiteral("Stop"), kStop);

    b.Group(QStringLiteral("DMX FeedThrough"));
    b.Button(QStringLiteral("On"), FeedThroughCommand(true));
    b.Button(QStringLiteral("Off"), FeedThroughCommand(false));

    b.Group(QStringLiteral("SMPTE Offset"));
    auto* offset = new QLineEdit;
    offset->setMaxLength(kTimeLength);
    b.Place(offset, QStringLiteral("Offset"));
    b.BindText(offset, m_offset);
    // The crossfade time is read from the Play Control group, so it affects this button as well as
    // Play and Loop.
    b.Button(QStringLiteral("ChasePlay"), Reads(m_offset, m_crossfade),
             [this] { return ChasePlayCommand(m_offset, m_crossfade); });
}

// With the search box clear, only the box and the crossfade time are read, so a file number that
// cannot be read does not stop Play or Loop.
void CGlimmerTabDlg::PlayOrLoop(const char* mnemonic) {
    // The file goes out only with the search in front.
    if (!ReadBackOnly({&m_searchFirst, &m_crossfade}) || (m_searchFirst != 0 && !ReadBackOnly({&m_file})))
        return;
    // The messages are sent in the order PlayCommands returns them, one straight after another.
    for (const QByteArray& command : PlayCommands(m_file, m_searchFirst != 0, m_crossfade, mnemonic))
        Send(command);
}

namespace {
const PageRegistration kRegistered = RegisterPage<CGlimmerTabDlg>(PageKind::GlimmerControl);
}
