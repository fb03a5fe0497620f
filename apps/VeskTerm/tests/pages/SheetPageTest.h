#pragma once

#include "PageTestSupport.h"

#include "catalogue/PageTable.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QSet>

/// One page shown as the sheet shows it, under its own class's caption (so outside a group its
/// controls are described "Caption/Label"), sending into a recording target.
class SheetPageTest : public ::testing::Test {
protected:
    CProductPage& Show(const Page& make, const char* className, const char* product) {
        page = make(target);
        page->SetCaption(QString::fromLatin1(CaptionOfPageClass(className)));
        page->SetProduct(ProductNamed(product));
        page->Activate();
        page->resize(900, 600);
        page->show();
        return *page;
    }
    /// What the sheet does when the product changes and the page is shown again.
    void ReAdd(const char* product) {
        page->Removed();
        page->SetProduct(ProductNamed(product));
        page->Activate();
    }
    RecordingCommandTarget target;
    std::unique_ptr<CProductPage> page;
};

/// Picks an entry of a list as a user would: with the arrow keys, up to its first entry and down.
inline void Choose(QComboBox* list, const QString& text) {
    ASSERT_NE(list, nullptr);
    const int index = list->findText(text, Qt::MatchExactly);
    ASSERT_GE(index, 0) << text.toStdString();
    list->setFocus();
    for (int i = 0; i < list->count(); ++i)
        QTest::keyClick(list, Qt::Key_Up);
    for (int i = 0; i < index; ++i)
        QTest::keyClick(list, Qt::Key_Down);
    ASSERT_EQ(list->currentIndex(), index);
}

/// Types into an editable list, replacing what it shows.
inline void TypeInto(QComboBox* list, const QString& text) {
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(list->isEditable());
    list->lineEdit()->selectAll();
    QTest::keyClick(list->lineEdit(), Qt::Key_Delete);
    QTest::keyClicks(list->lineEdit(), text);
}

/// Clicks a check box until it shows the wanted state.
inline void SetTicked(QWidget* root, const QString& description, bool ticked) {
    auto* box = Described<QCheckBox>(root, description);
    ASSERT_NE(box, nullptr);
    if (box->isChecked() != ticked)
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
    ASSERT_EQ(box->isChecked(), ticked) << description.toStdString();
}

/// What a screen reader or an automation tool needs of a page: every shown control described
/// "Group/Label" with a group box of that title (or the caption), unique among controls of its
/// kind; fields and lists named.
inline void ExpectAccessible(CProductPage& page) {
    QSet<QString> groups = {page.Caption()};
    for (QGroupBox* group : page.findChildren<QGroupBox*>())
        groups.insert(group->title());
    QSet<QString> buttons, fields;
    for (QWidget* widget : page.findChildren<QWidget*>()) {
        const bool button = qobject_cast<QAbstractButton*>(widget) != nullptr;
        const bool field =
            (qobject_cast<QLineEdit*>(widget) && !qobject_cast<QComboBox*>(widget->parent())) ||
            qobject_cast<QComboBox*>(widget);
        if ((!button && !field) || !widget->isVisibleTo(&page))
            continue;
        const QString description = widget->accessibleDescription();
        // A group title may itself hold a slash ("Timecode SMPTE/EBU", "Name/Script").
        bool known = false;
        for (const QString& group : groups)
            known = known || (description.startsWith(group + QLatin1Char('/')) &&
                              description.size() > group.size() + 1);
        EXPECT_TRUE(known) << "'" << description.toStdString() << "' of "
                           << widget->objectName().toStdString();
        QSet<QString>& seen = button ? buttons : fields;
        EXPECT_FALSE(seen.contains(description)) << "twice: " << description.toStdString();
        seen.insert(description);
        if (field) {
            EXPECT_FALSE(widget->accessibleName().isEmpty()) << description.toStdString();
        }
    }
    EXPECT_FALSE(buttons.isEmpty());
}
