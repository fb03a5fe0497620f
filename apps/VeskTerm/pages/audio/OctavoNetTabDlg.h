#pragma once

#include "catalogue/ProductPage.h"
#include "pages/audio/AudioAddressing.h"

class QComboBox;
class QLabel;

/// Control page of the eight-channel network audio player, which addresses channel pairs and
/// groups with the tokens of the sixteen-channel players.
class COctavoNetTabDlg : public CProductPage {
    Q_OBJECT
public:
    explicit COctavoNetTabDlg(CommandTarget& target, QWidget* parent = nullptr);

    void LoadSettings(const SettingsStore& store) override;

protected:
    void Build(CPageBuilder& b) override;
    void OnInitPage() override;

private:
    QByteArray Destination() const;
    QByteArray ChannelPair() const;
    QByteArray QuotedFile() const;
    QByteArray CheckedFile();
    void ShowVolume();

    QString m_fileText = QStringLiteral("1");
    int m_destination = 0; ///< index in the destination list; 0 is "All"
    int m_channelPair = 0; ///< index in the channel-pair list; 0 is "All"
    QString m_pin = QString::fromLatin1(AudioAddressing::kShippedDefaultPin);
    int m_volume = 10;
    QComboBox* m_destinationList = nullptr;
    QComboBox* m_channelPairList = nullptr;
    QLabel* m_volumeValue = nullptr;
};
