/*
 * Drives the General, Notes and Custom pages one at a time and then the whole property sheet,
 * clicking and typing as a user would, and reads the outcome from a recording target's sent bytes,
 * prompts and log. The fixture builds a page in a fixed order (product, protocol, activation,
 * showing), and the Custom tests add rows through the page's own fields. Tests of saving work on a
 * settings file at a fresh path and reopen it through another store, so they check what reached
 * the file and not what a list still holds in memory. Saved pairs are numbered from 1, and many
 * expectations follow from how a load finds the end of that numbering and how far a save clears
 * it.
 */
#include "support/Accessibility.h"
#include "support/PageTestSupport.h"

#include "catalogue/ProductDescriptions.h"
#include "pagelogic/general/GeneralCommands.h"
#include "settings/SettingsStore.h"
#include "sheet/CustomTabDlg.h"
#include "sheet/GeneralTabDlg.h"
#include "sheet/NotesTabDlg.h"
#include "sheet/ProductPropertySheet.h"
#include "support/TestEnvironment.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSvgRenderer>
#include <QTreeWidget>

namespace {

// Built from hex because the packet holds zero bytes; a QByteArray made from a plain char pointer
// would end at the first of them.
const QByteArray kVersionPacket = QByteArray::fromHex("F50000014243");

// Owns one page at a time together with the target it talks to. The Custom page tests build on it
// too.
class PageFixture : public ::testing::Test {
protected:
    // Builds a page of type T and brings it up for the named product. The product and its protocol
    // are in place before Activate, so the page comes up with both known. The returned reference
    // lasts until the next Show, which replaces the page.
    template <class T> T& Show(const char* product, ConnectionKind connection = Serial) {
        auto owned = std::make_unique<T>(target);
        T& p = *owned;
        // Moving the pointer leaves the object where it is, so p stays valid. A page left from an
        // earlier Show is destroyed here, after the new one has been constructed.
        page = std::move(owned);
        ProductInfo* info = ProductNamed(product);
        p.SetCaption("Page");
        p.SetProduct(info);
        // The protocol depends on the connection as well as the product, which is why the version
        // cases name both.
        target.UseProtocolOf(info, connection);
        p.Activate();
        p.resize(600, 500);
        p.show();
        return p;
    }
    // Declared before the page, so it is destroyed after it: the page is constructed with a
    // reference to this target.
    RecordingCommandTarget target;
    std::unique_ptr<CProductPage> page;
};

// General page --------------------------------------------------------------------------------------

struct VersionCase {
    const char* product;
    ConnectionKind connection;
    // Each entry is the bytes, whether a carriage return is to follow them, and the masked bytes,
    // none here. An empty list means the click must send nothing.
    QList<Sent> sent;
};

class GeneralVersion : public PageFixture, public ::testing::WithParamInterface<VersionCase> {};

TEST_P(GeneralVersion, QueriesByTheProtocolInUse) {
    const VersionCase& c = GetParam();
    CGeneralTabDlg& p = Show<CGeneralTabDlg>(c.product, c.connection);
    Click(&p, "General/Version");
    EXPECT_EQ(target.sent, c.sent);
}

// The two 8-bit protocols get the binary packet with no carriage return, while the text protocols
// get ?V with one. A mix-up in either the bytes or the flag fails the row.
INSTANTIATE_TEST_SUITE_P(
    GeneralPage, GeneralVersion,
    ::testing::Values(VersionCase{"Marshal", Serial, {{kVersionPacket, false, {}}}},      // Tivane 8-bit
                      VersionCase{"Lampwright", Ethernet, {{kVersionPacket, false, {}}}}, // Portico(8-bit)
                      VersionCase{"Gigue", Serial, {{"?V", true, {}}}},                   // Pioneer
                      VersionCase{"Quartet", Ethernet, {{"?V", true, {}}}},               // Pioneer(VeskNet)
                      VersionCase{"Portico", Serial, {{"?V", true, {}}}},                 // Portico(Test)
                      VersionCase{"Overseer", Usb, {{"?V", true, {}}}},
                      VersionCase{"Custom", Serial, {}}, // Custom protocol, and the button is disabled
                      VersionCase{"Pavane", Usb, {}}));  // no protocol for that connection

TEST(GeneralCommands, VersionQueryFollowsTheProtocolAndSendsNothingForOthers) {
    // Walks the protocol numbers from ProtocolNone to ProtocolCustom, so a protocol numbered
    // between them is tested without being listed.
    for (int protocol = ProtocolNone; protocol <= ProtocolCustom; ++protocol) {
        ProtocolInfo info;
        info.protocol = protocol;
        const PageCommand command = GeneralCommands::VersionQuery(&info);
        // Relies on the text protocols being numbered consecutively. A new one placed inside this
        // range is expected to answer to ?V; one placed outside it must send nothing unless it
        // joins the 8-bit pair below.
        if (protocol >= ProtocolPioneer && protocol <= ProtocolPorticoTest)
            EXPECT_EQ(command, PageCommand("?V")) << protocol;
        else if (protocol == ProtocolPortico8Bit || protocol == ProtocolTivane8Bit)
            EXPECT_EQ(command, PageCommand::WithoutCr(kVersionPacket)) << protocol;
        else
            EXPECT_TRUE(command.IsEmpty()) << protocol;
    }
    // A null protocol must give an empty command and not be dereferenced.
    EXPECT_TRUE(GeneralCommands::VersionQuery(nullptr).IsEmpty());
}

struct RebootCase {
    const char* product;
    QByteArray sent;
};

class GeneralReboot : public PageFixture, public ::testing::WithParamInterface<RebootCase> {};

// Clicks twice with different answers, so one run shows both that Cancel holds the command back
// and that OK releases it.
TEST_P(GeneralReboot, AsksFirstThenSendsTheProductsWord) {
    CGeneralTabDlg& p = Show<CGeneralTabDlg>(GetParam().product);
    // The answers are used in order, one per prompt: Cancel for the first click, Ok for the
    // second.
    target.prompter.Script({Prompter::Answer::Cancel, Prompter::Answer::Ok});
    Click(&p, "General/Reboot");
    // Checked between the clicks; after the second one a command sent in spite of Cancel would be
    // harder to tell apart.
    EXPECT_TRUE(target.sent.isEmpty());
    Click(&p, "General/Reboot");
    EXPECT_EQ(target.sent, QList<Sent>({{GetParam().sent, true, {}}}));
    // Fatal on failure, because the lines below index the second prompt.
    ASSERT_EQ(target.prompter.Prompts().size(), 2);
    EXPECT_EQ(target.prompter.Prompts()[1].text, "Are you sure?");
    EXPECT_EQ(target.prompter.Prompts()[1].buttons, Prompter::Buttons::OkCancel);
}

INSTANTIATE_TEST_SUITE_P(GeneralPage, GeneralReboot,
                         ::testing::Values(RebootCase{"Lantern HD", "REBOOT"},
                                           RebootCase{"Lantern", "REBOOT"}, RebootCase{"Gigue", "XX"},
                                           RebootCase{"Quartet", "XX"}, RebootCase{"Flare", "XX"}));

// Goes through the whole catalogue and compares each button with the product's own flag, so a new
// product is covered without a change here. Each pass replaces the page of the one before.
TEST_F(PageFixture, GeneralButtonsFollowTheProductsFlags) {
    for (const auto& product : TestCatalogue()) {
        CGeneralTabDlg& p = Show<CGeneralTabDlg>(product->displayName.toLatin1().constData());
        EXPECT_EQ(Described<QPushButton>(&p, "General/Version")->isEnabled(), product->canQueryVersion != 0)
            << product->displayName.toStdString();
        EXPECT_EQ(Described<QPushButton>(&p, "General/Reboot")->isEnabled(), product->canReboot != 0)
            << product->displayName.toStdString();
    }
}

TEST_F(PageFixture, GeneralShowsTheProductsPictureNameAndDescription) {
    CGeneralTabDlg& p = Show<CGeneralTabDlg>("Custom");
    EXPECT_EQ(p.findChild<QLabel*>("fullProductName")->text(), "Custom Product");
    EXPECT_EQ(
        p.findChild<QLabel*>("detailedProductDescription")->text(),
        "The 'Custom' selection allows you to access the advanced control capabilies of Vesk Terminal for "
        "use with other RS-232 or Ethernet(UDP) capable products.");
    const QPixmap picture = p.findChild<QLabel*>("picture")->pixmap();
    EXPECT_EQ(picture.size(), CGeneralTabDlg::kPictureSize);
    // The size alone would also be right for a blank picture. One left white or transparent counts
    // as all gray, so a coloured pixel is what shows that something was painted.
    EXPECT_FALSE(picture.toImage().allGray()) << "the picture was drawn";
}

// Collects pictures and names in sets, where duplicates collapse: the sizes match the product
// count only if no two products share one.
TEST(ProductDescriptions, EveryProductHasItsOwnPictureNameAndDescription) {
    QSet<QString> pictures, names;
    for (int id = 0; id < ProductInfo::kProductCount; ++id) {
        const ProductDescription d = DescribeProduct(id);
        // Uses the product id as the index into the catalogue, so the catalogue has to stay in id
        // order.
        const QString shortName = TestCatalogue()[size_t(id)]->displayName;
        EXPECT_TRUE(QSvgRenderer(d.picture).isValid()) << d.picture.toStdString();
        EXPECT_FALSE(d.description.isEmpty()) << id;
        // Custom is the exception to the rule that a full name ends in the short name in brackets:
        // its full name is plain "Custom Product".
        if (shortName != "Custom") {
            EXPECT_TRUE(d.fullName.endsWith("(" + shortName + ")")) << d.fullName.toStdString();
        }
        pictures.insert(d.picture);
        names.insert(d.fullName);
    }
    EXPECT_EQ(pictures.size(), ProductInfo::kProductCount);
    EXPECT_EQ(names.size(), ProductInfo::kProductCount);
    // Ids that belong to no product, one below and one above the range, must fall back to the
    // generic picture, which still has to be drawable, with both texts empty.
    for (int id : {-1, 35}) {
        const ProductDescription d = DescribeProduct(id);
        EXPECT_EQ(d.picture, kGenericProductPicture);
        EXPECT_TRUE(QSvgRenderer(d.picture).isValid());
        EXPECT_TRUE(d.fullName.isEmpty() && d.description.isEmpty());
    }
}

// Notes page ----------------------------------------------------------------------------------------

TEST(NotesPage, ChoosesItsNoteByProduct) {
    // Checks key phrases for the two groups of ids that have notes of their own, and the exact
    // default sentence for the rest. For example, id 18 is the last of the first group and id 19
    // already gets the default.
    for (int id = 0; id < ProductInfo::kProductCount; ++id) {
        const QString note = CNotesTabDlg::NoteFor(id);
        if (id >= 14 && id <= 18) {
            EXPECT_TRUE(note.contains("\"Show Control\"") && note.contains("null-modem") &&
                        note.contains("\"Pioneer\"") && note.contains("front panel"))
                << id;
        } else if (id >= 24 && id <= 29) {
            EXPECT_TRUE(note.contains("null-modem") && note.contains("straight-through") &&
                        note.contains("\"Tivane 8-bit\"") && note.contains("\"Portico\""))
                << id;
        } else {
            EXPECT_EQ(note, "Look here for updated notes and diagrams on your particular product.") << id;
        }
    }
}

// Builds its page directly instead of through Show, because it first needs the page active with no
// product set, when a placeholder is displayed.
TEST_F(PageFixture, NotesTextFollowsTheProductChange) {
    CNotesTabDlg notes(target);
    notes.SetCaption("Notes");
    notes.Activate();
    EXPECT_EQ(notes.findChild<QLabel*>("notes")->text(), "Show Notes Here");
    notes.SetProduct(ProductNamed("Marshal"));
    // The page is taken off and activated again after the product changes, and the new text is
    // expected after that round trip, not straight after SetProduct.
    notes.Removed();
    notes.Activate();
    // Marshal is product 25, in the group from 24 to 29; A/V Spindle below is 15, in the group
    // from 14 to 18. The change therefore crosses from one note to another.
    EXPECT_EQ(notes.findChild<QLabel*>("notes")->text(), CNotesTabDlg::NoteFor(25));
    notes.SetProduct(ProductNamed("A/V Spindle"));
    notes.Removed();
    notes.Activate();
    EXPECT_EQ(notes.findChild<QLabel*>("notes")->text(), CNotesTabDlg::NoteFor(15));
}

// Custom page ---------------------------------------------------------------------------------------

class CustomPage : public PageFixture {
protected:
    CCustomTabDlg& ShowCustom() { return Show<CCustomTabDlg>("Custom"); }
    // Looked up afresh on each call, so after a second ShowCustom it finds the list of the new
    // page and not of the destroyed one.
    QTreeWidget* List() { return Described<QTreeWidget>(page.get(), "Custom Strings/Saved Strings"); }
    // Names in the order displayed; column 0 holds the name and column 1 the string.
    QStringList Names() {
        QStringList names;
        for (int i = 0; i < List()->topLevelItemCount(); ++i)
            names << List()->topLevelItem(i)->text(0);
        return names;
    }
    // Goes through the two fields and the Add button, so the page's own checks apply and a text it
    // refuses adds no row.
    void AddRow(const QString& name, const QString& string) {
        Type(page.get(), "New String/Name", name);
        Type(page.get(), "New String/String", string);
        Click(page.get(), "New String/Add");
    }
    // The row is the position in the sorted list, not the order of adding, and it must exist,
    // since topLevelItem gives null beyond the end. Tests that select a second row on the same
    // page clear the earlier selection first.
    void Select(int row) { List()->topLevelItem(row)->setSelected(true); }
    // Writes pairs 1 to count straight into the store. Pair 2, for instance, is the name S2 with
    // the string "2SE" h0D, quotes included, so a test can tell from the text which pair a row
    // came from.
    static void WritePairs(SettingsStore& store, int count) {
        for (int n = 1; n <= count; ++n) {
            store.WriteString(QString("CustStringName%1").arg(n), QString("S%1").arg(n));
            store.WriteString(QString("CustString%1").arg(n), QString("\"%1SE\" h0D").arg(n));
        }
    }
};

TEST_F(CustomPage, StartsWithTheNewStringFieldsFilledAndKeepsRowsSortedByName) {
    CCustomTabDlg& p = ShowCustom();
    EXPECT_EQ(Described<QLineEdit>(&p, "New String/Name")->text(), "Version");
    EXPECT_EQ(Described<QLineEdit>(&p, "New String/String")->text(), "\"?V\" h0D");
    AddRow("Zed", "\"1PL\" h0D");
    AddRow("Alpha", "\"2PL\" h0D");
    AddRow("beta", "\"3PL\" h0D");
    // Sorting ignores case: a plain comparison of character codes would put beta after Zed.
    EXPECT_EQ(Names(), QStringList({"Alpha", "beta", "Zed"}));
    // The string has to move with its name when the row is sorted into place.
    EXPECT_EQ(List()->topLevelItem(0)->text(1), "\"2PL\" h0D");
}

TEST_F(CustomPage, SendEncodesTheSelectedRowAndSendsItWithoutCr) {
    CCustomTabDlg& p = ShowCustom();
    AddRow("Search", "\"1SE\" h0D");
    // Sorts ahead of Search although it is added later, so Broken is row 0 and Search is row 1.
    AddRow("Broken", "1SE");
    Click(&p, "Custom Strings/Send");
    EXPECT_TRUE(target.sent.isEmpty()) << "nothing selected";

    Select(1); // Search
    Click(&p, "Custom Strings/Send");
    // The h0D in the string already supplies the carriage return, so the flag is false; adding
    // another would send two.
    EXPECT_EQ(target.sent, QList<Sent>({{"1SE\r", false, {}}}));

    // Empties the record, so that the checks below speak for the next click alone.
    target.Clear();
    List()->clearSelection();
    Select(0); // Broken
    Click(&p, "Custom Strings/Send");
    EXPECT_TRUE(target.sent.isEmpty());
    // Columns count from 1. In 1SE the digit passes and the S at column 2 is the first character
    // reported as needing quotes.
    EXPECT_EQ(target.log.All(),
              "ERROR: Custom String not Formatted properly.  Click the 'Help' Button for assistance.\r\n"
              "at column 2: text must be in double quotes; see Help\r\n");
}

// Covers the click with nothing selected as well, which must leave both rows in place. The strings
// here are not valid custom strings, which adding does not check.
TEST_F(CustomPage, RemoveDeletesTheSelectedRowOnly) {
    CCustomTabDlg& p = ShowCustom();
    AddRow("A", "1");
    AddRow("B", "2");
    Click(&p, "Custom Strings/Remove");
    EXPECT_EQ(Names(), QStringList({"A", "B"}));
    Select(0);
    Click(&p, "Custom Strings/Remove");
    EXPECT_EQ(Names(), QStringList({"B"}));
}

TEST_F(CustomPage, HelpShowsTheFirstPartOfTheCustomStringHelp) {
    CCustomTabDlg& p = ShowCustom();
    Click(&p, "New String/Help");
    // Fatal on failure, because the next line takes the first prompt by index.
    ASSERT_EQ(target.prompter.Prompts().size(), 1);
    const Prompter::Prompt& prompt = target.prompter.Prompts()[0];
    EXPECT_EQ(prompt.title, "Custom String Help");
    EXPECT_EQ(prompt.icon, Prompter::Icon::Information);
    EXPECT_EQ(prompt.buttons, Prompter::Buttons::Ok);
    // The example in this text has to agree with what Send does: "1SE" h0D goes out as the bytes
    // 31 53 45 0D, as the test of Send expects.
    EXPECT_EQ(prompt.text, "How to Create a Custom String:\r\n\r\n"
                           "When entering ASCII characters into your custom string, be sure\r\n"
                           "to wrap them in quotes.  (ie. \"?V\" or \"11SE\")\r\n\r\n"
                           "If you wish to enter in Hexadecimal values, simply precede\r\n"
                           "the value with an 'h' or 'H'.\r\n\r\n"
                           "Example of a typical Custom String:\r\n"
                           "\"1SE\" h0D\r\n\r\n"
                           "This example would be transmitted (in hexadecimal) as:\r\n"
                           "0x31 0x53 0x45 0x0d");
}

TEST_F(CustomPage, SavingAfterRemovingTwoOfFiveWritesThreePairsAndDeletesUpToTheHighWaterMark) {
    const QString path = FreshSettingsPath();
    SettingsStore store(path);
    WritePairs(store, 5);
    // Leftovers beyond the last pair read: 6 and 7 are within the mark, 8 is not.
    store.WriteString("CustStringName7", "Old7");
    // Lies past the mark, to show that a save leaves alone what it has no claim to.
    store.WriteString("CustStringName8", "Old8");

    CCustomTabDlg& p = ShowCustom();
    p.LoadSettings(store);
    EXPECT_EQ(Names(), QStringList({"S1", "S2", "S3", "S4", "S5"}));
    // The mark stands two past the last pair read: five pairs give 7. Pair 6 has no name, which
    // ends the reading, so the name at 7 is not loaded but can still be cleared.
    EXPECT_EQ(p.Strings().HighWaterMark(), 7);
    // Row 1 is S2. With it gone the list is S1, S3, S4, S5, so row 3 below is S5, and S1, S3 and
    // S4 remain.
    Select(1);
    Click(&p, "Custom Strings/Remove");
    Select(3);
    Click(&p, "Custom Strings/Remove");
    p.SaveSettings(store);

    SettingsStore reread(path);
    for (int n = 1; n <= 3; ++n)
        EXPECT_TRUE(reread.HasValue(QString("CustStringName%1").arg(n)) &&
                    reread.HasValue(QString("CustString%1").arg(n)));
    // The rows are numbered anew from 1 without gaps: S3 moves up to pair 2, and S4 to pair 3 with
    // its own string.
    EXPECT_EQ(reread.ReadString("CustStringName2"), "S3");
    EXPECT_EQ(reread.ReadString("CustString3"), "\"4SE\" h0D");
    // Pairs 4 and 5 held rows before the removal, and 7 was a leftover. A name left at 4 would
    // come back as a row on the next load.
    for (int n = 4; n <= 7; ++n)
        EXPECT_FALSE(reread.HasValue(QString("CustStringName%1").arg(n)) ||
                     reread.HasValue(QString("CustString%1").arg(n)))
            << n;
    EXPECT_TRUE(reread.HasValue("CustStringName8"));
}

TEST_F(CustomPage, WithNoKeyTheListStartsEmptyAndTheFirstSaveCreatesIt) {
    const QString path = FreshSettingsPath();
    SettingsStore store(path);
    // Makes sure the start really is a first run, without which the check after saving would prove
    // nothing.
    ASSERT_FALSE(store.KeyExists());
    CCustomTabDlg& p = ShowCustom();
    p.LoadSettings(store);
    EXPECT_TRUE(Names().isEmpty());
    AddRow("Version", "\"?V\" h0D");
    p.SaveSettings(store);
    SettingsStore reread(path);
    EXPECT_TRUE(reread.KeyExists());
    EXPECT_EQ(reread.ReadString("CustStringName1"), "Version");
    EXPECT_EQ(reread.ReadString("CustString1"), "\"?V\" h0D");
}

TEST_F(CustomPage, AnUnreadablePairIsSkippedAndKeptAndThePairsAfterItSurviveLoadAndSave) {
    // Five pairs, one of them spoiled by hand in the middle; the rest must load and survive a save.
    struct Case {
        const char* what;
        QString name3;       // empty: remove the value
        QString string3;     // empty: remove the value
        QStringList shown;   // names loaded
        QString shownString; // the string shown for pair 3, when it is shown
        // How many pairs the load must skip and count. A name whose string is absent is not among
        // them: it loads with an empty string.
        int unreadable;
    };
    const QString longText = QString(200, 'n');
    const Case cases[] = {
        {"name of 200 bytes", longText, "\"3SE\" h0D", {"S1", "S2", "S4", "S5"}, {}, 1},
        {"string of 160 bytes", "S3", QString(160, 'x'), {"S1", "S2", "S4", "S5"}, {}, 1},
        {"name without its string", "S3", {}, {"S1", "S2", "S3", "S4", "S5"}, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = FreshSettingsPath();
        {
            // The inner scope closes this store before the file is opened again for loading.
            SettingsStore store(path);
            store.BeginBatch();
            WritePairs(store, 5);
            store.WriteString("CustStringName3", c.name3);
            if (c.string3.isEmpty())
                store.Remove("CustString3");
            else
                store.WriteString("CustString3", c.string3);
            ASSERT_TRUE(store.EndBatch());
        }
        CustomStringList strings;
        strings.Load(SettingsStore(path));
        QStringList names;
        for (const CustomStringList::Row& row : strings.Rows())
            names << row.name;
        EXPECT_EQ(names, c.shown);
        EXPECT_EQ(strings.UnreadableCount(), c.unreadable);
        // The skipped pair counts towards the mark too: with four rows shown, five pairs were
        // still read, which gives 7.
        EXPECT_EQ(strings.HighWaterMark(), 7);
        // Index 2 is pair 3 only when nothing before it was skipped.
        if (c.unreadable == 0) {
            EXPECT_EQ(strings.Rows()[2].string, c.shownString);
        }
        // The last row shows that reading went on past the spoiled pair and did not stop there.
        EXPECT_EQ(strings.Rows().back(), CustomStringList::Row({"S5", "\"5SE\" h0D"}));

        // A save keeps the numbering from 1, the rows first, then the spoiled pair unchanged.
        SettingsStore store(path);
        ASSERT_TRUE(strings.Save(store));
        SettingsStore reread(path);
        for (int n = 1; n <= 5; ++n)
            EXPECT_TRUE(reread.HasValue(CustomStringList::NameKey(n))) << n;
        // In the unreadable cases four rows take pairs 1 to 4 and the spoiled pair moves from 3 to
        // 5, so the total stays at five and nothing is left at 6.
        EXPECT_FALSE(reread.HasValue(CustomStringList::NameKey(6)));
        if (c.unreadable) {
            EXPECT_EQ(reread.ReadRaw(CustomStringList::NameKey(5))->toString(), c.name3);
            EXPECT_EQ(reread.ReadRaw(CustomStringList::StringKey(5))->toString(), c.string3);
        }
        // Loading the saved file again must give the same rows and count, so repeated loads and
        // saves do not wear the list down.
        CustomStringList again;
        again.Load(reread);
        EXPECT_EQ(again.Rows(), strings.Rows());
        EXPECT_EQ(again.UnreadableCount(), c.unreadable);
    }
}

// An absent name ends the list, unlike one that is present but too long, which is skipped. Pairs 4
// and 5 are therefore not read although they exist, and the mark is 2 + 2 = 4.
TEST_F(CustomPage, ListEndsAtTheFirstMissingName) {
    SettingsStore store(FreshSettingsPath());
    store.BeginBatch();
    WritePairs(store, 5);
    store.Remove("CustStringName3");
    store.EndBatch();
    CustomStringList strings;
    strings.Load(store);
    EXPECT_EQ(strings.Rows().size(), 2);
    EXPECT_EQ(strings.HighWaterMark(), 4);
}

// Two windows on one settings file, both loaded before either changes its list: each save is merged
// with what the file holds then, so neither window's additions or removals undo the other's, at its
// change or at its close.
TEST_F(CustomPage, TwoWindowsChangingTheirListsKeepEachOthersChanges) {
    struct Case {
        const char* what;
        QStringList saved; // names in the file at the start; each string is the name and "!"
        QStringList first; // "+Name" adds a row, "-Name" removes it
        QStringList second;
        // The rows expected in the file after all four saves, in name order. The same row added in
        // both windows is kept twice, because each addition counts.
        QStringList result;
    };
    const Case cases[] = {
        {"both add", {"V"}, {"+Alpha"}, {"+Beta"}, {"Alpha", "Beta", "V"}},
        {"one removes, the other adds", {"V", "W"}, {"-V"}, {"+Beta"}, {"Beta", "W"}},
        {"both remove the same row", {"V", "W"}, {"-V"}, {"-V"}, {"W"}},
        {"the same row added in each", {}, {"+X"}, {"+X"}, {"X", "X"}},
        {"one window alone", {"S1", "S2", "S3"}, {"-S2", "+Z"}, {}, {"S1", "S3", "Z"}},
    };
    // Plays a list of changes on one window's list. A removal takes the first row of that name and
    // stops there, as RemoveAt has shifted the rows being walked.
    const auto apply = [](CustomStringList& list, const QStringList& changes) {
        for (const QString& change : changes) {
            const QString name = change.mid(1);
            if (change.startsWith('+')) {
                list.Add({name, name + "!"});
                continue;
            }
            for (int i = 0; i < list.Rows().size(); ++i)
                if (list.Rows()[i].name == name) {
                    list.RemoveAt(i);
                    break;
                }
        }
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = FreshSettingsPath();
        {
            // The starting file is written by a list's own Save, so it has the same form as one
            // left by an earlier run.
            CustomStringList seed;
            apply(seed, [&] {
                QStringList adds;
                for (const QString& name : c.saved)
                    adds << "+" + name;
                return adds;
            }());
            SettingsStore store(path);
            ASSERT_TRUE(seed.Save(store));
        }
        SettingsStore firstStore(path);
        SettingsStore secondStore(path);
        CustomStringList first;
        CustomStringList second;
        // Both lists load before either saves, so the second goes on working from rows the first
        // has since changed. Loading it later would hide the conflict under test.
        first.Load(firstStore);
        second.Load(secondStore);
        apply(first, c.first);
        ASSERT_TRUE(first.Save(firstStore));
        // In the second case this list still holds V, which the first window has already removed
        // from the file. Its save must add Beta without writing V back, leaving Beta and W.
        apply(second, c.second);
        ASSERT_TRUE(second.Save(secondStore));
        // Both close: each saves its list again.
        ASSERT_TRUE(first.Save(firstStore));
        // Neither list has changed since its last save, so these repeats must alter nothing. With
        // X added in both windows, the file must stay at two rows and not gain a third.
        ASSERT_TRUE(second.Save(secondStore));

        CustomStringList saved;
        saved.Load(SettingsStore(path));
        QStringList names;
        for (const CustomStringList::Row& row : saved.Rows()) {
            names << row.name;
            EXPECT_EQ(row.string, row.name + "!");
        }
        EXPECT_EQ(names, c.result);
        SettingsStore reread(path);
        // The pair after the last expected one must be absent: with three rows, no name may remain
        // at 4.
        EXPECT_FALSE(reread.HasValue(CustomStringList::NameKey(int(c.result.size()) + 1)));
    }
}

// Tries texts on both sides of the limit, 159 bytes kept and 160 refused, in each of the two
// fields.
TEST_F(CustomPage, AddRefusesTextsTheSettingsCouldNotHold) {
    // Counted as the wire has them, one byte per character: an "é" is one byte though the file
    // holds two.
    struct Case {
        const char* what;
        QString text;
        bool kept;
    };
    const QChar e(0xE9);
    const Case cases[] = {
        {"159 ASCII", QString(159, 'x'), true},  {"160 ASCII", QString(160, 'x'), false},
        {"161 ASCII", QString(161, 'x'), false}, {"80 accented", QString(80, e), true},
        {"159 accented", QString(159, e), true}, {"160 accented", QString(160, e), false},
    };
    ShowCustom();
    QStringList kept;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each text is tried first as the string, under its label as the name, and then as the
        // name with a short valid string.
        for (const bool inName : {false, true}) {
            target.Clear();
            const QString name = inName ? c.text : QString::fromLatin1(c.what);
            AddRow(name, inName ? QStringLiteral("\"?V\"") : c.text);
            // Grows over all the cases, since they share one page. A refused text must leave the
            // rows already there untouched.
            if (c.kept)
                kept << name;
            // Repeats the page's own order, by name without regard to case, so the two lists can
            // be compared directly.
            std::sort(kept.begin(), kept.end(), [](const QString& a, const QString& b) {
                return a.compare(b, Qt::CaseInsensitive) < 0;
            });
            EXPECT_EQ(Names(), kept);
            EXPECT_EQ(target.prompter.Texts(),
                      c.kept ? QStringList() : QStringList({CCustomTabDlg::kTooLongText}));
        }
    }
}

// The Custom page keeps any text (a saved string is checked when it is sent); one with an accent is
// saved, read back by a new page as a new run would, and goes out one byte per character.
TEST_F(CustomPage, TypedStringsAreKeptAsTypedAndSentOneBytePerCharacter) {
    const QString path = FreshSettingsPath();
    SettingsStore store(path);
    CCustomTabDlg& p = ShowCustom();
    p.LoadSettings(store);
    AddRow(u"Café"_qs, u"\"café\" h0D"_qs);
    AddRow(u"Euro"_qs, u"\"5€\""_qs);
    EXPECT_TRUE(target.prompter.Texts().isEmpty()) << "neither field refuses what it only keeps";
    p.SaveSettings(store);

    // Replaces the first page, so p must not be used from here on. What the new page shows can
    // have come only from the file.
    CCustomTabDlg& again = ShowCustom();
    again.LoadSettings(SettingsStore(path));
    EXPECT_EQ(again.Strings().Rows(),
              QList<CustomStringList::Row>({{u"Café"_qs, u"\"café\" h0D"_qs}, {u"Euro"_qs, u"\"5€\""_qs}}));
    Select(0);
    Click(&again, "Custom Strings/Send");
    // The accented letter is the single byte E9, where UTF-8 would take two, and h0D adds the
    // carriage return.
    EXPECT_EQ(target.sent, QList<Sent>({{"caf\xE9\r", false, {}}}));
    EXPECT_TRUE(target.log.All().isEmpty());

    target.Clear();
    List()->clearSelection();
    Select(1);
    Click(&again, "Custom Strings/Send");
    EXPECT_TRUE(target.sent.isEmpty());
    // The column counts characters with the opening quote as 1, so the euro sign after the 5 is at
    // 3. The log is read as UTF-8 because that sign has no Latin-1 byte.
    EXPECT_EQ(QString::fromUtf8(target.log.All()),
              u"ERROR: Character '€' cannot be sent (only 8-bit characters can).  Nothing was sent.\r\n"
              u"at column 3: only 8-bit characters can be sent; see Help\r\n"_qs);
}

// The mark has to rise with a save. Loading two pairs sets it at 4; if it stayed there after ten
// pairs were written, the shorter save would leave pairs 5 to 10 behind.
TEST_F(CustomPage, ASecondShorterSaveDeletesWhatTheFirstWrote) {
    const QString path = FreshSettingsPath();
    SettingsStore store(path);
    WritePairs(store, 2);
    CustomStringList strings;
    strings.Load(store);
    for (int i = 0; i < 8; ++i)
        strings.Add({QString("T%1").arg(i), "1"});
    strings.Save(store); // pairs 1..10
    // Removing from the front seven times leaves T5, T6 and T7, so the rows kept have to move down
    // to pairs 1 to 3.
    while (strings.Rows().size() > 3)
        strings.RemoveAt(0);
    strings.Save(store);
    CustomStringList reloaded;
    reloaded.Load(SettingsStore(path));
    EXPECT_EQ(reloaded.Rows(), strings.Rows());
    EXPECT_FALSE(SettingsStore(path).HasValue("CustStringName10"));
}

// The sheet with the pages that exist ---------------------------------------------------------------

TEST(DefaultSheet, ShowsThePagesThatExistInEachProductsOrder) {
    RecordingCommandTarget target;
    CProductPropertySheet sheet(target);
    sheet.SetProduct(ProductNamed("Pavane"));
    EXPECT_EQ(TabCaptions(sheet), QStringList({"General", "Control", "Network", "Custom"}));
    sheet.SetProduct(ProductNamed("Marshal"));
    EXPECT_EQ(TabCaptions(sheet), QStringList({"General", "Notes", "Control", "Custom"}));
    sheet.SetProduct(ProductNamed("Custom"));
    EXPECT_EQ(TabCaptions(sheet), QStringList({"General", "Custom"}));
    // After a change of product the General page is in front.
    EXPECT_EQ(sheet.CurrentPage(), sheet.Page(PageKind::General));
}

TEST(DefaultSheet, GeneralPageFollowsTheSelectedProduct) {
    RecordingCommandTarget target;
    CProductPropertySheet sheet(target);
    sheet.show();
    sheet.SetProduct(ProductNamed("Pavane"));
    // Fetched once and read again after the second product is set, so the sheet has to keep using
    // the same General page.
    auto* name = sheet.Page(PageKind::General)->findChild<QLabel*>("fullProductName");
    EXPECT_TRUE(name->text().endsWith("(Pavane)"));
    sheet.SetProduct(ProductNamed("Sarabande"));
    EXPECT_TRUE(name->text().endsWith("(Sarabande)"));
}

TEST(DefaultSheet, CustomStringsSurviveAProductChangeAndGoThroughTheSheetsSettings) {
    RecordingCommandTarget target;
    const QString path = FreshSettingsPath();
    {
        SettingsStore store(path);
        store.WriteString("CustStringName1", "Play");
        store.WriteString("CustString1", "\"PL\" h0D");
    }
    CProductPropertySheet sheet(target);
    sheet.show();
    sheet.LoadSettings(SettingsStore(path));
    sheet.SetProduct(ProductNamed("Pavane"));
    // Custom is the last tab of each product used here, which the check below confirms before
    // anything is typed into the page.
    sheet.setCurrentIndex(sheet.count() - 1);
    CProductPage* custom = sheet.CurrentPage();
    ASSERT_EQ(custom, sheet.Page(PageKind::Custom));
    Type(custom, "New String/Name", "Stop");
    Type(custom, "New String/String", "\"RJ\" h0D");
    Click(custom, "New String/Add");

    // The page pointer from before is used again after this change: the sheet must keep the page
    // and its unsaved row while the tabs around it change.
    sheet.SetProduct(ProductNamed("Gigue"));
    sheet.setCurrentIndex(sheet.count() - 1);
    auto* list = Described<QTreeWidget>(custom, "Custom Strings/Saved Strings");
    // One row loaded from the file and one typed in before the product changed.
    EXPECT_EQ(list->topLevelItemCount(), 2);
    SettingsStore store(path);
    sheet.SaveSettings(store);
    // Play sorts before Stop, so the added row is saved as pair 2.
    EXPECT_EQ(SettingsStore(path).ReadString("CustStringName2"), "Stop");
}

// Every control of every product's pages, through the default factories, follows the one
// accessibility rule: described and named uniquely among what the user can reach at once, the page
// in front. A field takes the label of the button beside it, so a button and its field may share a
// description; two controls of the same kind may not.
TEST(DefaultSheet, EveryControlHasAUniqueDescriptionOnItsPage) {
    RecordingCommandTarget target;
    CProductPropertySheet sheet(target);
    sheet.show();
    for (const auto& product : TestCatalogue()) {
        SCOPED_TRACE(product->displayName.toStdString());
        sheet.SetProduct(product.get());
        int described = 0;
        for (int i = 0; i < sheet.count(); ++i) {
            // Each tab is brought to the front before its check, since uniqueness is judged among
            // the controls within reach at that moment.
            sheet.setCurrentIndex(i);
            CProductPage* page = sheet.CurrentPage();
            ASSERT_NE(page, nullptr);
            described += Accessibility::ExpectAccessible(*page);
        }
        // A lower bound on the controls counted over all of a product's tabs, so a walk that finds
        // nothing to check cannot pass.
        EXPECT_GE(described, 4); // Version, Reboot, Send, ...
    }
}

} // namespace
