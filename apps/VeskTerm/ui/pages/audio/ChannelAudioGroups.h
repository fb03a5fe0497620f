#pragma once

#include "pagelogic/audio/AudioAddressing.h"
#include "wire/PageCommand.h"

#include <QString>
#include <QStringList>

class CPageBuilder;
class CProductPage;
class QComboBox;
class QLabel;
class SettingsStore;

// The groups the network multi-channel audio players' control pages share. The pages differ only
// in which groups they carry and in what their lists hold; each keeps its groups as members, so
// what the user typed or picked survives like any other field.

/// "Play Control": the file field, the "Destination:" list and the play buttons. Play, Loop, Toggle
/// and SPlay send without a file when the box is empty; every play button refuses a number of more
/// than five digits (FormatFileArgument's message, nothing sent), and Search, Start Ch. Playlist and
/// Play Next refuse an empty box too.
class CChannelPlayControl {
public:
    enum class Buttons {
        Common,          ///< Play, Loop, Toggle, Search, Start Ch. Playlist, Stop, Pause
        WithSyncAndNext, ///< and SPlay and Play Next
    };

    explicit CChannelPlayControl(CProductPage& page) : m_page(page) {}
    void Build(CPageBuilder& b, const QStringList& destinations, Buttons buttons = Buttons::Common);

private:
    QByteArray Destination() const;
    PageCommand QuotedFileCommand(const char* mnemonic);
    PageCommand CheckedFileCommand(const char* mnemonic);

    CProductPage& m_page;
    QString m_fileText = QStringLiteral("1");
    int m_destination = 0; ///< index in the list; 0 is "All"
    QComboBox* m_destinationList = nullptr;
};

/// "Audio Control": a channel list, the volume slider 0..10 whose label follows it when let go,
/// and Set Vol, Mute, Unmute for the chosen channel. Only Set Vol sends the volume.
class CChannelAudioControl {
public:
    enum class Layout { Stacked, OneRow };

    explicit CChannelAudioControl(CProductPage& page) : m_page(page) {}
    void Build(CPageBuilder& b, const QString& listLabel, const QStringList& channels,
               Layout layout = Layout::Stacked);
    /// The volume into its label; the page calls it when it opens.
    void ShowVolume();

private:
    QByteArray Channel() const;

    CProductPage& m_page;
    int m_channel = 0; ///< index in the list; 0 is "All"
    int m_volume = 10;
    QComboBox* m_channelList = nullptr;
    QLabel* m_volumeValue = nullptr;
};

/// "Front Panel": the lock buttons and the PIN with its Set. The PIN starts from the default PIN
/// setting and is masked while typed and in the log.
class CFrontPanel {
public:
    enum class Locks {
        ButtonsAndMenu, ///< "Button Lock:" and "Menu Lock:"
        MenuOnly,       ///< "Menu Lock:" alone
    };

    void Build(CPageBuilder& b, Locks locks);
    void LoadSettings(const SettingsStore& store);

private:
    QString m_pin = QString::fromLatin1(AudioAddressing::kShippedDefaultPin);
};

/// "Acknowledge Mode" (Enable Simple Ack Mode) and "Status" (Get Ch. Status, List Files): fixed
/// messages that read no field.
void BuildAcknowledgeAndStatus(CPageBuilder& b);
