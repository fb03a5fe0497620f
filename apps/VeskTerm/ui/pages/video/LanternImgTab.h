#pragma once

#include "sheet/ProductPage.h"

/// Image page of the graphic video station: its image channel and the image position.
class CLanternImgTab : public CProductPage {
    Q_OBJECT
public:
    explicit CLanternImgTab(CommandTarget& target, QWidget* parent = nullptr);

protected:
    void Build(CPageBuilder& b) override;

private:
    QString m_fileText = QStringLiteral("1");
};
