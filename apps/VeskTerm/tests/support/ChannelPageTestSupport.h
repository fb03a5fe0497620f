#pragma once

// Table-driven presses for the four-channel player's and the graphic station's pages: a row sets
// some controls the way a user does, presses one button, and lists what must reach SendCommand
// (each with the carriage return) and which messages the user must have been shown.

#include "Accessibility.h"
#include "PageCase.h"
#include "PageTestSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QSet>

#include <ostream>
#include <vector>

/// Rows of one page shown for one product: Rows(name, steps, button, sent[, prompts]), each message
/// sent with the carriage return.
inline auto RowsOf(Page make, const char* product) {
    return [make = std::move(make), product](const char* name, std::vector<Step> steps, const char* button,
                                             QList<QByteArray> sent, QStringList prompts = {}) {
        return PageCase{
            name, make, product, std::move(steps), Pressing(button), WithCr(sent), std::move(prompts)};
    };
}

/// Shows the row's page, applies its steps, presses its button, and checks what went out.
class PressTest : public PageCaseTest {};

/// The titles of a page's group boxes, in the order they were made.
inline QStringList GroupTitles(QWidget* page) {
    QStringList titles;
    for (QGroupBox* group : page->findChildren<QGroupBox*>())
        titles << group->title();
    return titles;
}

/// A page with the titles of its group boxes, in order.
struct PageGroups {
    const char* name;
    Page make;
    const char* product;
    QStringList groups;
};
inline void PrintTo(const PageGroups& c, std::ostream* os) {
    *os << c.name;
}

/// The one accessibility rule: a field and the button it stands beside may share a description
/// (the field takes the button's label).
inline void ExpectEachControlDescribedOnce(CProductPage* page) {
    ASSERT_NE(page, nullptr);
    EXPECT_GT(Accessibility::ExpectAccessible(*page), 5);
}
