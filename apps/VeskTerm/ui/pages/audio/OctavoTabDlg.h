#pragma once

#include "sheet/ProductPage.h"

class QComboBox;

/// Control page of the eight-channel serial audio player, which addresses channels by number.
class COctavoTabDlg : public CProductPage {
    Q_OBJECT
public:
    explicit COctavoTabDlg(CommandTarget& target, QWidget* parent = nullptr);

protected:
    void Build(CPageBuilder& b) override;

private:
    QByteArray Channel() const;
    PageCommand PlayCommandFor(const char* mnemonic);

    int m_channel = 0; ///< index in the channel list; 0 is "All"
    int m_fileNumber = 1;
    int m_appendFile = 0;
    QString m_acknowledgeMode = QStringLiteral("Simple Channel Response");
    QString m_offset;
    QComboBox* m_channelList = nullptr;
};
