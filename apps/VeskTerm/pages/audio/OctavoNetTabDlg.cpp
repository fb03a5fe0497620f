/*
 * Lays out the control page of an audio player and turns its fields into command messages. Build
 * ties the edit fields, lists and slider to members, and most buttons get a lambda that composes
 * the command from those members when it is called, so that the current file, destination or
 * channel pair goes in. Commands without such operands are composed once, while the page is built.
 * The list indices become address tokens through the text shown in the lists, so the lists must be
 * filled before a command is composed.
 */
#include "pages/audio/OctavoNetTabDlg.h"

#include "catalogue/PageBuilder.h"
#include "pages/audio/AudioCommands.h"
#include "terminal/ArgumentHelpers.h"
#include "terminal/WireText.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

using namespace AudioAddressing;
using namespace AudioCommands;

COctavoNetTabDlg::COctavoNetTabDlg(CommandTarget& target, QWidget* parent) : CProductPage(target, parent) {}

void COctavoNetTabDlg::LoadSettings(const SettingsStore& store) {
    // Takes the place of the shipped default PIN that the member starts with.
    m_pin = DefaultPin(store);
}

void COctavoNetTabDlg::Build(CPageBuilder& b) {
    b.Group("Play Control");
    b.TextEdit("File Name or Number: ", m_fileText)->setAlignment(Qt::AlignCenter);
    b.Row();
    m_destinationList = b.List("Destination:", m_destination);
    m_destinationList->addItems(AddressList(false));
    b.Row();
    b.Button("Play", [this] { return Command(QuotedFile(), Destination(), kPlay); });
    b.Button("Loop", [this] { return Command(QuotedFile(), Destination(), kLoop); });
    b.Button("Toggle", [this] { return Command(QuotedFile(), Destination(), kToggle); });
    b.Row();
    // Search and playlist start take the file through CheckedFile, which can turn to the prompter;
    // Play, Loop and Toggle above use QuotedFile, which has no prompter.
    b.Button("Search", [this] { return FileCommand(CheckedFile(), Destination(), kSearch); });
    b.Button("Start Ch. Playlist", [this] { return FileCommand(CheckedFile(), Destination(), kPlaylist); });
    b.Row();
    // Stop and Pause address a destination without naming a file, hence the empty argument.
    b.Button("Stop", [this] { return Command({}, Destination(), kStop); });
    b.Button("Pause", [this] { return Command({}, Destination(), kPause); });

    b.Group("Audio Control");
    m_channelPairList = b.List("Ch Pair:", m_channelPair);
    m_channelPairList->addItems(ChannelPairList());
    b.Row();
    m_volumeValue = b.Slider("Volume", m_volume, Qt::Horizontal, 0, 10, [this] { ShowVolume(); }).value;
    b.Row();
    // The slider runs from 0 to 10 and its position is sent unscaled: at 7 the argument is "7".
    b.Button("Set Vol", [this] { return Command(QByteArray::number(m_volume), ChannelPair(), kAudio); });
    b.Button("Mute", [this] { return Command("M", ChannelPair(), kAudio); });
    b.Button("Unmute", [this] { return Command("U", ChannelPair(), kAudio); });

    b.Column();
    b.Group("Front Panel");
    // The player locks its buttons with B0 and frees them with B1, the menu the other way round.
    b.LabelledButtons("Button Lock:", {{"Off", Command("B1", kKeyLock)}, {"On", Command("B0", kKeyLock)}});
    b.Row();
    b.LabelledButtons("Menu Lock:", {{"Off", Command("L0", kKeyLock)}, {"On", Command("L1", kKeyLock)}});
    b.Row();
    b.TextEdit("4 Digit PIN #:", m_pin)->setEchoMode(QLineEdit::Password);
    b.Button("Set", [this] { return PinCommand(m_pin); });

    b.Group("Acknowledge Mode");
    b.Button("Enable Simple Ack Mode", "RAK");

    b.Group("Status");
    b.Button("Get Ch. Status", Command({}, "P*", kStatus));
    b.Button("List Files", kListFiles);
}

void COctavoNetTabDlg::OnInitPage() {
    // The slider's callback updates this label after a change, so the starting value has to be
    // written here.
    m_volumeValue->setText(QString::number(m_volume));
}

QByteArray COctavoNetTabDlg::Destination() const {
    return ChannelToken(m_destinationList->itemText(m_destination));
}

QByteArray COctavoNetTabDlg::ChannelPair() const {
    return ChannelToken(m_channelPairList->itemText(m_channelPair));
}

QByteArray COctavoNetTabDlg::QuotedFile() const {
    return QuoteIfNotNumeric(WireText::Bytes(m_fileText));
}

QByteArray COctavoNetTabDlg::CheckedFile() {
    return FormatFileArgument(WireText::Bytes(m_fileText), GetPrompter());
}

void COctavoNetTabDlg::ShowVolume() {
    // The slider needs no other field: one that is refused is reported when it is used.
    ReadBack(ReadBackMode::Quiet);
    // Must follow the read-back, which brings the slider's new position into m_volume.
    m_volumeValue->setText(QString::number(m_volume));
}
