#pragma once

#include "Accessibility.h"
#include "PageCase.h"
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

/// What a row made by On() does before its click: edits typed, check boxes set, editable lists
/// typed into, list entries picked, in that order.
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

/// A row of a page shown under its kind's caption: the input given, then a click on one button,
/// with every message it must send (each with CR) and every message box it must show.
inline PageCase On(PageUnderTest page, const char* product, const char* name, Input input, const char* button,
                   QList<QByteArray> sent, QStringList prompts = {}) {
    std::vector<Step> first;
    for (const auto& [description, text] : input.typed) {
        // The keyboard simulation types ASCII only: other text is pasted whole.
        const bool ascii =
            std::all_of(text.begin(), text.end(), [](QChar ch) { return ch.unicode() < 0x80; });
        first.push_back({ascii ? Step::Type : Step::Paste, description, text});
    }
    for (const auto& [description, ticked] : input.ticked)
        first.push_back({ticked ? Step::Tick : Step::Clear, description});
    for (const auto& [description, text] : input.listed)
        first.push_back({Step::TypeInto, description, text});
    for (const auto& [description, entry] : input.chosen)
        first.push_back({Step::Choose, description, entry});
    PageCase c{name,         *page.make,        product, std::move(first), Pressing(button),
               WithCr(sent), std::move(prompts)};
    c.caption = QString::fromLatin1(CaptionOf(page.kind));
    return c;
}

/// The same row with its message boxes answered as given.
inline PageCase Answering(PageCase c, QList<Prompter::Answer> answers) {
    c.answers = std::move(answers);
    return c;
}

/// One page shown as the sheet shows it, under its kind's caption (so outside a group its
/// controls are described "Caption/Label"), sending into a recording target.
class SheetPageTest : public ::testing::Test {
protected:
    CProductPage& Show(const Page& make, PageKind kind, const char* product) {
        page = make(target);
        page->SetCaption(QString::fromLatin1(CaptionOf(kind)));
        page->SetProduct(ProductNamed(product));
        target.UseProtocolOf(ProductNamed(product));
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
        target.UseProtocolOf(ProductNamed(product));
        page->Activate();
    }
    /// Shows the row's page, gives the input, clicks, and compares what was sent and shown.
    void Run(const PageCase& c) { RunPageCase(c, target, page); }

    RecordingCommandTarget target;
    std::unique_ptr<CProductPage> page;
};

/// The page follows the one accessibility rule and has buttons to press.
inline void ExpectAccessible(CProductPage& page) {
    Accessibility::ExpectAccessible(page);
    EXPECT_FALSE(page.findChildren<QAbstractButton*>().isEmpty());
}
