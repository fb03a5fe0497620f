#pragma once

// One row type for every page table: a page shown as the sheet shows it, some fields set the way a
// user sets them, one action on one control, and everything that must reach SendCommand (nothing at
// all, checked over a quiet moment, when the row lists nothing) and every message box shown.

#include "PageTestSupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QSize>

#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

/// One thing a user does to one control, named by its description "Group/Label".
struct Step {
    enum Kind {
        Choose,   ///< pick an entry that must be in the list
        Type,     ///< type into a field, replacing what it holds
        Paste,    ///< put text in a field whole (text the keyboard simulation cannot type)
        Tick,     ///< tick a check box
        Clear,    ///< clear a check box
        TypeInto, ///< type into an editable list
        Click,    ///< click a button (a toggle: once)
        Do        ///< anything else a user does (a slider moved); `custom` does it
    };
    Kind kind;
    QString control = {}; ///< accessible description
    QString value = {};
    std::function<void(QWidget*)> custom = {};
};

inline Step Pressing(const QString& button) {
    return {Step::Click, button};
}
inline Step Doing(std::function<void(QWidget*)> custom) {
    return {Step::Do, {}, {}, std::move(custom)};
}

inline void Apply(QWidget* root, const Step& step) {
    switch (step.kind) {
    case Step::Choose: Choose(root, step.control, step.value); break;
    case Step::Type: Type(root, step.control, step.value); break;
    case Step::Paste:
        if (auto* edit = Described<QLineEdit>(root, step.control))
            edit->setText(step.value);
        break;
    case Step::Tick:
    case Step::Clear: SetTicked(root, step.control, step.kind == Step::Tick); break;
    case Step::TypeInto: TypeInto(root, step.control, step.value); break;
    case Step::Click: Click(root, step.control); break;
    case Step::Do: step.custom(root); break;
    }
}

inline void Apply(QWidget* root, const std::vector<Step>& steps) {
    for (const Step& step : steps)
        Apply(root, step);
}

/// Messages sent with the carriage return, in order.
inline QList<Sent> WithCr(const QList<QByteArray>& messages) {
    QList<Sent> sent;
    for (const QByteArray& message : messages)
        sent.append({message, true, {}});
    return sent;
}

/// One message sent as it stands, without the carriage return (empty: nothing sent).
inline QList<Sent> Bare(const QByteArray& message) {
    return message.isEmpty() ? QList<Sent>{} : QList<Sent>{{message, false, {}}};
}

struct PageCase {
    std::string name;
    Page make;
    const char* product;
    std::vector<Step> first;                     ///< the fields set before the action
    Step action;                                 ///< what is done to the control under test
    QList<Sent> sent;                            ///< every message, in order; empty: nothing may be sent
    QStringList prompts = {};                    ///< every message box, in order
    QList<Prompter::Answer> answers = {};        ///< what the boxes are answered (default: OK)
    QString caption = QStringLiteral("Control"); ///< the tab the page stands on
    bool firstSendNothing = true;                ///< setting the fields first sends nothing
    QString keeps = {}; ///< a field the action refuses: it keeps its text and the focus
};

inline void PrintTo(const PageCase& c, std::ostream* os) {
    *os << c.name;
}

inline std::string CaseName(const ::testing::TestParamInfo<PageCase>& info) {
    return info.param.name;
}

/// The text field described "Group/Label", or the field of the editable list so described.
inline QLineEdit* FieldDescribed(QWidget* root, const QString& description) {
    for (QWidget* widget : root->findChildren<QWidget*>()) {
        if (widget->accessibleDescription() != description)
            continue;
        if (auto* edit = qobject_cast<QLineEdit*>(widget))
            return edit;
        if (auto* list = qobject_cast<QComboBox*>(widget))
            return list->lineEdit();
    }
    ADD_FAILURE() << "no field described " << description.toStdString();
    return nullptr;
}

/// How long a row that expects nothing waits for a late message.
inline constexpr int kQuietMs = 100;

/// Shows the row's page as the sheet does (caption, product, first activation, shown), sets its
/// fields, does its action and compares what was sent and shown. The page stays for further checks.
inline void RunPageCase(const PageCase& c, RecordingCommandTarget& target,
                        std::unique_ptr<CProductPage>& page, QSize size = {900, 600}) {
    page = c.make(target);
    page->SetCaption(c.caption);
    page->SetProduct(ProductNamed(c.product));
    target.UseProtocolOf(ProductNamed(c.product));
    page->Activate();
    page->resize(size);
    page->show();
    Apply(page.get(), c.first);
    if (c.firstSendNothing) {
        ASSERT_EQ(target.sent, QList<Sent>{}) << "setting the fields sends nothing";
    }
    QLineEdit* kept = nullptr;
    if (!c.keeps.isEmpty()) {
        kept = FieldDescribed(page.get(), c.keeps);
        ASSERT_NE(kept, nullptr);
    }
    const QString keptText = kept ? kept->text() : QString();
    target.prompter.Script(c.answers);
    Apply(page.get(), c.action);
    if (c.sent.isEmpty())
        QTest::qWait(kQuietMs);
    EXPECT_EQ(target.sent, c.sent);
    EXPECT_EQ(target.prompter.Texts(), c.prompts);
    if (kept) {
        EXPECT_EQ(kept->text(), keptText) << "the refused field keeps what it held";
        EXPECT_TRUE(kept->hasFocus() || QApplication::focusWidget() == nullptr) << "and the focus";
    }
}

/// A parameterised test over PageCase rows.
class PageCaseTest : public ::testing::TestWithParam<PageCase> {
protected:
    explicit PageCaseTest(QSize size = {900, 600}) : m_size(size) {}
    void Run() { RunPageCase(GetParam(), target, page, m_size); }
    RecordingCommandTarget target;
    std::unique_ptr<CProductPage> page;

private:
    QSize m_size;
};
