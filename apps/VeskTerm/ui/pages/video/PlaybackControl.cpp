/*
 * Builds a playback group in which five buttons join the typed file to a mnemonic and the others
 * send a bare mnemonic. The file buttons all go through FileCommandFor, which uses the page's
 * prompter when the text will not do.
 */
#include "pages/video/PlaybackControl.h"

#include "pagelogic/video/SingleChannelCommand.h"
#include "sheet/PageBuilder.h"
#include "sheet/ProductPage.h"

#include <QLineEdit>

using namespace SingleChannel;

void CPlaybackControl::Build(CPageBuilder& b, const char* listFilesMnemonic) {
    b.Group("Playback Control");
    b.TextEdit("File Name or Number", m_fileText)->setAlignment(Qt::AlignCenter);
    b.Row();
    b.Button("Search", Reads(m_fileText), [this] { return FileCommandFor(kSearch); });
    b.Button("Play File", Reads(m_fileText), [this] { return FileCommandFor(kPlay); });
    b.Button("Loop File", Reads(m_fileText), [this] { return FileCommandFor(kLoop); });
    b.Row();
    b.Button("Play Next", Reads(m_fileText), [this] { return FileCommandFor(kPlayNext); });
    b.Button("Loop Next", Reads(m_fileText), [this] { return FileCommandFor(kLoopNext); });
    b.Row();
    b.Button("Stop", kStop);
    // Same mnemonics as Play File and Loop File, but sent without a file argument.
    b.Button("Play", kPlay);
    b.Button("Loop", kLoop);
    b.Row();
    b.Button("Still", kStill);
    b.Button("Pause", kPause);
    b.Row();
    b.Button("Get Status", kStatus);
    b.Button("Get File Name", kFileName);
    b.Button("List Files", listFilesMnemonic);
}

PageCommand CPlaybackControl::FileCommandFor(const char* mnemonic) {
    // The namespace must be spelled out: inside the class the bare name finds this one-argument
    // member, and the call would not compile.
    return SingleChannel::FileCommandFor(m_fileText, mnemonic, m_page.GetPrompter());
}
