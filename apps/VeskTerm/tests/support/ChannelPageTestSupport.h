#pragma once

// Table-driven presses for the four-channel player's and the graphic station's pages: a row sets
// some controls the way a user does, presses one button, and lists what must reach SendCommand
// (each with the carriage return) and which messages the user must have been shown.

#include "Accessibility.h"
#include "PageTestSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QSet>

#include <ostream>
#include <vector>

struct Step {
    enum Kind {
        Choose,
        Type,
        Paste, ///< text the keyboard simulation cannot type (beyond ASCII)
        Tick,
        Clear,
        TypeInList
    };
    Kind kind;
    const char* control; ///< accessible description
    QString value = {};
};

inline void Apply(QWidget* root, const std::vector<Step>& steps) {
    for (const Step& step : steps) {
        switch (step.kind) {
        case Step::Choose: ::Choose(root, step.control, step.value); break;
        case Step::Type: Type(root, step.control, step.value); break;
        case Step::Paste:
            if (auto* edit = Described<QLineEdit>(root, step.control))
                edit->setText(step.value);
            break;
        case Step::Tick:
        case Step::Clear: SetTicked(root, step.control, step.kind == Step::Tick); break;
        case Step::TypeInList: TypeInto(root, step.control, step.value); break;
        }
    }
}

struct PressCase {
    const char* name;
    Page make;
    const char* product;
    std::vector<Step> steps;
    const char* button;       ///< accessible description
    QList<QByteArray> sent;   ///< each sent with the carriage return; empty: nothing sent
    QStringList prompts = {}; ///< what the user was shown, in order
};
inline void PrintTo(const PressCase& c, std::ostream* os) {
    *os << c.name;
}

/// Rows of one page shown for one product: Rows(name, steps, button, sent[, prompts]).
inline auto RowsOf(Page make, const char* product) {
    return [make = std::move(make), product](const char* name, std::vector<Step> steps, const char* button,
                                             QList<QByteArray> sent, QStringList prompts = {}) {
        return PressCase{name, make, product, std::move(steps), button, std::move(sent), std::move(prompts)};
    };
}

/// Shows the row's page, applies its steps, presses its button, and checks what went out.
class PressTest : public ShownPageTest, public ::testing::WithParamInterface<PressCase> {
protected:
    PressTest() : ShownPageTest({900, 600}) {}
    void Run() {
        const PressCase& c = GetParam();
        CProductPage& p = Show(c.make, c.product);
        Apply(&p, c.steps);
        ASSERT_TRUE(target.sent.isEmpty()) << "setting the controls sends nothing";
        Click(&p, c.button);
        QList<Sent> expected;
        for (const QByteArray& message : c.sent)
            expected.append({message, true, {}});
        EXPECT_EQ(target.sent, expected);
        EXPECT_EQ(target.prompter.Texts(), c.prompts);
    }
};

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
