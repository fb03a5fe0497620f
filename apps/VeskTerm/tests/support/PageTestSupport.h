#pragma once

#include "catalogue/ProductInfo.h"
#include "sheet/ProductPage.h"
#include "support/RecordingCommandTarget.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTabWidget>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

/// The whole catalogue, built once for the page tests.
inline const std::vector<std::unique_ptr<ProductInfo>>& TestCatalogue() {
    static const auto products = BuildCatalogue();
    return products;
}

inline ProductInfo* ProductNamed(const char* name) {
    for (const auto& product : TestCatalogue())
        if (product->displayName == QLatin1String(name))
            return product.get();
    ADD_FAILURE() << "no product " << name;
    return nullptr;
}

/// The widget of a window whose accessible description is "Group/Label".
template <class T> T* Described(QWidget* root, const QString& description) {
    for (T* widget : root->findChildren<T*>())
        if (widget->accessibleDescription() == description)
            return widget;
    ADD_FAILURE() << "no control described " << description.toStdString();
    return nullptr;
}

/// Picks an entry of a drop-down list with the keyboard, as a user would without the mouse. The
/// entry must be there: a missing one fails, it is never typed in instead.
inline void Choose(QComboBox* list, const QString& entry) {
    ASSERT_NE(list, nullptr);
    const int index = list->findText(entry, Qt::MatchExactly);
    ASSERT_GE(index, 0) << "no entry " << entry.toStdString();
    list->setFocus();
    // Home would move an editable list's cursor, not its choice.
    if (list->isEditable())
        for (int i = 0; i < list->count(); ++i)
            QTest::keyClick(list, Qt::Key_Up);
    else
        QTest::keyClick(list, Qt::Key_Home);
    for (int i = 0; i < index; ++i)
        QTest::keyClick(list, Qt::Key_Down);
    ASSERT_EQ(list->currentIndex(), index) << entry.toStdString();
}

/// The same for the list described "Group/Label".
inline void Choose(QWidget* root, const QString& description, const QString& entry) {
    Choose(Described<QComboBox>(root, description), entry);
}

inline void Click(QWidget* root, const QString& description) {
    if (auto* button = Described<QAbstractButton>(root, description))
        QTest::mouseClick(button, Qt::LeftButton);
}

/// The entries of a drop-down list, in order.
inline QStringList Entries(QComboBox* list) {
    QStringList entries;
    for (int i = 0; i < list->count(); ++i)
        entries << list->itemText(i);
    return entries;
}

/// The captions of the sheet's tabs, in order.
inline QStringList TabCaptions(const QTabWidget& sheet) {
    QStringList captions;
    for (int i = 0; i < sheet.count(); ++i)
        captions << sheet.tabText(i);
    return captions;
}

/// Clicks a check box (on its indicator: a click on the empty rest of a wide box does nothing) until
/// it shows the wanted state.
inline void SetTicked(QWidget* root, const QString& description, bool ticked) {
    auto* box = Described<QCheckBox>(root, description);
    ASSERT_NE(box, nullptr);
    if (box->isChecked() != ticked)
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
    ASSERT_EQ(box->isChecked(), ticked) << description.toStdString();
}

/// Types text as key presses; a character without a key of its own (e.g. "€") comes as the text of
/// a key event, as an input method delivers it.
inline void TypeKeys(QWidget* widget, const QString& text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.unicode() < 0x80) {
            QTest::keyClick(widget, c.toLatin1());
            continue;
        }
        const qsizetype units = c.isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, text.mid(i, units), Qt::NoModifier);
        i += units - 1;
    }
}

/// Types into an editable list, replacing what it shows. Only a list that takes typed text may be
/// typed into; choosing an entry is Choose, which never types.
inline void TypeInto(QComboBox* list, const QString& text) {
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(list->isEditable()) << list->accessibleDescription().toStdString() << " takes no typed text";
    list->setFocus();
    list->lineEdit()->selectAll();
    QTest::keyClick(list->lineEdit(), Qt::Key_Delete);
    TypeKeys(list->lineEdit(), text);
}

/// The same for the list described "Group/Label".
inline void TypeInto(QWidget* root, const QString& description, const QString& text) {
    TypeInto(Described<QComboBox>(root, description), text);
}

inline void Type(QWidget* root, const QString& description, const QString& text) {
    if (auto* edit = Described<QLineEdit>(root, description)) {
        edit->clear();
        TypeKeys(edit, text);
    }
}

using Sent = RecordingCommandTarget::Sent;

/// Presses and releases the mouse on a slider's handle: a release that does not move it.
/// Where the slider's handle is drawn.
inline QPoint HandleCentre(QSlider* slider) {
    QStyleOptionSlider opt;
    opt.initFrom(slider);
    opt.orientation = slider->orientation();
    opt.minimum = slider->minimum();
    opt.maximum = slider->maximum();
    opt.sliderPosition = slider->sliderPosition();
    opt.sliderValue = slider->value();
    opt.upsideDown = slider->orientation() == Qt::Horizontal ? slider->invertedAppearance()
                                                             : !slider->invertedAppearance();
    opt.subControls = QStyle::SC_SliderGroove | QStyle::SC_SliderHandle;
    return slider->style()->subControlRect(QStyle::CC_Slider, &opt, QStyle::SC_SliderHandle, slider).center();
}

inline void PressAndReleaseHandle(QSlider* slider) {
    QTest::mouseClick(slider, Qt::LeftButton, {}, HandleCentre(slider));
}

/// Makes a fresh page object for a table row.
using Page = std::function<std::unique_ptr<CProductPage>(CommandTarget&)>;
template <class T> Page Make() {
    return [](CommandTarget& t) { return std::make_unique<T>(t); };
}

/// One page as the sheet shows it (caption, product, first activation, visible), sending into a
/// recording target.
class ShownPageTest : public ::testing::Test {
protected:
    explicit ShownPageTest(QSize size = {800, 500}) : m_size(size) {}
    CProductPage& Show(const Page& make, const char* product) {
        page = make(target);
        page->SetCaption("Control");
        page->SetProduct(ProductNamed(product));
        target.UseProtocolOf(ProductNamed(product));
        page->Activate();
        page->resize(m_size);
        page->show();
        return *page;
    }
    RecordingCommandTarget target;
    std::unique_ptr<CProductPage> page;

private:
    QSize m_size;
};
