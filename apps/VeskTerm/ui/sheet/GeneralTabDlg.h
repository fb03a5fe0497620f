#pragma once

#include "sheet/ProductPage.h"

class ProtocolInfo;
class QLabel;
class QPushButton;

/// The first tab of every product: its picture, full name and description, a version query and a
/// reboot.
class CGeneralTabDlg : public CProductPage {
    Q_OBJECT
public:
    explicit CGeneralTabDlg(CommandTarget& target, QWidget* parent = nullptr);

    /// The picture's size on the page, in pixels.
    static constexpr QSize kPictureSize{363, 98};

protected:
    void Build(CPageBuilder& b) override;
    void OnInitPage() override;

private:
    const ProtocolInfo* ProtocolInUse() const;

    QLabel* m_picture = nullptr;
    QLabel* m_fullName = nullptr;
    QLabel* m_description = nullptr;
    QPushButton* m_version = nullptr;
    QPushButton* m_reboot = nullptr;
};
