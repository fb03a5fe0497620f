#include "DialogTestHelpers.h"

#include "catalogue/ProductInfo.h"

#include <QAbstractButton>
#include <QTest>
#include <gtest/gtest.h>

std::unique_ptr<ProductInfo> ProductNamed(const QString& name) {
    for (int id = 0; id < ProductInfo::kProductCount; ++id) {
        auto product = std::make_unique<ProductInfo>(id);
        if (product->displayName == name)
            return product;
    }
    ADD_FAILURE() << "no product " << name.toStdString();
    return std::make_unique<ProductInfo>(0);
}

void Click(QAbstractButton* button) {
    ASSERT_NE(button, nullptr);
    // A radio button or check box stretched by its layout reacts only near its indicator and text.
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(qMin(8, button->width() / 2), button->height() / 2));
}
