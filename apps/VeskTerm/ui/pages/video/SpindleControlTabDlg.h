#pragma once

#include "sheet/ProductPage.h"

class QComboBox;
class QLineEdit;

/// "Controller" page of the multi-channel players: the controller's SMPTE/EBU time-code chase and
/// its A/V setup.
class CSpindleControlTabDlg : public CProductPage {
    Q_OBJECT
public:
    explicit CSpindleControlTabDlg(CommandTarget& target, QWidget* parent = nullptr);

protected:
    void Build(CPageBuilder& b) override;
    void OnInitPage() override;

private:
    /// A list beside its label, set to its initial entry when the page opens.
    QComboBox* PlaceList(CPageBuilder& b, const QString& label, const QStringList& entries);

    QString m_time;
    QLineEdit* m_timeEdit = nullptr;
    QComboBox* m_videoFormat = nullptr;
    QComboBox* m_sampleRate = nullptr;
};
