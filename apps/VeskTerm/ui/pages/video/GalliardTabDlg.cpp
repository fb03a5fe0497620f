/*
 * Builds a player's control page from the shared playback controls, a set of two-way switches and
 * one list of output formats. The switch commands are composed at build time, while the format's
 * Set button reads its list at the press. Build creates that list empty and OnInitPage fills it,
 * so Build has to run first.
 */
#include "pages/video/GalliardTabDlg.h"

#include "sheet/PageBuilder.h"
#include "sheet/PageFactories.h"
#include "wire/video/SingleChannelCommand.h"

#include <QComboBox>
#include <QLabel>

using namespace SingleChannel;

CGalliardTabDlg::CGalliardTabDlg(CommandTarget& target, QWidget* parent) : CProductPage(target, parent) {}

void CGalliardTabDlg::Build(CPageBuilder& b) {
    m_playback.Build(b, kGalliardListFiles);

    b.Column();
    b.Group("Video Controls");
    b.LabelledButtons("Colorspace:", {{"RGBHV", SwitchCommand(false, kColorspace)},
                                      {"YPbPr", SwitchCommand(true, kColorspace)}});
    b.Row();
    b.LabelledButtons("Sync On G(Y):",
                      {{"On", SwitchCommand(true, kSyncGreen)}, {"Off", SwitchCommand(false, kSyncGreen)}});
    b.Row();
    m_outputFormat = new QComboBox;
    b.Text("Output Format:")->setBuddy(m_outputFormat);
    b.Place(m_outputFormat, "Output Format");
    // The shown text itself is the argument, not a code looked up for it, so changing an entry's
    // wording changes the command. The same kVideo mnemonic serves the video mute below, where a
    // switch state takes the place of the text.
    b.FieldButton("Output Format", "Set",
                  [this] { return QuotedCommand(m_outputFormat->currentText(), kVideo); });

    b.Group("Mute Control");
    b.LabelledButtons("Video:", {{"On", SwitchCommand(true, kVideo)}, {"Off", SwitchCommand(false, kVideo)}});
    b.Row();
    b.LabelledButtons("Audio:", {{"On", SwitchCommand(true, kAudio)}, {"Off", SwitchCommand(false, kAudio)}});
}

void CGalliardTabDlg::OnInitPage() {
    m_outputFormat->clear();
    m_outputFormat->addItems(GalliardOutputFormats());
    m_outputFormat->setCurrentIndex(0);
}

namespace {
const PageRegistration kRegistered = RegisterPage<CGalliardTabDlg>(PageKind::GalliardControl);
}
