#pragma once

#include "sheet/ProductPage.h"

#include <QString>

/// Control page of the single-universe DMX recorder: cues by file number or name, recording, DMX
/// feed-through and playback chased to SMPTE time code.
class CGlimmerTabDlg : public CProductPage {
    Q_OBJECT
public:
    explicit CGlimmerTabDlg(CommandTarget& target, QWidget* parent = nullptr);

protected:
    void Build(CPageBuilder& b) override;

private:
    /// Reads the fields, then sends "Play" or "Loop" with the search before it when ticked.
    void PlayOrLoop(const char* mnemonic);

    QString m_file = QStringLiteral("1");
    QString m_crossfade = QStringLiteral("00:00:00.00");
    int m_searchFirst = 1;
    QString m_offset = QStringLiteral("00:00:00.00");
};
