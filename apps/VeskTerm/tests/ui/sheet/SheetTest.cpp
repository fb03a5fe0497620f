/*
 * Checks how the property sheet fills its tabs from a product's list of page kinds, and how it
 * guards the way out of a tab. Tests of the sheet's behaviour hand it a factory list of fake
 * pages, so a typed value can be followed from the field into the page's member and on to the
 * recorded command. The last two tests leave the fakes aside: one reads the catalogue data alone,
 * the other walks each product through the pages of the default factories.
 */
#include "support/PageTestSupport.h"

#include "catalogue/PageKind.h"
#include "sheet/PageBuilder.h"
#include "sheet/ProductPage.h"
#include "sheet/ProductPropertySheet.h"

#include <QTabBar>

#include <span>

namespace {

/// A page with one ranged field and one button that sends it, standing in for any page kind.
class FakePage : public CProductPage {
public:
    using CProductPage::CProductPage;
    int value = 5;
    // Counts the runs of the init step, so that a test can tell a page shown again from one
    // initialised again.
    int inits = 0;

protected:
    // The controls are found by group and label without the colon, as "Values/Value" and
    // "Values/Send". The button's command is put together at the click from the member, not from
    // the field's text, so a typed 7 goes out as "7VA" only once it has been read back into value.
    void Build(CPageBuilder& b) override {
        b.Group(QStringLiteral("Values"));
        b.IntEdit(QStringLiteral("Value:"), value, IntegerField::Range{0, 10});
        b.Button(QStringLiteral("Send"), [this] { return PageCommand(QByteArray::number(value) + "VA"); });
    }
    void OnInitPage() override { ++inits; }
};

// Registers the same fake class for each kind given. A kind left out has no factory, which is how
// a test trims a product's tabs.
PageFactoryList FakeFactories(std::initializer_list<PageKind> kinds) {
    PageFactoryList list;
    for (PageKind kind : kinds)
        list.Add<FakePage>(kind);
    return list;
}

// The target is made anew for each test, so its sent commands and prompts start empty.
class SheetTest : public ::testing::Test {
protected:
    RecordingCommandTarget target;
};

} // namespace

TEST_F(SheetTest, ProductChangeLeavesOnlyTheNewProductsPagesWithGeneralActive) {
    CProductPropertySheet sheet(
        target, FakeFactories({PageKind::General, PageKind::Custom, PageKind::Network, PageKind::DateTime,
                               PageKind::SmtpHttp, PageKind::OverseerControl, PageKind::OverseerControl2,
                               PageKind::OverseerRedundant, PageKind::OverseerNameScript}));
    sheet.SetProduct(ProductNamed("Overseer"));
    EXPECT_EQ(TabCaptions(sheet), QStringList({"General", "Control", "Control2", "Redundant", "Name/Script",
                                               "Date/Time", "Network", "SMTP/HTTP", "Custom"}));
    // Moves off General first, so that index 0 after the product change shows a real reset; tab 5
    // does not exist among the two tabs of the next product.
    sheet.setCurrentIndex(5);
    sheet.SetProduct(ProductNamed("Custom"));
    EXPECT_EQ(TabCaptions(sheet), QStringList({"General", "Custom"}));
    EXPECT_EQ(sheet.currentIndex(), 0);
    EXPECT_EQ(sheet.CurrentPage(), sheet.Page(PageKind::General));
}

TEST_F(SheetTest, PagesThatDoNotExistYetAreSkipped) {
    CProductPropertySheet sheet(target, FakeFactories({PageKind::General, PageKind::Custom}));
    sheet.SetProduct(ProductNamed("Overseer"));
    EXPECT_EQ(TabCaptions(sheet), QStringList({"General", "Custom"}));
    EXPECT_EQ(sheet.Page(PageKind::OverseerControl), nullptr);
}

TEST_F(SheetTest, NullProductLeavesTheSheetAsItWas) {
    CProductPropertySheet sheet(target,
                                FakeFactories({PageKind::General, PageKind::Custom, PageKind::Notes}));
    sheet.SetProduct(ProductNamed("Marshal"));
    sheet.SetProduct(nullptr);
    EXPECT_EQ(TabCaptions(sheet), QStringList({"General", "Notes", "Custom"}));
}

TEST_F(SheetTest, VignetteShowsTheGiguePageObjectWithItsTypedValues) {
    CProductPropertySheet sheet(target,
                                FakeFactories({PageKind::General, PageKind::Custom, PageKind::GigueControl}));
    sheet.show();
    sheet.SetProduct(ProductNamed("Gigue"));
    sheet.setCurrentIndex(1);
    auto* gigue = static_cast<FakePage*>(sheet.Page(PageKind::GigueControl));
    ASSERT_EQ(sheet.CurrentPage(), gigue);
    Type(gigue, "Values/Value", "7");

    sheet.SetProduct(ProductNamed("Vignette"));
    ASSERT_EQ(sheet.widget(1), gigue);
    sheet.setCurrentIndex(1);
    EXPECT_EQ(Described<QLineEdit>(gigue, "Values/Value")->text(), "7");
    // One run came from opening the tab for the first product, the second from opening it for the
    // next.
    EXPECT_EQ(gigue->inits, 2) << "the init step runs again after the page was added anew";
    Click(gigue, "Values/Send");
    EXPECT_EQ(target.sent, QList<Sent>({{"7VA", true, {}}}));
}

TEST_F(SheetTest, LeavingATabWithAnOutOfRangeFieldIsRefused) {
    CProductPropertySheet sheet(target, FakeFactories({PageKind::General, PageKind::Custom,
                                                       PageKind::PavaneControl, PageKind::Network}));
    sheet.show();
    sheet.SetProduct(ProductNamed("Pavane"));
    sheet.setCurrentIndex(1);
    CProductPage* control = sheet.CurrentPage();
    // 11 is one above the field's upper limit, so the page cannot be left until the value is
    // mended.
    Type(control, "Values/Value", "11");

    // By mouse on the tab bar, and by any other way of changing the current tab.
    QTabBar* bar = sheet.tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(2).center());
    EXPECT_EQ(sheet.currentIndex(), 1);
    // Index 3 is the last tab, reached without the mouse; the refusal must hold here too.
    sheet.setCurrentIndex(3);
    EXPECT_EQ(sheet.currentIndex(), 1);
    EXPECT_EQ(sheet.CurrentPage(), control);
    // One prompt for each refused attempt, hence the same text twice.
    EXPECT_EQ(target.prompter.Texts(), QStringList({"Please enter an integer between 0 and 10.",
                                                    "Please enter an integer between 0 and 10."}));

    // Text that is no number gets a different message from a number out of range, and the
    // read-back reports the failure to its caller.
    Type(control, "Values/Value", "x");
    EXPECT_FALSE(sheet.ReadBackCurrentPage());
    EXPECT_EQ(target.prompter.Texts().last(), "Please enter an integer.");

    // 10 is the limit itself and is accepted; leaving the tab then stores it in the member, which
    // started at 5.
    Type(control, "Values/Value", "10");
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(2).center());
    EXPECT_EQ(sheet.currentIndex(), 2);
    EXPECT_EQ(static_cast<FakePage*>(control)->value, 10);
}

// The page stands alone here, without a sheet, so the refusal comes from the button's own
// read-back of the field.
TEST_F(SheetTest, ARefusedFieldSendsNothing) {
    FakePage page(target);
    page.SetCaption("Control");
    page.Activate();
    Type(&page, "Values/Value", "-1");
    Click(&page, "Values/Send");
    EXPECT_TRUE(target.sent.isEmpty());
    EXPECT_EQ(target.prompter.Texts(), QStringList({"Please enter an integer between 0 and 10."}));
}

TEST_F(SheetTest, EveryProductsTabListIsCompleteInData) {
    for (const auto& product : BuildCatalogue()) {
        const std::span<const PageKind> pages = PagesOf(*product);
        // Stops before front() and back(), which must not be called on an empty span.
        ASSERT_GE(pages.size(), 2u) << product->productId;
        EXPECT_EQ(pages.front(), PageKind::General) << product->productId;
        EXPECT_EQ(pages.back(), PageKind::Custom) << product->productId;
        for (PageKind kind : pages)
            EXPECT_STRNE(CaptionOf(kind), "") << static_cast<int>(kind);
    }
    // A fixed number, to be raised or lowered by hand whenever a page kind is added or removed.
    EXPECT_EQ(AllPageKinds().size(), 42u);
}

// The real pages, made by the default factories: each product's tabs are its catalogue row's pages,
// in that order, each the one object of its kind under its kind's caption.
TEST_F(SheetTest, EveryProductShowsItsCatalogueRowsPagesThroughTheDefaultFactories) {
    // Without a factory list the sheet uses the default one. The same sheet serves all products in
    // turn, so tabs left over from the one before would show up as a mismatch.
    CProductPropertySheet sheet(target);
    for (PageKind kind : AllPageKinds())
        ASSERT_NE(sheet.Page(kind), nullptr) << "no page for kind " << static_cast<int>(kind);
    for (const auto& product : BuildCatalogue()) {
        SCOPED_TRACE(product->displayName.toStdString());
        sheet.SetProduct(product.get());
        QStringList captions;
        for (PageKind kind : PagesOf(*product))
            captions.append(QString::fromLatin1(CaptionOf(kind)));
        EXPECT_EQ(TabCaptions(sheet), captions);
        // Guards the loop below, where the tab index also indexes the product's page list.
        ASSERT_EQ(static_cast<std::size_t>(sheet.count()), PagesOf(*product).size());
        for (int i = 0; i < sheet.count(); ++i)
            EXPECT_EQ(sheet.widget(i), sheet.Page(PagesOf(*product)[static_cast<std::size_t>(i)])) << i;
        EXPECT_EQ(sheet.CurrentPage(), sheet.Page(PageKind::General));
    }
}
