#pragma once

#include "Accessibility.h"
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

/// Small steps of a page test: what the user does before pressing a button. Choosing a list entry
/// is Choose in PageTestSupport.h, shared by every page test.
namespace PageArrange {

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

/// The one accessibility rule, with no description shared between a field and a button: on these
/// pages a description names one control only.
inline void ExpectEveryControlDescribedOnce(CProductPage* page) {
    ASSERT_NE(page, nullptr);
    EXPECT_GT(Accessibility::ExpectAccessible(*page, Accessibility::Sharing::None), 0);
}

} // namespace PageArrange
