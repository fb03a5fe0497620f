/*
 * Builds the MP3 player's page mostly from messages fixed when the page is built. Search is the
 * exception: it puts the typed file number in its command, so it alone names a field to read back.
 */
#include "pages/video/MP3TabDlg.h"

#include "sheet/PageBuilder.h"
#include "sheet/PageFactories.h"
#include "wire/video/SingleChannelCommand.h"

#include <QLineEdit>

using namespace SingleChannel;

CMP3TabDlg::CMP3TabDlg(CommandTarget& target, QWidget* parent) : CProductPage(target, parent) {}

void CMP3TabDlg::Build(CPageBuilder& b) {
    b.Group("Play Control");
    // Both 0 and kMaxFileNumber are accepted. Search passes the number on without a check of its
    // own, so this range is what limits it.
    b.IntEdit("File # ", m_fileNumber, IntegerField::Range{0, kMaxFileNumber})->setAlignment(Qt::AlignCenter);
    b.Row();
    b.Button("Play", kPlay);
    b.Button("Loop", kLoop);
    b.Button("Stop", kStop);
    b.Row();
    b.Button("Pause", kPause);
    b.Button("Search", Reads(m_fileNumber), [this] { return FileNumberCommand(m_fileNumber, kSearch); });

    b.Group("Drive Control");
    // The two drives are the two states of one switch: false for internal, true for external.
    b.LabelledButtons("Current Media Drive", {{"Internal", SwitchCommand(false, kMediaDrive)},
                                              {"External", SwitchCommand(true, kMediaDrive)}});
    b.Row();
    b.Button("Format Drive", kFormat); // at once: this product's format asks nothing
    b.Button("Storage Space", kStorageSpace);

    b.Group("Audio Control");
    b.Button("Off", SwitchCommand(false, kAudio));
    b.Button("On", SwitchCommand(true, kAudio));
}

namespace {
const PageRegistration kRegistered = RegisterPage<CMP3TabDlg>(PageKind::Mp3Control);
}
