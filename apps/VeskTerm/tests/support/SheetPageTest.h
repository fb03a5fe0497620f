#pragma once

#include "Accessibility.h"
#include "PageTestSupport.h"

#include "catalogue/PageKind.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QSet>
#include <QTabWidget>

#include <algorithm>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

/// What a table row does before its click: edits typed, check boxes set, editable lists typed
/// into, list entries picked, in that order.
struct Input {
    using Texts = std::vector<std::pair<const char*, QString>>;
    using Ticks = std::vector<std::pair<const char*, bool>>;
    Input() = default;
    Input(Texts typed, Ticks ticked = {}, Texts listed = {}, Texts chosen = {})
        : typed(std::move(typed)), ticked(std::move(ticked)), listed(std::move(listed)),
          chosen(std::move(chosen)) {}
    Texts typed;
    Ticks ticked;
    Texts listed;
    Texts chosen;
};

/// A page's factory and the kind the sheet shows it as.
struct PageUnderTest {
    const Page* make;
    PageKind kind;
};

/// One click on a page after some input, with every message it must send (each with CR) and every
/// message box it must show.
struct ClickCase {
    const char* name;
    PageUnderTest page;
    const char* product;
    Input input;
    const char* button;
    QList<QByteArray> sent;
    QStringList prompts;
    QList<Prompter::Answer> answers; ///< what the message boxes are answered, in order (default: OK)
};

inline ClickCase On(PageUnderTest page, const char* product, const char* name, Input input,
                    const char* button, QList<QByteArray> sent, QStringList prompts = {}) {
    return {name, page, product, std::move(input), button, std::move(sent), std::move(prompts), {}};
}

/// The same row with its message boxes answered as given.
inline ClickCase Answering(ClickCase c, QList<Prompter::Answer> answers) {
    c.answers = std::move(answers);
    return c;
}

inline void PrintTo(const ClickCase& c, std::ostream* os) {
    *os << c.name;
}

inline std::string CaseName(const ::testing::TestParamInfo<ClickCase>& info) {
    return info.param.name;
}

/// One page shown as the sheet shows it, under its kind's caption (so outside a group its
/// controls are described "Caption/Label"), sending into a recording target.
class SheetPageTest : public ::testing::Test {
protected:
    CProductPage& Show(const Page& make, PageKind kind, const char* product) {
        page = make(target);
        page->SetCaption(QString::fromLatin1(CaptionOf(kind)));
        page->SetProduct(ProductNamed(product));
        page->Activate();
        page->resize(900, 600);
        page->show();
        return *page;
    }
    CProductPage& Show(PageUnderTest kind, const char* product) {
        return Show(*kind.make, kind.kind, product);
    }
    /// What the sheet does when the product changes and the page is shown again.
    void ReAdd(const char* product) {
        page->Removed();
        page->SetProduct(ProductNamed(product));
        page->Activate();
    }
    /// Shows the row's page, gives the input, clicks, and compares what was sent and shown.
    void Run(const ClickCase& c);

    RecordingCommandTarget target;
    std::unique_ptr<CProductPage> page;
};

/// The page follows the one accessibility rule and has buttons to press.
inline void ExpectAccessible(CProductPage& page) {
    Accessibility::ExpectAccessible(page);
    EXPECT_FALSE(page.findChildren<QAbstractButton*>().isEmpty());
}

inline void SheetPageTest::Run(const ClickCase& c) {
    CProductPage& p = Show(c.page, c.product);
    for (const auto& [description, text] : c.input.typed) {
        // The keyboard simulation types ASCII only: other text is pasted whole.
        const bool ascii =
            std::all_of(text.begin(), text.end(), [](QChar ch) { return ch.unicode() < 0x80; });
        if (ascii)
            Type(&p, description, text);
        else if (auto* edit = Described<QLineEdit>(&p, description))
            edit->setText(text);
    }
    for (const auto& [description, ticked] : c.input.ticked)
        SetTicked(&p, description, ticked);
    for (const auto& [description, text] : c.input.listed)
        TypeInto(Described<QComboBox>(&p, description), text);
    for (const auto& [description, entry] : c.input.chosen)
        Choose(Described<QComboBox>(&p, description), entry);
    target.prompter.Script(c.answers);
    Click(&p, c.button);
    QList<Sent> expected;
    for (const QByteArray& message : c.sent)
        expected.append({message, true, {}});
    EXPECT_EQ(target.sent, expected);
    EXPECT_EQ(target.prompter.Texts(), c.prompts);
}
