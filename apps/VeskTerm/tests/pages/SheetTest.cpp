#include "PageTestSupport.h"

#include "catalogue/PageTable.h"
#include "sheet/PageBuilder.h"
#include "sheet/ProductPage.h"
#include "sheet/ProductPropertySheet.h"

#include <QTabBar>

namespace {

/// A page with one ranged field and one button that sends it, standing in for any page class.
class FakePage : public CProductPage {
public:
    using CProductPage::CProductPage;
    // Bound to the field in Build; it changes when the field is read back, not on each keystroke.
    int value = 5;
    int inits = 0;

protected:
    // The group and label give the descriptions the tests look up: "Values/Value" (without the
    // colon) and "Values/Send". The button's lambda reads the value at the click, so typing 7
    // sends "7VA".
    void Build(CPageBuilder& b) override {
        b.Group(QStringLiteral("Values"));
        b.IntEdit(QStringLiteral("Value:"), value, IntegerField::Range{0, 10});
        b.Button(QStringLiteral("Send"), [this] { return PageCommand(QByteArray::number(value) + "VA"); });
    }
    void OnInitPage() override { ++inits; }
};

// Registers the same fake type under every name, so any page fetched from such a sheet can be cast
// to FakePage.
PageFactoryList FakeFactories(std::initializer_list<const char*> classes) {
    PageFactoryList list;
    for (const char* name : classes)
        list.Add<FakePage>(name);
    return list;
}

class SheetTest : public ::testing::Test {
protected:
    // Sheets and pages are locals of the tests, so they are destroyed before this target they send
    // to.
    RecordingCommandTarget target;
};

} // namespace

TEST_F(SheetTest, ProductChangeLeavesOnlyTheNewProductsPagesWithGeneralActive) {
    CProductPropertySheet sheet(
        target,
        FakeFactories({"CGeneralTabDlg", "CCustomTabDlg", "CNetworkTabDlg", "CSchedTabDlg", "CSMTPHTTPTabDlg",
                       "COverseerTabDlg", "COverseerTabDlg2", "COverseerTabDlg3", "COverseerTabDlg4"}));
    sheet.SetProduct(ProductNamed("Overseer"));
    // The order comes from the product, not from the registration above, where Custom was second.
    // CSchedTabDlg and CSMTPHTTPTabDlg show their captions, "Date/Time" and "SMTP/HTTP".
    EXPECT_EQ(TabCaptions(sheet), QStringList({"General", "Control", "Control2", "Redundant", "Name/Script",
                                               "Date/Time", "Network", "SMTP/HTTP", "Custom"}));
    // Leaves a tab in front that the next product lacks, so the return to index 0 is a real
    // change.
    sheet.setCurrentIndex(5);
    sheet.SetProduct(ProductNamed("Custom"));
    EXPECT_EQ(TabCaptions(sheet), QStringList({"General", "Custom"}));
    EXPECT_EQ(sheet.currentIndex(), 0);
    EXPECT_EQ(sheet.CurrentPage(), sheet.Page("CGeneralTabDlg"));
}

TEST_F(SheetTest, PagesThatDoNotExistYetAreSkipped) {
    CProductPropertySheet sheet(target, FakeFactories({"CGeneralTabDlg", "CCustomTabDlg"}));
    sheet.SetProduct(ProductNamed("Overseer"));
    EXPECT_EQ(TabCaptions(sheet), QStringList({"General", "Custom"}));
    EXPECT_EQ(sheet.Page("COverseerTabDlg"), nullptr);
}

TEST_F(SheetTest, NullProductLeavesTheSheetAsItWas) {
    CProductPropertySheet sheet(target, FakeFactories({"CGeneralTabDlg", "CCustomTabDlg", "CNotesTabDlg"}));
    sheet.SetProduct(ProductNamed("Marshal"));
    sheet.SetProduct(nullptr);
    EXPECT_EQ(TabCaptions(sheet), QStringList({"General", "Notes", "Custom"}));
}

// Two products can share one page object, so text typed under the first must survive the switch to
// the second.
TEST_F(SheetTest, VignetteShowsTheGiguePageObjectWithItsTypedValues) {
    CProductPropertySheet sheet(target, FakeFactories({"CGeneralTabDlg", "CCustomTabDlg", "CGigueTabDlg"}));
    sheet.show();
    sheet.SetProduct(ProductNamed("Gigue"));
    sheet.setCurrentIndex(1);
    auto* gigue = static_cast<FakePage*>(sheet.Page("CGigueTabDlg"));
    ASSERT_EQ(sheet.CurrentPage(), gigue);
    Type(gigue, "Values/Value", "7");

    sheet.SetProduct(ProductNamed("Vignette"));
    // Compares pointers: the tab must hold the very same object, not a new page of the same class.
    ASSERT_EQ(sheet.widget(1), gigue);
    sheet.setCurrentIndex(1);
    EXPECT_EQ(Described<QLineEdit>(gigue, "Values/Value")->text(), "7");
    EXPECT_EQ(gigue->inits, 2) << "the init step runs again after the page was added anew";
    Click(gigue, "Values/Send");
    EXPECT_EQ(target.sent, QList<Sent>({{"7VA", true, {}}}));
}

TEST_F(SheetTest, LeavingATabWithAnOutOfRangeFieldIsRefused) {
    CProductPropertySheet sheet(
        target, FakeFactories({"CGeneralTabDlg", "CCustomTabDlg", "CPavaneTabDlg", "CNetworkTabDlg"}));
    sheet.show();
    sheet.SetProduct(ProductNamed("Pavane"));
    sheet.setCurrentIndex(1);
    CProductPage* control = sheet.CurrentPage();
    // One above the top of the range 0 to 10.
    Type(control, "Values/Value", "11");

    // By mouse on the tab bar, and by any other way of changing the current tab.
    QTabBar* bar = sheet.tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(2).center());
    EXPECT_EQ(sheet.currentIndex(), 1);
    sheet.setCurrentIndex(3);
    EXPECT_EQ(sheet.currentIndex(), 1);
    EXPECT_EQ(sheet.CurrentPage(), control);
    // One message for each of the two refused attempts, so a refusal does not prompt twice.
    EXPECT_EQ(target.prompter.Texts(), QStringList({"Please enter an integer between 0 and 10.",
                                                    "Please enter an integer between 0 and 10."}));

    Type(control, "Values/Value", "x");
    // Text that is no integer gets its own message, without the range.
    EXPECT_FALSE(sheet.ReadBackCurrentPage());
    EXPECT_EQ(target.prompter.Texts().last(), "Please enter an integer.");

    // The upper bound itself is accepted, so the tab changes and 10 is stored in the page.
    Type(control, "Values/Value", "10");
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(2).center());
    EXPECT_EQ(sheet.currentIndex(), 2);
    EXPECT_EQ(static_cast<FakePage*>(control)->value, 10);
}

// Uses a page without a sheet: the click itself must read the field back and stop before a command
// is made.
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
    for (int id = 0; id < ProductInfo::kProductCount; ++id) {
        const std::vector<const char*> pages = PagesOfProduct(id);
        // Stops the test here on a short list, since front() and back() on an empty vector are
        // undefined.
        ASSERT_GE(pages.size(), 2u) << id;
        EXPECT_STREQ(pages.front(), "CGeneralTabDlg") << id;
        EXPECT_STREQ(pages.back(), "CCustomTabDlg") << id;
        for (const char* name : pages)
            EXPECT_NE(CaptionOfPageClass(name), nullptr) << name;
    }
    // An id past the last product gives an empty list.
    EXPECT_TRUE(PagesOfProduct(35).empty());
    EXPECT_EQ(PageCreationOrder().size(), 42u);
}

TEST_F(SheetTest, RegisteringAClassOutsideTheCreationTableIsRefused) {
    PageFactoryList list;
    // Add reports the unknown name by returning false and leaves the list unchanged.
    EXPECT_FALSE(list.Add("CNoSuchTabDlg", [](CommandTarget& t) { return std::make_unique<FakePage>(t); }));
    EXPECT_TRUE(list.ClassNames().isEmpty());
}
