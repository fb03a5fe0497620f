#pragma once

#include "catalogue/ProductPage.h"

class QComboBox;

/// Control page of the first single-channel HD video player.
class CGalliardTabDlg : public CProductPage {
    Q_OBJECT
public:
    explicit CGalliardTabDlg(CommandTarget& target, QWidget* parent = nullptr);

protected:
    void Build(CPageBuilder& b) override;
    void OnInitPage() override;

private:
    /// The file argument of the field, or empty after asking for a proper one.
    PageCommand FileCommandFor(const char* mnemonic);

    QString m_fileText = QStringLiteral("1");
    /// Read at the moment Set is pressed; its selection is the user's, not a field.
    QComboBox* m_outputFormat = nullptr;
};
