#pragma once

#include <QString>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>

class ProductInfo;
class QAbstractButton;

/// The catalogue record with this display name (the test fails when there is none).
std::unique_ptr<ProductInfo> ProductNamed(const QString& name);

/// Clicks a button, check box or radio button with the mouse, on its indicator/text side.
void Click(QAbstractButton* button);

/// The named child of a window; fails the test when missing.
template <typename T> T* Child(QWidget& window, const char* objectName) {
    T* child = window.findChild<T*>(QString::fromLatin1(objectName));
    EXPECT_NE(child, nullptr) << "no child " << objectName;
    return child;
}
