/*
 * Builds its own controls instead of the shared channel groups, since its channels have their own
 * tokens. A button names the members it depends on and builds its command from them at the press.
 * Play and Loop go through PlayCommandFor, which decides whether the file number has to be read as
 * well.
 */
#include "pages/audio/OctavoTabDlg.h"

#include "pagelogic/audio/AudioCommands.h"
#include "sheet/PageBuilder.h"
#include "sheet/PageFactories.h"
#include "wire/WireText.h"

#include <QComboBox>
#include <QLineEdit>

using namespace AudioCommands;

COctavoTabDlg::COctavoTabDlg(CommandTarget& target, QWidget* parent) : CProductPage(target, parent) {}

void COctavoTabDlg::Build(CPageBuilder& b) {
    b.Group("Play Control");
    m_channelList = b.List("Channel #", m_channel);
    m_channelList->addItems(OctavoChannelList());
    b.IntEdit("File # ", m_fileNumber, IntegerField::Range{0, kMaxFileNumber})->setAlignment(Qt::AlignCenter);
    b.Row();
    b.Check("Append file number to Play and Loop Commands", m_appendFile);
    b.Row();
    b.Button("Play", Reads(m_appendFile, m_channel), [this] { return PlayCommandFor(kPlay); });
    b.Button("Loop", Reads(m_appendFile, m_channel), [this] { return PlayCommandFor(kLoop); });
    b.Button("Stop", Reads(m_channel), [this] { return Command({}, Channel(), kStop); });
    // Search sends the number whatever the append box says, so the file field is among those read
    // here.
    b.Button("Search", Reads(m_fileNumber, m_channel),
             [this] { return Command(QByteArray::number(m_fileNumber), Channel(), kSearch); });

    b.Group("Audio Control");
    b.Button("Off", Reads(m_channel), [this] { return Command("0", Channel(), kAudio); });
    b.Button("On", Reads(m_channel), [this] { return Command("1", Channel(), kAudio); });

    b.Group("Front Buttons");
    b.Button("On", Command("1", kKeyLock));
    b.Button("Off", Command("0", kKeyLock));

    b.Column();
    b.Group("Acknowledge Mode");
    b.Text("Mode:");
    auto* modes = new QComboBox;
    modes->setEditable(true);
    modes->addItems(AcknowledgeModes());
    b.Place(modes, "Mode");
    // Bound by hand because the editable list is kept by its text. The second function returns the
    // refusal, empty when the entry was taken; a refused entry leaves the member at its last
    // accepted text. The member's address at the end identifies the binding to Reads().
    Bind({modes, [this, modes] { modes->setEditText(m_acknowledgeMode); },
          [this, modes] {
              QString refusal = WireText::RefusalText(modes->currentText());
              if (refusal.isEmpty())
                  m_acknowledgeMode = modes->currentText();
              return refusal;
          },
          &m_acknowledgeMode});
    b.Row();
    b.TextEdit("Offset or Variable", m_offset);
    b.Row();
    b.Text("(Enter hex offset values in the form 0x01)");
    b.Row();
    b.Button("Set", Reads(m_acknowledgeMode, m_offset),
             [this] { return AcknowledgeModeCommand(m_acknowledgeMode, WireText::Bytes(m_offset)); });

    b.Group("Drive Control");
    // No field is read, so no bad entry can get in the way; the prompter is consulted at the
    // press, before any command exists.
    b.Button("Format Drive", Reads(), [this] { return FormatIfConfirmed(GetPrompter()); });
}

QByteArray COctavoTabDlg::Channel() const {
    return OctavoChannelToken(m_channelList->itemText(m_channel));
}

// An empty PageCommand means that nothing is sent. With the box ticked, a number above
// kMaxFileNumber fails the read-back and ends the press here; with it unticked the same entry has
// no effect.
PageCommand COctavoTabDlg::PlayCommandFor(const char* mnemonic) {
    // The file number is read only when it is sent: a bad one does not stop a plain Play.
    if (m_appendFile != 0 && !ReadBackOnly({&m_fileNumber}))
        return {};
    // When the box is unticked the number passed may be an older one, and the false flag marks it
    // as not wanted.
    return OctavoPlayCommand(m_appendFile != 0, m_fileNumber, Channel(), mnemonic);
}

namespace {
const PageRegistration kRegistered = RegisterPage<COctavoTabDlg>(PageKind::OctavoControl);
}
