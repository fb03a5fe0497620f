/*
 * Builds a page whose commands carry no channel. The file buttons share FileCommandFor, which
 * formats the file field, while plain Play, Loop, Stop and the queries send fixed mnemonics and
 * read nothing. The volume has no button of its own: moving the slider reads the fields back,
 * updates the label and sends the volume in one go.
 */
#include "pages/audio/SonnetTabDlg.h"

#include "pagelogic/audio/AudioCommands.h"
#include "session/ArgumentHelpers.h"
#include "sheet/PageBuilder.h"
#include "sheet/PageFactories.h"
#include "wire/WireText.h"

#include <QLabel>
#include <QLineEdit>

using namespace AudioCommands;

namespace {
constexpr int kMinVolume = 1; // the player has no volume 0: "Audio Off" silences it
constexpr int kMaxVolume = 10;
} // namespace

CSonnetTabDlg::CSonnetTabDlg(CommandTarget& target, QWidget* parent) : CProductPage(target, parent) {}

void CSonnetTabDlg::Build(CPageBuilder& b) {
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
    // The bare mnemonic ignores the file field, so plain Play works even when Play File would
    // refuse the entry.
    b.Button("Play", kPlay);
    b.Button("Loop", kLoop);
    b.Button("Stop", kStop);
    b.Button("Pause", kPause);
    b.Row();
    b.Button("Get Status", kStatus);
    b.Button("Get File Name", kFileName);
    b.Button("List Files", kListFiles);

    b.Group("Media");
    b.Button("Format", Reads(), [this] { return FormatIfConfirmed(GetPrompter()); });

    b.Column();
    b.Group("Audio Control");
    // On sends "*" rather than a number, so it names no volume and m_volume stays as it was.
    b.LabelledButtons("Audio:", {{"Off", Command("0", kAudio)}, {"On", Command("*", kAudio)}});
    b.Row();
    m_volumeValue =
        b.Slider("Volume", m_volume, Qt::Horizontal, kMinVolume, kMaxVolume, [this] { SendVolume(); }).value;

    b.Group("Relay Control");
    b.Button("Auto", Command("X", kRelay));
    b.Row();
    // The state comes first and the relay's letter second: "1P" switches the play relay on, "0F"
    // the fault relay off.
    b.LabelledButtons("Play relay:", {{"Off", Command("0P", kRelay)}, {"On", Command("1P", kRelay)}});
    b.Row();
    b.LabelledButtons("Fault relay:", {{"Off", Command("0F", kRelay)}, {"On", Command("1F", kRelay)}});
}

// Only shows the volume held; nothing is sent until the slider is used.
void CSonnetTabDlg::OnInitPage() {
    m_volumeValue->setText(QString::number(m_volume));
}

// The formatted argument is handed on as it is, so FileCommand also has to deal with an entry that
// was refused.
PageCommand CSonnetTabDlg::FileCommandFor(const char* mnemonic) {
    return SingleChannel::FileCommand(FormatFileArgument(WireText::Bytes(m_fileText), GetPrompter()),
                                      mnemonic);
}

void CSonnetTabDlg::SendVolume() {
    // The slider needs no other field: one that is refused is reported when it is used.
    ReadBack(ReadBackMode::Quiet);
    // Label and command both use m_volume, which holds the slider's new position only after the
    // read-back above.
    m_volumeValue->setText(QString::number(m_volume));
    // Sent directly because a slider callback, unlike a button's, returns no command. At position
    // 5 the argument is "5".
    Send(Command(QByteArray::number(m_volume), kAudio));
}

namespace {
const PageRegistration kRegistered = RegisterPage<CSonnetTabDlg>(PageKind::SonnetControl);
}
