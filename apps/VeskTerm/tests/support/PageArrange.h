#pragma once

#include "PageTestSupport.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QComboBox>
#include <QLineEdit>
#include <QSet>
#include <QStringList>
#include <QTabWidget>

#include <functional>
#include <initializer_list>
#include <vector>

/// Small steps of a page test: what the user does before pressing a button, and what a list or the
/// sheet shows. In a namespace of their own, so that older test files keeping their own copies of
/// these helpers are not disturbed.
namespace PageArrange {

/// Selects the entry of the list described "Group/Label"; the entry must be there.
inline void Choose(QWidget* root, const QString& description, const QString& entry) {
    if (auto* list = Described<QComboBox>(root, description)) {
        const int index = list->findText(entry);
        ASSERT_GE(index, 0) << entry.toStdString();
        list->setCurrentIndex(index);
    }
}

/// What the user does before pressing the button.
using Arrange = std::function<void(QWidget*)>;
inline const Arrange kNothing = [](QWidget*) {};
/// The steps one after the other.
inline Arrange All(std::initializer_list<Arrange> steps) {
    return [steps = std::vector<Arrange>(steps)](QWidget* p) {
        for (const Arrange& step : steps)
            step(p);
    };
}

/// Every button, edit, list and slider of the page has an accessible description, unique on the
/// page, and an object name, unique too; fields also an accessible name. Tests and assistive tools
/// find controls by these, so a repeat would make one unreachable.
inline void ExpectEveryControlDescribedOnce(QWidget* page) {
    QSet<QString> names, descriptions;
    for (QWidget* w : page->findChildren<QWidget*>()) {
        const bool field =
            qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractSlider*>(w);
        if (!field && !qobject_cast<QAbstractButton*>(w))
            continue;
        const QString d = w->accessibleDescription();
        ASSERT_FALSE(d.isEmpty()) << w->metaObject()->className();
        EXPECT_FALSE(names.contains(w->objectName())) << w->objectName().toStdString();
        EXPECT_FALSE(descriptions.contains(d)) << d.toStdString();
        if (field) {
            EXPECT_FALSE(w->accessibleName().isEmpty()) << d.toStdString();
        }
        names.insert(w->objectName());
        descriptions.insert(d);
    }
}

} // namespace PageArrange
