#pragma once

#include "pages/lighting/RecorderUniverses.h"
#include "sheet/ProductPage.h"

#include <QString>

#include <array>

/// The "Record" page of the DMX recorders: records the chosen channels of each universe into a cue
/// or a file, optionally stamped with incoming time code.
class CRecorderRecordPage : public CProductPage {
    Q_OBJECT
public:
    CRecorderRecordPage(CommandTarget& target, UniverseChoice universes, QWidget* parent = nullptr);

protected:
    void Build(CPageBuilder& b) override;

private:
    /// Sends the record commands for "Arm Recording" or "Record"; nothing without a cue.
    void Record(bool arm);

    UniverseChoice m_choice;
    std::array<int, RecorderCommands::kUniverseCount> m_recordUniverse{1, 0, 0, 0};
    std::array<QString, RecorderCommands::kUniverseCount> m_channels;
    QString m_cue;
    int m_stamp = 0;
};
