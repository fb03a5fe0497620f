/*
 * Adds a crossfade group to the shared play and audio groups. Build creates the controls but
 * leaves the crossfade list empty; OnInitPage fills it and resets the duration at each opening,
 * through the widget pointers Build stored, so Build has to run first.
 */
#include "pages/audio/CarouselTabDlg.h"

#include "pagelogic/audio/AudioCommands.h"
#include "sheet/PageBuilder.h"
#include "sheet/PageFactories.h"
#include "wire/WireText.h"

#include <QComboBox>
#include <QLineEdit>

using namespace AudioAddressing;
using namespace AudioCommands;

namespace {
// Kept as text because the field is edited as text and turned into bytes only when the crossfade
// command is built.
constexpr char kInitialDuration[] = "2000";
}

CCarouselTabDlg::CCarouselTabDlg(CommandTarget& target, QWidget* parent)
    : CChannelAudioTabDlg(target, parent) {}

void CCarouselTabDlg::Build(CPageBuilder& b) {
    m_play.Build(b, AddressList(true), CChannelPlayControl::Buttons::WithSyncAndNext);
    m_audio.Build(b, "Channel:", AddressList(true), CChannelAudioControl::Layout::OneRow);

    b.Column();
    b.Group("XFade");
    m_durationEdit = b.TextEdit("Duration", m_duration);
    b.Text("ms");
    b.Row();
    m_crossfadeList = b.List("Destination", m_crossfadeDestination);
    b.Row();
    b.Button("Start Crossfade", Reads(m_duration, m_crossfadeDestination),
             [this] { return CrossfadeCommand(WireText::Bytes(m_duration), m_crossfadeDestination); });
    b.Row();
    b.Button("Enable XF", CrossfadeSwitch(true));
    b.Button("Disable XF", CrossfadeSwitch(false));

    BuildAcknowledgeAndStatus(b);
}

void CCarouselTabDlg::OnInitPage() {
    // The base version writes the volume into the slider's label, so an override has to call it.
    CChannelAudioTabDlg::OnInitPage();
    // Each opening starts from the same duration.
    m_duration = QString::fromLatin1(kInitialDuration);
    // Member and field are set together, so they agree even before the next read-back.
    m_durationEdit->setText(m_duration);
    // Filled in order, never sorted: the token is taken from the position.
    m_crossfadeList->clear();
    m_crossfadeList->addItems(AddressList(true));
    m_crossfadeList->setCurrentIndex(0);
}

namespace {
const PageRegistration kRegistered = RegisterPage<CCarouselTabDlg>(PageKind::CarouselControl);
}
