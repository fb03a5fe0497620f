#pragma once

#include "pagelogic/video/SpindleCommands.h"
#include "sheet/ProductPage.h"

#include <array>
#include <vector>

class QComboBox;
class QGroupBox;
class QPushButton;
class QRadioButton;

/// "Reproducer" page of the multi-channel players: plays files on one reproducer, a group or all
/// of them, and sets their audio, video and output options.
class CSpindleReproTabDlg : public CProductPage {
    Q_OBJECT
public:
    explicit CSpindleReproTabDlg(CommandTarget& target, QWidget* parent = nullptr);

protected:
    void Build(CPageBuilder& b) override;
    void OnInitPage() override;

private:
    /// A list beside its label, filled when the page opens and read when a button is pressed.
    QComboBox* PlaceList(CPageBuilder& b, const QString& label);

    QByteArray Address() const;
    /// The file field through FormatFileArgument, then the address (and side) and the mnemonic.
    PageCommand FileCommandFor(const char* normal, const char* sided);
    /// The address (and side) and the mnemonic.
    PageCommand AddressCommandFor(const char* normal, const char* sided) const;
    PageCommand SwitchFor(bool on, const char* mnemonic, bool withSide) const;

    void SetMode(Spindle::PlaybackMode mode);
    void ApplyEnabling();

    QString m_fileText = QStringLiteral("1");
    Spindle::PlaybackMode m_mode = Spindle::PlaybackMode::Normal;

    QComboBox* m_address = nullptr;
    QComboBox* m_outputFormat = nullptr;
    QComboBox* m_colorspace = nullptr;
    QGroupBox* m_modeGroup = nullptr;
    std::array<QRadioButton*, 3> m_modeButtons{};
    std::vector<QWidget*> m_normalModeOnly;       ///< the commands that have no one-sided form
    std::vector<QWidget*> m_singleReproducerOnly; ///< queries: only one reproducer can answer
    std::vector<QWidget*> m_outputFormatControls;
};
