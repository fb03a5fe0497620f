#pragma once

#include "pages/lighting/RecorderUniverses.h"
#include "sheet/ProductPage.h"

#include <QString>

/// The "Play" page of the DMX recorders: plays, piles on, loops or chases a cue per universe, with
/// a crossfade and a start time, and stops, resumes or stills each universe.
class CRecorderPlayPage : public CProductPage {
    Q_OBJECT
public:
    CRecorderPlayPage(CommandTarget& target, UniverseChoice universes, QWidget* parent = nullptr);

protected:
    void Build(CPageBuilder& b) override;

private:
    /// A start time is played with a crossfade: ticking "Use Start Time" ticks "Crossfade" too.
    void UseStartTimeClicked();
    QList<QByteArray> PlayCommands();
    /// The cue made ready as a file argument (asking for a proper one when it is not), then the command.
    QList<QByteArray> CueCommands(const char* mnemonic);

    CUniverseBoxes m_universes;
    int m_pileOn = 0;
    int m_loop = 0;
    int m_crossfade = 0;
    QString m_crossfadeTime = QStringLiteral("00:00:00.00");
    int m_jamSync = 0;
    int m_useStartTime = 0;
    QString m_startTime = QStringLiteral("00:00:00.00");
    QString m_cue = QStringLiteral("1");
};
