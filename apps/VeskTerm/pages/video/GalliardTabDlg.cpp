/*
 * Lays out the control page of a single-channel video player and supplies the message for each
 * button. Commands that need no operand or a fixed one are made while the page is built. The file
 * buttons go through FileCommandFor when pressed, and the output format is taken straight from its
 * combo box, which OnInitPage fills.
 */
#include "pages/video/GalliardTabDlg.h"

#include "catalogue/PageBuilder.h"
#include "pages/video/SingleChannelCommand.h"
#include "terminal/ArgumentHelpers.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

using namespace SingleChannel;

CGalliardTabDlg::CGalliardTabDlg(CommandTarget& target, QWidget* parent) : CProductPage(target, parent) {}

void CGalliardTabDlg::Build(CPageBuilder& b) {
    b.Group("Playback Control");
    b.TextEdit("File Name or Number", m_fileText)->setAlignment(Qt::AlignCenter);
    b.Row();
    b.Button("Search", [this] { return FileCommandFor(kSearch); });
    b.Button("Play File", [this] { return FileCommandFor(kPlay); });
    b.Button("Loop File", [this] { return FileCommandFor(kLoop); });
    b.Row();
    b.Button("Play Next", [this] { return FileCommandFor(kPlayNext); });
    b.Button("Loop Next", [this] { return FileCommandFor(kLoopNext); });
    b.Row();
    // From here to Loop the bare mnemonic is sent, without the file field: "PL" here, but "1PL"
    // from Play File with file 1.
    b.Button("Stop", kStop);
    b.Button("Play", kPlay);
    b.Button("Loop", kLoop);
    b.Row();
    b.Button("Still", kStill);
    b.Button("Pause", kPause);
    b.Row();
    b.Button("Get Status", kStatus);
    b.Button("Get File Name", kFileName);
    b.Button("List Files", kGalliardListFiles);

    b.Column();
    b.Group("Video Controls");
    // The digit picks the colour space: "0VC" for RGBHV and "1VC" for YPbPr.
    b.LabelledButtons("Colorspace:", {{"RGBHV", SwitchCommand(false, kColorspace)},
                                      {"YPbPr", SwitchCommand(true, kColorspace)}});
    b.Row();
    b.LabelledButtons("Sync On G(Y):",
                      {{"On", SwitchCommand(true, kSyncGreen)}, {"Off", SwitchCommand(false, kSyncGreen)}});
    b.Row();
    m_outputFormat = new QComboBox;
    b.Text("Output Format:")->setBuddy(m_outputFormat);
    b.Place(m_outputFormat, "Output Format");
    b.FieldButton("Output Format", "Set",
                  [this] { return QuotedCommand(m_outputFormat->currentText(), kVideo); });

    b.Group("Mute Control");
    // The mnemonic of the output format serves here too; a plain digit, as in "1VD", stands where
    // the quoted format name would be.
    b.LabelledButtons("Video:", {{"On", SwitchCommand(true, kVideo)}, {"Off", SwitchCommand(false, kVideo)}});
    b.Row();
    b.LabelledButtons("Audio:", {{"On", SwitchCommand(true, kAudio)}, {"Off", SwitchCommand(false, kAudio)}});
}

void CGalliardTabDlg::OnInitPage() {
    // Cleared first so that a repeated call does not list the formats twice.
    m_outputFormat->clear();
    m_outputFormat->addItems(GalliardOutputFormats());
    m_outputFormat->setCurrentIndex(0);
}

PageCommand CGalliardTabDlg::FileCommandFor(const char* mnemonic) {
    // An empty result of the formatting passes through FileCommand as an empty message, so no bare
    // mnemonic goes out.
    return FileCommand(FormatFileArgument(m_fileText.toUtf8(), GetPrompter()), mnemonic);
}
