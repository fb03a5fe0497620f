/*
 * Builds the page of a player that is given files by number only. Search, Play Next and Loop Next
 * share one number field and differ only in their mnemonic, while the remaining buttons send
 * messages fixed when the page is built.
 */
#include "pages/video/PavaneTabDlg.h"

#include "sheet/PageBuilder.h"
#include "sheet/PageFactories.h"
#include "wire/video/SingleChannelCommand.h"

#include <QLineEdit>

using namespace SingleChannel;

CPavaneTabDlg::CPavaneTabDlg(CommandTarget& target, QWidget* parent) : CProductPage(target, parent) {}

void CPavaneTabDlg::Build(CPageBuilder& b) {
    b.Group("Play Control");
    b.IntEdit("File # (ie: type 18 for vid00018.mpg)", m_fileNumber, IntegerField::Range{0, kMaxFileNumber})
        ->setAlignment(Qt::AlignCenter);
    b.Row();
    // The lambda runs at the press, after the number is read back, so the command carries what the
    // box holds then and not the initial 1.
    b.Button("Search", Reads(m_fileNumber), [this] { return FileNumberCommand(m_fileNumber, kSearch); });
    b.Button("Play", kPlay);
    b.Row();
    b.Button("Play Next", Reads(m_fileNumber), [this] { return FileNumberCommand(m_fileNumber, kPlayNext); });
    b.Button("Loop Next", Reads(m_fileNumber), [this] { return FileNumberCommand(m_fileNumber, kLoopNext); });
    b.Row();
    b.Button("Loop", kLoop);
    b.Button("Stop", kStop);
    b.Row();
    b.Button("Pause", kPause);
    b.Button("Still", kStill);

    b.Group("Pavane Queries");
    b.Button("Status", kStatus);
    b.Button("Chapter", kFileName);

    b.Group("General Controls");
    // Audio and video share SwitchCommand, false for off and true for on; only the mnemonic tells
    // them apart.
    b.LabelledButtons("Audio:", {{"Off", SwitchCommand(false, kAudio)}, {"On", SwitchCommand(true, kAudio)}});
    b.Row();
    b.LabelledButtons("Video:", {{"Off", SwitchCommand(false, kVideo)}, {"On", SwitchCommand(true, kVideo)}});
}

namespace {
const PageRegistration kRegistered = RegisterPage<CPavaneTabDlg>(PageKind::PavaneControl);
}
