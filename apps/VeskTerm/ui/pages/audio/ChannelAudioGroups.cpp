/*
 * The groups bind their controls to members of the group object, which therefore has to live as
 * long as the page showing it. A button names the members it reads; when pressed, it turns the
 * chosen list text into an address token and passes that with a mnemonic to the command builders.
 * The tokens come through list pointers that Build sets, so none can be made before Build has run.
 */
#include "pages/audio/ChannelAudioGroups.h"

#include "pagelogic/audio/AudioCommands.h"
#include "sheet/PageBuilder.h"
#include "sheet/ProductPage.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

using namespace AudioAddressing;
using namespace AudioCommands;

namespace {
// Upper end of the slider. The volume member starts at this value, so a smaller limit would leave
// it out of range.
constexpr int kMaxVolume = 10;
}

// Play Control -----------------------------------------------------------------------------------

void CChannelPlayControl::Build(CPageBuilder& b, const QStringList& destinations, Buttons buttons) {
    b.Group("Play Control");
    b.TextEdit("File Name or Number: ", m_fileText)->setAlignment(Qt::AlignCenter);
    b.Row();
    m_destinationList = b.List("Destination:", m_destination);
    // Filling an empty list selects its first item, which agrees with the initial 0 in
    // m_destination.
    m_destinationList->addItems(destinations);
    b.Row();
    // The command is built at the press from the values then held; the mnemonic alone tells Play,
    // Loop and Toggle apart.
    b.Button("Play", Reads(m_fileText, m_destination), [this] { return QuotedFileCommand(kPlay); });
    b.Button("Loop", Reads(m_fileText, m_destination), [this] { return QuotedFileCommand(kLoop); });
    b.Button("Toggle", Reads(m_fileText, m_destination), [this] { return QuotedFileCommand(kToggle); });
    if (buttons == Buttons::WithSyncAndNext)
        b.Button("SPlay", Reads(m_fileText, m_destination), [this] { return QuotedFileCommand(kSyncPlay); });
    b.Row();
    b.Button("Search", Reads(m_fileText, m_destination), [this] { return CheckedFileCommand(kSearch); });
    b.Button("Start Ch. Playlist", Reads(m_fileText, m_destination),
             [this] { return CheckedFileCommand(kPlaylist); });
    if (buttons == Buttons::WithSyncAndNext)
        b.Button("Play Next", Reads(m_fileText, m_destination),
                 [this] { return CheckedFileCommand(kPlayNext); });
    b.Row();
    // Stop and Pause pass no argument and read only the destination, so a bad file entry does not
    // hold them up.
    b.Button("Stop", Reads(m_destination), [this] { return Command({}, Destination(), kStop); });
    b.Button("Pause", Reads(m_destination), [this] { return Command({}, Destination(), kPause); });
}

// The token is made from the item's text, not its index, so the same code serves lists with and
// without single channels. The index has to lie within the list, since itemText gives an empty
// string for a position outside it.
QByteArray CChannelPlayControl::Destination() const {
    return ChannelToken(m_destinationList->itemText(m_destination));
}

// The prompter goes along so that the builder can tell the user why an entry was refused.
PageCommand CChannelPlayControl::QuotedFileCommand(const char* mnemonic) {
    return OptionalFileCommand(m_fileText, Destination(), mnemonic, m_page.GetPrompter());
}

// Uses the builder that needs a file, so here an empty field yields no command.
PageCommand CChannelPlayControl::CheckedFileCommand(const char* mnemonic) {
    return RequiredFileCommand(m_fileText, Destination(), mnemonic, m_page.GetPrompter());
}

// Audio Control ----------------------------------------------------------------------------------

void CChannelAudioControl::Build(CPageBuilder& b, const QString& listLabel, const QStringList& channels,
                                 Layout layout) {
    // Breaks the row only in the stacked layout. It captures by reference and so may be used only
    // while Build runs, never from a stored callback.
    const auto nextRow = [&] {
        if (layout == Layout::Stacked)
            b.Row();
    };
    b.Group("Audio Control");
    m_channelList = b.List(listLabel, m_channel);
    m_channelList->addItems(channels);
    nextRow();
    // Keeps the slider's value label for ShowVolume. The callback only refreshes the display.
    m_volumeValue = b.Slider("Volume", m_volume, Qt::Horizontal, 0, kMaxVolume, [this] {
                         // The slider needs no other field: one that is refused is reported when used.
                         m_page.ReadBack(CProductPage::ReadBackMode::Quiet);
                         // Has to follow the read-back, which brings the slider's position into
                         // m_volume; before it the label would show the previous volume.
                         ShowVolume();
                     }).value;
    nextRow();
    // At volume 7 the argument is the text "7". Mute and Unmute use the same mnemonic with a
    // letter in place of the number, and so leave m_volume alone.
    b.Button("Set Vol", Reads(m_volume, m_channel),
             [this] { return Command(QByteArray::number(m_volume), Channel(), kAudio); });
    b.Button("Mute", Reads(m_channel), [this] { return Command("M", Channel(), kAudio); });
    b.Button("Unmute", Reads(m_channel), [this] { return Command("U", Channel(), kAudio); });
}

void CChannelAudioControl::ShowVolume() {
    m_volumeValue->setText(QString::number(m_volume));
}

// The list may hold single channels or only pairs, so the same index can mean different addresses;
// the text settles which one is meant.
QByteArray CChannelAudioControl::Channel() const {
    return ChannelToken(m_channelList->itemText(m_channel));
}

// Front Panel ------------------------------------------------------------------------------------

void CFrontPanel::Build(CPageBuilder& b, Locks locks) {
    b.Group("Front Panel");
    if (locks == Locks::ButtonsAndMenu) {
        // These commands depend on no field, so they are made once while the page is built.
        b.LabelledButtons("Button Lock:",
                          {{"Off", ButtonLockCommand(false)}, {"On", ButtonLockCommand(true)}});
        b.Row();
    }
    b.LabelledButtons("Menu Lock:", {{"Off", MenuLockCommand(false)}, {"On", MenuLockCommand(true)}});
    b.Row();
    b.TextEdit("4 Digit PIN #:", m_pin)->setEchoMode(QLineEdit::Password);
    b.Button("Set", Reads(m_pin), [this] { return PinCommand(m_pin); });
}

void CFrontPanel::LoadSettings(const SettingsStore& store) {
    // Touches the member and no widget, so it can run before Build.
    m_pin = DefaultPin(store);
}

// Acknowledge Mode and Status --------------------------------------------------------------------

void BuildAcknowledgeAndStatus(CPageBuilder& b) {
    // Nothing here is bound to a member, so unlike the groups above no object has to outlive the
    // call.
    b.Group("Acknowledge Mode");
    b.Button("Enable Simple Ack Mode", kSimpleAcknowledge);

    b.Group("Status");
    b.Button("Get Ch. Status", ChannelStatusQuery());
    b.Button("List Files", kListFiles);
}
