#pragma once

#include "sheet/ProductPage.h"

class QLabel;

/// Connection advice for the multi-channel players and the show controllers without Ethernet.
class CNotesTabDlg : public CProductPage {
    Q_OBJECT
public:
    explicit CNotesTabDlg(CommandTarget& target, QWidget* parent = nullptr);

    /// The note shown for a product id.
    static QString NoteFor(int productId);

protected:
    void Build(CPageBuilder& b) override;
    void OnInitPage() override;
    void OnProductChanged() override;

private:
    QString m_note = QStringLiteral("Show Notes Here");
    QLabel* m_text = nullptr;
};
