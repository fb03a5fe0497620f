#pragma once

#include "sheet/ProductPage.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QSet>
#include <QString>
#include <QWidget>

#include <gtest/gtest.h>

/// The one accessibility rule for product pages: what a screen reader or an automation tool needs
/// to find and announce each control of the page in front.
namespace Accessibility {

/// Whether a field may carry the description of the button beside it. Channel pages label a field
/// by the button it feeds; on every other page a description names one control only.
enum class Sharing { FieldWithItsButton, None };

/// A control the page made, not a part of another widget (a list's scroll bar or line edit, a
/// spin box's editor).
inline bool IsPageControl(QWidget* w) {
    for (QWidget* parent = w->parentWidget(); parent; parent = parent->parentWidget()) {
        if (qobject_cast<CProductPage*>(parent))
            return true;
        if (qobject_cast<QAbstractScrollArea*>(parent) || qobject_cast<QLineEdit*>(parent) ||
            qobject_cast<QComboBox*>(parent) || qobject_cast<QAbstractSpinBox*>(parent))
            return false;
    }
    return false;
}

/// Checks every button, edit, list, slider and item view of the page: each is described
/// "Group/Label", where Group is the title of one of the page's group boxes or the page's caption;
/// no two controls of a kind (no two at all with Sharing::None) share a description; object names
/// are unique; a button's description ends with its label; fields are named. Returns how many
/// controls it checked, so that a caller can tell an empty page from a described one.
inline int ExpectAccessible(CProductPage& page, Sharing sharing = Sharing::FieldWithItsButton) {
    QSet<QString> groups = {page.Caption()};
    for (QGroupBox* group : page.findChildren<QGroupBox*>())
        groups.insert(group->title());
    QSet<QString> names, descriptions;
    int checked = 0;
    for (QWidget* w : page.findChildren<QWidget*>()) {
        auto* button = qobject_cast<QAbstractButton*>(w);
        const bool field = qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w) ||
                           qobject_cast<QAbstractSlider*>(w) || qobject_cast<QAbstractItemView*>(w) ||
                           qobject_cast<QAbstractSpinBox*>(w);
        // Hidden ones too: another model or a later state shows them.
        if ((!button && !field) || !IsPageControl(w))
            continue;
        ++checked;
        const QString d = w->accessibleDescription();
        const std::string where = page.Caption().toStdString() + ": '" + d.toStdString() + "' of " +
                                  w->metaObject()->className() + " " + w->objectName().toStdString();
        // A group title may itself hold a slash ("Timecode SMPTE/EBU", "Name/Script").
        bool known = false;
        for (const QString& group : groups)
            known = known || (d.startsWith(group + QLatin1Char('/')) && d.size() > group.size() + 1);
        EXPECT_TRUE(known) << where;
        const QString key = sharing == Sharing::None
                                ? d
                                : (button ? QStringLiteral("button:") : QStringLiteral("field:")) + d;
        EXPECT_FALSE(descriptions.contains(key)) << "twice: " << where;
        descriptions.insert(key);
        EXPECT_FALSE(w->objectName().isEmpty()) << where;
        EXPECT_FALSE(names.contains(w->objectName())) << "name twice: " << where;
        names.insert(w->objectName());
        if (button) {
            const QString label = QString(button->text()).remove(QLatin1Char('&'));
            EXPECT_TRUE(label.isEmpty() || d.endsWith(label))
                << "a button is described by its label: " << where;
        } else {
            EXPECT_FALSE(w->accessibleName().isEmpty()) << where;
        }
    }
    return checked;
}

} // namespace Accessibility
