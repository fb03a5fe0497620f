/*
 * Checks the show controller page, the Portico page and the Glimmer page, from their opening state
 * to the exact bytes their buttons send. Rows of a table become PageCase values with steps, a
 * button and the expected messages, and Run or RunPageCase plays them against a recording target.
 * The show controller sends binary packets without a carriage return, while the other two send
 * text that ends in one. Single tests cover product changes and values kept between tabs, where
 * the order of ReadBack, Removed, SetProduct and Activate counts. The rest call the message
 * builders directly and ask the property sheet for its pages.
 */
#include "support/PageCase.h"
#include "support/PageTestSupport.h"

#include "sheet/ProductPropertySheet.h"

#include "pages/lighting/GlimmerTabDlg.h"
#include "pages/show/PorticoTabDlg.h"
#include "pages/show/ShowTabDlg.h"
#include "wire/lighting/GlimmerCommands.h"
#include "wire/show/ShowCommands.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>

#include <functional>
#include <ostream>

namespace {

// The show controller page serves six products in these tests, so its rows name the product; the
// other two pages have one product each.
const Page kShow = Make<CShowTabDlg>();
const Page kPortico = Make<CPorticoTabDlg>();
const Page kGlimmer = Make<CGlimmerTabDlg>();

// Takes the base's default constructor, unlike the fixture of the SD pages, which passes a size.
class ShowPageTest : public ShownPageTest {
protected:
    // Reads the fixture's current page, so it can be used only after Show or RunPageCase has put
    // one there.
    QComboBox* List(const char* description) { return Described<QComboBox>(page.get(), description); }
};

// Lets the tests write packets as readable hex. An empty string gives an empty array, which the
// packet rows use for "nothing sent".
QByteArray Hex(const char* hex) {
    return QByteArray::fromHex(hex);
}

// Show controller page --------------------------------------------------------------------------

constexpr char kOutput[] = "Outputs/Turn Output";
constexpr char kFlag[] = "Flags/Turn Flag";
constexpr char kSequence[] = "Sequences/Sequence";
constexpr char kVariable[] = "Variables/Variable";
// Together with the variable list this reads as a phrase, variable "to" value, so the description
// of the value list is just "to".
constexpr char kValue[] = "Variables/to";
constexpr char kFormat[] = "Format of Responses/Format of Responses";

// The euro sign has no code in Latin-1, so it can't go out as one 8-bit character. The A before it
// shows that the prompt names the offending character and not just the first one. The rows decode
// this with fromUtf8, so the literal must be UTF-8 in the build.
constexpr char kEuro[] = "A\u20ac";
// One prompt, so a refused row expects exactly one box. The Glimmer rows below share it.
const QStringList kEuroRefused = {QStringLiteral(
    "The character '\u20ac' cannot be sent to the product. Please use only 8-bit characters (letters, digits "
    "and the accented letters of Western European languages).")};

using Entries = std::vector<std::pair<const char*, const char*>>;

/// A row of the show controller page: fixed lists chosen, editable lists typed into, a button, and
/// the one packet (hex, without CR; empty: nothing sent).
PageCase PacketRow(const char* name, const char* product, const Entries& chosen, const Entries& typed,
                   const char* button, const char* packet, QStringList prompts = {}) {
    // Choices in the fixed lists come first, then texts typed into the editable ones, then the
    // button. The description in each pair must name a list of the right kind, as Choose and
    // TypeInto are different steps.
    std::vector<Step> first;
    for (const auto& [list, entry] : chosen)
        first.push_back({Step::Choose, list, QString::fromUtf8(entry)});
    for (const auto& [list, text] : typed)
        first.push_back({Step::TypeInto, list, QString::fromUtf8(text)});
    // Bare stands in place of WithCr because these packets are binary and have no line end. The
    // packet is passed on even when empty, with no branch here.
    return {name, kShow, product, std::move(first), Pressing(button), Bare(Hex(packet)), std::move(prompts)};
}

// Gives the packet rows their own suite, apart from the Glimmer rows, which expect text with a
// carriage return.
class ShowPackets : public PageCaseTest {};

TEST_P(ShowPackets, EachButtonSendsOneFramedPacketWithoutCr) {
    Run();
}

// Has to match the entry in the list letter for letter; ShowSizes expects the same text at index
// 0. Choosing it makes the third byte of the packet 00.
constexpr char kNoResponse[] = "No Reponse";
// The entry at index 2, which makes the third byte of the packet 02.
constexpr char kFullMessage[] = "Return Full Message Then Ack/Nack";

// A packet is f5, 00, the index of the response format, the payload length, the payload, and the
// sum of the bytes after f5 modulo 256. Output 3 on is f5 00 01 02 02 02 07: format 1, two bytes,
// command 02, output 3 - 1 = 2, and 1 + 2 + 2 + 2 = 7. Sequence 256 makes the sum wrap: 1 + 2 + 24
// + 255 = 282, which leaves 26, or 1a. A typed number outside its list sends nothing and shows no
// box, while a character that can't be sent does show one.
INSTANTIATE_TEST_SUITE_P(
    ShowPage, ShowPackets,
    ::testing::Values(
        // The lists as the page opens: entry 1 everywhere, value 0, Ack/Nack.
        PacketRow("OutputOneOnAtOpen", "Marshal", {}, {}, "Outputs/On", "f5000102020005"),
        PacketRow("OutputThreeOn", "Marshal", {{kOutput, "3"}}, {}, "Outputs/On", "f5000102020207"),
        PacketRow("OutputSixteenOffFullMessage", "Bailiff", {{kOutput, "16"}, {kFormat, kFullMessage}}, {},
                  "Outputs/Off", "f5000202030f16"),
        PacketRow("OutputThirtyTwoOnJunction", "Junction", {{kOutput, "32"}}, {}, "Outputs/On",
                  "f5000102021f24"),
        PacketRow("OutputEightOffUsher", "Usher", {{kOutput, "8"}, {kFormat, kNoResponse}}, {}, "Outputs/Off",
                  "f500000203070c"),
        PacketRow("FlagOneOn", "Tappet", {}, {}, "Flags/On", "f5000102024045"),
        PacketRow("FlagThirtyTwoOffNoResponse", "Marshal", {{kFlag, "32"}, {kFormat, kNoResponse}}, {},
                  "Flags/Off", "f5000002035f64"),
        PacketRow("SequenceOneStart", "Usher", {}, {}, "Sequences/Start", "f500010218001b"),
        PacketRow("SequenceTypedLast", "Usher", {}, {{kSequence, "256"}}, "Sequences/Start",
                  "f500010218ff1a"),
        PacketRow("SequenceTypedOutOfList", "Usher", {}, {{kSequence, "257"}}, "Sequences/Start", ""),
        PacketRow("SequenceTypedZero", "Usher", {}, {{kSequence, "0"}}, "Sequences/Start", ""),
        PacketRow("SequenceTypedText", "Usher", {}, {{kSequence, "abc"}}, "Sequences/Start", ""),
        PacketRow("SequenceTypedEmpty", "Usher", {}, {{kSequence, ""}}, "Sequences/Start", ""),
        PacketRow("SetVarOneTo255FullMessage", "Junction", {{kFormat, kFullMessage}},
                  {{kVariable, "1"}, {kValue, "255"}}, "Variables/Set Var", "f50002032800ff2c"),
        PacketRow("SetVarAtOpen", "Junction", {}, {}, "Variables/Set Var", "f50001032800002c"),
        PacketRow("SetVarLastVariableZero", "Marshal", {}, {{kVariable, "32"}, {kValue, "0"}},
                  "Variables/Set Var", "f5000103281f004b"),
        PacketRow("SetVarValueTooBig", "Marshal", {}, {{kValue, "256"}}, "Variables/Set Var", ""),
        PacketRow("SetVarVariableTooBig", "Marshal", {}, {{kVariable, "33"}}, "Variables/Set Var", ""),
        // Lampwright has no outputs; its other groups work as on the others.
        PacketRow("LampwrightOutputOnSendsNothing", "Lampwright", {}, {}, "Outputs/On", ""),
        PacketRow("LampwrightOutputOffSendsNothing", "Lampwright", {}, {}, "Outputs/Off", ""),
        PacketRow("LampwrightFlagFiveOn", "Lampwright", {{kFlag, "5"}}, {}, "Flags/On", "f5000102024449"),
        PacketRow("LampwrightFlagOff", "Lampwright", {}, {}, "Flags/Off", "f5000102034046"),
        PacketRow("LampwrightSequenceThree", "Lampwright", {}, {{kSequence, "3"}}, "Sequences/Start",
                  "f500010218021d"),
        PacketRow("LampwrightSetVarTwoToSeven", "Lampwright", {}, {{kVariable, "2"}, {kValue, "7"}},
                  "Variables/Set Var", "f500010328010734"),
        // A refused character stops the buttons that read its list, and no other.
        PacketRow("RefusedSequenceStopsStart", "Usher", {}, {{kSequence, kEuro}}, "Sequences/Start", "",
                  kEuroRefused),
        PacketRow("RefusedSequenceLeavesOutputs", "Marshal", {}, {{kSequence, kEuro}}, "Outputs/On",
                  "f5000102020005"),
        PacketRow("RefusedSequenceLeavesSetVar", "Junction", {}, {{kSequence, kEuro}}, "Variables/Set Var",
                  "f50001032800002c"),
        PacketRow("RefusedValueStopsSetVar", "Junction", {}, {{kValue, kEuro}}, "Variables/Set Var", "",
                  kEuroRefused),
        PacketRow("RefusedVariableStopsSetVar", "Junction", {}, {{kVariable, kEuro}}, "Variables/Set Var", "",
                  kEuroRefused),
        PacketRow("RefusedValueLeavesStart", "Junction", {}, {{kValue, kEuro}}, "Sequences/Start",
                  "f500010218001b"),
        PacketRow("RefusedValueLeavesFlags", "Marshal", {}, {{kValue, kEuro}}, "Flags/Off",
                  "f5000102034046")),
    [](const auto& info) { return std::string(info.param.name); });

// A product and the length of its output list, the one list whose length differs between these
// products.
struct SizeCase {
    const char* product;
    int outputs;
};

// gtest finds this by its name and argument types. Without it, a failure would print the raw bytes
// of the struct in place of the product.
void PrintTo(const SizeCase& c, std::ostream* os) {
    *os << c.product;
}

// Uses the page after showing it, so it builds on ShowPageTest and not on PageCaseTest.
class ShowSizes : public ShowPageTest, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(ShowSizes, ListsFollowTheProductsCountsAndOpenOnTheirFirstEntry) {
    const SizeCase& c = GetParam();
    CProductPage& p = Show(kShow, c.product);
    // Lampwright has 0 outputs: its list must be empty and disabled, and both output buttons must
    // be disabled too.
    const bool hasOutputs = c.outputs != 0;
    EXPECT_EQ(List(kOutput)->count(), c.outputs);
    EXPECT_EQ(List(kOutput)->currentText(), hasOutputs ? "1" : "");
    EXPECT_EQ(List(kOutput)->isEnabled(), hasOutputs);
    EXPECT_EQ(Described<QPushButton>(&p, "Outputs/On")->isEnabled(), hasOutputs);
    EXPECT_EQ(Described<QPushButton>(&p, "Outputs/Off")->isEnabled(), hasOutputs);
    // With no outputs there is no last entry to look at, and the index would be -1.
    if (hasOutputs) {
        // The numbering starts at 1, so the last entry equals the count: for 16 outputs the entry
        // at index 15 is "16".
        EXPECT_EQ(List(kOutput)->itemText(c.outputs - 1), QString::number(c.outputs));
    }

    // The lists whose contents are the same for the tested products, unlike the outputs.
    struct Expected {
        const char* list;
        int count;
        const char* first;
        const char* last;
        bool editable;
    };
    // Sequence and value both have 256 entries, but sequences run from 1 to 256 and values from 0
    // to 255. That is why the packets subtract 1 from a sequence number and send a value as it is.
    for (const Expected& e :
         {Expected{kFlag, 32, "1", "32", false}, Expected{kSequence, 256, "1", "256", true},
          Expected{kVariable, 32, "1", "32", true}, Expected{kValue, 256, "0", "255", true}}) {
        QComboBox* list = List(e.list);
        EXPECT_EQ(list->count(), e.count) << e.list;
        EXPECT_EQ(list->itemText(0), e.first) << e.list;
        EXPECT_EQ(list->itemText(e.count - 1), e.last) << e.list;
        EXPECT_EQ(list->currentText(), e.first) << e.list;
        EXPECT_EQ(list->isEditable(), e.editable) << e.list;
        // Holds for Lampwright as well: the lack of outputs must not disable the other groups.
        EXPECT_TRUE(list->isEnabled()) << e.list;
    }
    for (const char* button : {"Flags/On", "Flags/Off", "Sequences/Start", "Variables/Set Var"})
        EXPECT_TRUE(Described<QPushButton>(&p, button)->isEnabled()) << button;

    QComboBox* format = List(kFormat);
    // Stops here if the count is wrong, since the checks below go by index. The index itself is
    // sent as the third byte of a packet, so the order of these entries is part of the protocol.
    ASSERT_EQ(format->count(), 3);
    EXPECT_EQ(format->itemText(0), "No Reponse");
    EXPECT_EQ(format->itemText(1), "Ack/Nack - 0xAA/0x55");
    EXPECT_EQ(format->itemText(2), "Return Full Message Then Ack/Nack");
    // Ack/Nack is preselected, which is why packets sent from an untouched page have 01 as their
    // third byte.
    EXPECT_EQ(format->currentIndex(), 1);
    EXPECT_FALSE(format->isEditable());
    // Filling the lists and selecting their first entries must not send anything.
    EXPECT_TRUE(target.sent.isEmpty());
}

// The product name doubles as the test name, so a product can stand here only once.
INSTANTIATE_TEST_SUITE_P(ShowPage, ShowSizes,
                         ::testing::Values(SizeCase{"Lampwright", 0}, SizeCase{"Marshal", 16},
                                           SizeCase{"Bailiff", 16}, SizeCase{"Usher", 8},
                                           SizeCase{"Tappet", 8}, SizeCase{"Junction", 32}),
                         [](const auto& info) { return std::string(info.param.product); });

// Uses one page object for three products in turn. The choices made for Junction must not carry
// over to the products that follow.
TEST_F(ShowPageTest, AProductChangeResizesTheListsAndSelectsTheFirstEntriesAgain) {
    CProductPage& p = Show(kShow, "Junction");
    // Output 20 exists on Junction but not on Usher, which has 8, so keeping this choice would
    // leave the list on an entry it no longer has.
    Choose(List(kOutput), "20");
    Choose(List(kFormat), kNoResponse);
    // The sequence used for a change of product: take the page off, set the product, then activate
    // it. The lists are checked only after Activate.
    p.Removed();
    p.SetProduct(ProductNamed("Lampwright"));
    p.Activate();
    EXPECT_EQ(List(kOutput)->count(), 0);
    EXPECT_FALSE(List(kOutput)->isEnabled());
    p.Removed();
    // Comes after a product without outputs, so the list has to be filled and enabled again, not
    // just shortened.
    p.SetProduct(ProductNamed("Usher"));
    p.Activate();
    EXPECT_EQ(List(kOutput)->count(), 8);
    EXPECT_TRUE(List(kOutput)->isEnabled());
    EXPECT_EQ(List(kFormat)->currentIndex(), 1);
    Click(&p, "Outputs/Off");
    // The bytes prove the reset: 01 is the preselected format, 03 is off and 00 is output 1. Their
    // sum with the length 02 is 6. The false says that no carriage return is added.
    EXPECT_EQ(target.sent, QList<Sent>({{Hex("f5000102030006"), false, {}}}));
}

// Typed text is kept as it stands, even when it can't be used. The number 300 lies outside 1 to
// 256 but survives the change of tab.
TEST_F(ShowPageTest, WhatWasChosenAndTypedComesBackAfterAnotherTabWasShown) {
    CProductPage& p = Show(kShow, "Marshal");
    Choose(List(kFlag), "7");
    TypeInto(List(kSequence), "300");
    // Returns true in spite of the 300: the range isn't a reason to refuse here and shows its
    // effect when the button is pressed.
    ASSERT_TRUE(p.ReadBack());
    p.Activate();
    EXPECT_EQ(List(kFlag)->currentText(), "7");
    EXPECT_EQ(List(kSequence)->currentText(), "300");
    Click(&p, "Sequences/Start");
    // The restored 300 is still no entry of the list, so Start stays silent.
    EXPECT_TRUE(target.sent.isEmpty());
}

// Numbers that start at 1 are sent less 1: output 32 becomes 1f. Flags add 40 hex to that, so flag
// 1 is 40 and flag 32 is 5f. On and off differ in the first byte, 02 and 03. The value of a
// variable is sent unchanged.
TEST(ShowCommands, PayloadsAndPackets) {
    using namespace ShowCommands;
    EXPECT_EQ(OutputOn(1), Hex("0200"));
    EXPECT_EQ(OutputOff(32), Hex("031f"));
    EXPECT_EQ(FlagOn(1), Hex("0240"));
    EXPECT_EQ(FlagOff(32), Hex("035f"));
    EXPECT_EQ(StartSequence(1), Hex("1800"));
    EXPECT_EQ(StartSequence(256), Hex("18ff"));
    EXPECT_EQ(SetVariable(1, 255), Hex("2800ff"));
    EXPECT_EQ(SetVariable(32, 0), Hex("281f00"));
    // Every byte is taken modulo 256.
    EXPECT_EQ(StartSequence(257), Hex("1800"));
    // The wrapped 256 is the same as setting 0, and 257 above is the same as sequence 1. The
    // builders don't refuse such numbers, so a caller has to check the range first; the page rows
    // show that 257 and 256 send nothing there.
    EXPECT_EQ(SetVariable(1, 256), Hex("280000"));
    // The second argument is the index of the response format, 0 to 2 in these checks.
    EXPECT_EQ(Packet(OutputOn(3), 1), Hex("f5000102020207"));
    EXPECT_EQ(Packet(FlagOff(32), 0), Hex("f5000002035f64"));
    // The sum wraps here: 2 + 3 + 40 + 0 + 255 = 300, and 300 - 256 = 44, which is 2c.
    EXPECT_EQ(Packet(SetVariable(1, 255), 2), Hex("f50002032800ff2c"));
}

TEST(ShowCommands, ListEntries) {
    using namespace ShowCommands;
    EXPECT_EQ(NumberedEntries(1, 3), QStringList({"1", "2", "3"}));
    EXPECT_EQ(NumberedEntries(0, 1), QStringList({"0", "1"}));
    // A last number below the first gives no entries, which fits a product with 0 outputs.
    EXPECT_TRUE(NumberedEntries(1, 0).isEmpty());
    struct Case {
        const char* text;
        int first, last;
        // Empty when the text is not one of the entries from first to last.
        std::optional<int> number;
    };
    // The text must equal an entry exactly, so "01", " 1" and "+1" are rejected although they
    // could be read as the number 1. The same text can be valid in one range and not in another:
    // "0" is an entry of 0..255 but not of 1..256. The last case has an empty range, in which even
    // "1" has no place.
    for (const Case& c :
         {Case{"1", 1, 256, 1}, Case{"256", 1, 256, 256}, Case{"0", 0, 255, 0}, Case{"0", 1, 256, {}},
          Case{"257", 1, 256, {}}, Case{"01", 1, 256, {}}, Case{" 1", 1, 256, {}}, Case{"+1", 1, 256, {}},
          Case{"", 1, 256, {}}, Case{"x", 1, 256, {}}, Case{"1", 1, 0, {}}})
        EXPECT_EQ(EntryNumber(c.text, c.first, c.last), c.number)
            << c.text << " in " << c.first << ".." << c.last;
}

// Ethernet utility box page ----------------------------------------------------------------------

struct PorticoCase {
    const char* name;
    const char* button;
    // The command word alone; WithCr in the test accounts for the carriage return.
    QByteArray sent;
    const char* besides; ///< the text next to the button
};

// Makes gtest name the failing row instead of dumping the bytes of the struct.
void PrintTo(const PorticoCase& c, std::ostream* os) {
    *os << c.name;
}

// Has its own parameter type because a row also carries the text beside the button, for which
// PageCase has no member.
class PorticoButtons : public ShowPageTest, public ::testing::WithParamInterface<PorticoCase> {};

TEST_P(PorticoButtons, SendTheirWordWithOneCarriageReturn) {
    const PorticoCase& c = GetParam();
    // Leaves the page in the fixture, so its labels can still be searched after the button was
    // pressed.
    RunPageCase({c.name, kPortico, "Portico", {}, Pressing(c.button), WithCr({c.sent})}, target, page);
    // The labels are searched by their whole text, as the explanations are known by their wording
    // and not by a description.
    bool found = false;
    for (QLabel* label : page->findChildren<QLabel*>())
        found = found || label->text() == QString::fromUtf8(c.besides);
    EXPECT_TRUE(found) << c.besides;
}

// The longest note is a single label with a line break in it, so its text has to match including
// the \n. The names of the cases also become test names and therefore contain no spaces.
INSTANTIATE_TEST_SUITE_P(
    PorticoPage, PorticoButtons,
    ::testing::Values(PorticoCase{"Help", "Queries/Help", "HELP", "List Available Commands"},
                      PorticoCase{"ErrorList", "Queries/Get Error List", "?ERRORS", "(Must be in Hex mode)"},
                      PorticoCase{"PrintSchedule", "Scheduler/Print Schedule", "PRINTSCHEDULE",
                                  "NOTE: This is for debug purposes only.\nSome of the information will be "
                                  "returned in numbers rather than the text you see in your schedule file."}),
    [](const auto& info) { return std::string(info.param.name); });

// Single-universe lighting recorder page ---------------------------------------------------------

constexpr char kFile[] = "Play Control/File #";
constexpr char kCrossfade[] = "Play Control/CrossFade Time";
// The quotes around Loop and Play are part of the box's text. The box governs just those two
// buttons; SelectCue sends its search whether it is ticked or not.
constexpr char kSearch[] = "Play Control/Send Search in Addition to 'Loop' and 'Play' commands";
constexpr char kOffset[] = "SMPTE Offset/Offset";

/// A row of the lighting recorder page: the fields typed (null: left as it opens), the search box
/// set, a button, and every message it sends with CR.
PageCase Glimmer(const char* name, const char* file, const char* crossfade, bool search, const char* offset,
                 const char* button, QList<QByteArray> sent, QStringList prompts = {}) {
    // Null and "" mean different things for the three texts. Null adds no step, so the field keeps
    // its opening value, while "" empties it: with Play and the search ticked, that gives SE and
    // then PL.
    std::vector<Step> first;
    if (file)
        first.push_back({Step::Type, kFile, QString::fromUtf8(file)});
    if (crossfade)
        first.push_back({Step::Type, kCrossfade, QString::fromUtf8(crossfade)});
    if (offset)
        first.push_back({Step::Type, kOffset, QString::fromUtf8(offset)});
    // Set in both cases, ticked or cleared, so a row doesn't depend on the state in which the box
    // opens.
    first.push_back({search ? Step::Tick : Step::Clear, kSearch});
    // The messages are expected in the order given, which matters for Play and Loop: the search
    // has to go out before the command that starts the file.
    return {name, kGlimmer, "Glimmer", std::move(first), Pressing(button), WithCr(sent), std::move(prompts)};
}

// Text messages with a carriage return, kept in a suite apart from the binary packets.
class GlimmerButtons : public PageCaseTest {};

TEST_P(GlimmerButtons, SendTheirMessagesInOrderWithCr) {
    Run();
}

// Play and Loop put the digits of the crossfade before the mnemonic, so 00:00:02.50 gives
// 00000250PL. The opening 00:00:00.00 counts as no crossfade and gives plain PL, but a typed 0 is
// sent as 0PL. ChasePlay sends both times in full, zeros included, with the offset first:
// 00:10:00.00 and 00:00:02.50 give 00100000, then 00000250, then CP.
INSTANTIATE_TEST_SUITE_P(
    GlimmerPage, GlimmerButtons,
    ::testing::Values(
        Glimmer("SelectCueAtOpen", nullptr, nullptr, true, nullptr, "Play Control/SelectCue", {"1SE"}),
        Glimmer("SelectCueName", "Intro A", nullptr, true, nullptr, "Play Control/SelectCue", {"Intro ASE"}),
        Glimmer("PlaySearchesFirst", "5", nullptr, true, nullptr, "Play Control/Play", {"5SE", "PL"}),
        Glimmer("PlayWithoutSearch", "5", "00:00:02.50", false, nullptr, "Play Control/Play", {"00000250PL"}),
        Glimmer("PlayEmptyFile", "", nullptr, true, nullptr, "Play Control/Play", {"SE", "PL"}),
        Glimmer("PlayCrossfadeTypedZero", nullptr, "0", false, nullptr, "Play Control/Play", {"0PL"}),
        Glimmer("PlayCrossfadeOtherText", nullptr, "1:2", false, nullptr, "Play Control/Play", {"12PL"}),
        Glimmer("LoopSearchesFirst", "12", "00:00:01.00", true, nullptr, "Play Control/Loop",
                {"12SE", "00000100LP"}),
        Glimmer("LoopWithoutSearch", nullptr, nullptr, false, nullptr, "Play Control/Loop", {"LP"}),
        Glimmer("PileOn", "7", nullptr, true, nullptr, "Play Control/PileOn", {"7PO"}),
        Glimmer("PileOnLoop", "Show 2", nullptr, false, nullptr, "Play Control/PileOn+Loop", {"Show 2LO"}),
        Glimmer("PlayStop", "not read", nullptr, true, nullptr, "Play Control/Stop", {"RJ"}),
        Glimmer("RecordStop", nullptr, nullptr, true, nullptr, "Record Control/Stop", {"RJ"}),
        Glimmer("Record", nullptr, nullptr, true, nullptr, "Record Control/Record", {"RR"}),
        Glimmer("FeedThroughOn", nullptr, nullptr, true, nullptr, "DMX FeedThrough/On", {"1FT"}),
        Glimmer("FeedThroughOff", nullptr, nullptr, true, nullptr, "DMX FeedThrough/Off", {"0FT"}),
        Glimmer("ChasePlayAtOpen", nullptr, nullptr, true, nullptr, "SMPTE Offset/ChasePlay",
                {"0000000000000000CP"}),
        Glimmer("ChasePlayOffset", nullptr, nullptr, true, "01:00:00.00", "SMPTE Offset/ChasePlay",
                {"0100000000000000CP"}),
        Glimmer("ChasePlayBoth", nullptr, "00:00:02.50", true, "00:10:00.00", "SMPTE Offset/ChasePlay",
                {"0010000000000250CP"}),
        // A refused character stops the buttons that send its field, and no other: the file goes out
        // with Play and Loop only when the search is ticked.
        Glimmer("RefusedFileStopsSelectCue", "A\u20ac", nullptr, true, nullptr, "Play Control/SelectCue", {},
                kEuroRefused),
        Glimmer("RefusedFileStopsPlayWithSearch", "A\u20ac", nullptr, true, nullptr, "Play Control/Play", {},
                kEuroRefused),
        Glimmer("RefusedFileLeavesPlayWithoutSearch", "A\u20ac", nullptr, false, nullptr, "Play Control/Play",
                {"PL"}),
        Glimmer("RefusedFileStopsPileOnLoop", "A\u20ac", nullptr, false, nullptr, "Play Control/PileOn+Loop",
                {}, kEuroRefused),
        Glimmer("RefusedFileLeavesChasePlay", "A\u20ac", nullptr, true, nullptr, "SMPTE Offset/ChasePlay",
                {"0000000000000000CP"}),
        Glimmer("RefusedCrossfadeStopsLoop", nullptr, "\u20ac", false, nullptr, "Play Control/Loop", {},
                kEuroRefused),
        Glimmer("RefusedCrossfadeStopsChasePlay", nullptr, "\u20ac", false, nullptr, "SMPTE Offset/ChasePlay",
                {}, kEuroRefused),
        Glimmer("RefusedCrossfadeLeavesPileOn", "7", "\u20ac", false, nullptr, "Play Control/PileOn",
                {"7PO"}),
        Glimmer("RefusedOffsetStopsChasePlay", nullptr, nullptr, true, "\u20ac", "SMPTE Offset/ChasePlay", {},
                kEuroRefused),
        Glimmer("RefusedOffsetLeavesPlay", "5", nullptr, true, "\u20ac", "Play Control/Play", {"5SE", "PL"})),
    [](const auto& info) { return std::string(info.param.name); });

// Starts from an untouched page, then types, stores and shows the page again.
TEST_F(ShowPageTest, GlimmerOpensWithItsInitialValuesAndKeepsTypedOnesAcrossTabs) {
    CProductPage& p = Show(kGlimmer, "Glimmer");
    EXPECT_EQ(Described<QLineEdit>(&p, kFile)->text(), "1");
    EXPECT_EQ(Described<QLineEdit>(&p, kCrossfade)->text(), "00:00:00.00");
    EXPECT_EQ(Described<QLineEdit>(&p, kOffset)->text(), "00:00:00.00");
    EXPECT_TRUE(Described<QCheckBox>(&p, kSearch)->isChecked());
    // Time fields hold at most eleven characters.
    Type(&p, kCrossfade, "00:00:00.000");
    EXPECT_EQ(Described<QLineEdit>(&p, kCrossfade)->text(), "00:00:00.00");
    // The shortened crossfade is the same as the text the field opened with. Here the digits
    // differ, so the check also shows that the typing took effect and that just the twelfth
    // character, the x, was dropped.
    Type(&p, kOffset, "01:02:03.04x");
    EXPECT_EQ(Described<QLineEdit>(&p, kOffset)->text(), "01:02:03.04");
    Type(&p, kFile, "Finale");
    // Stores the typed texts. Without it, Activate would have nothing new to put back in the
    // fields.
    ASSERT_TRUE(p.ReadBack());
    p.Removed();
    p.Activate();
    EXPECT_EQ(Described<QLineEdit>(&p, kFile)->text(), "Finale");
    EXPECT_EQ(Described<QLineEdit>(&p, kOffset)->text(), "01:02:03.04");
    EXPECT_TRUE(target.sent.isEmpty());
}

// The sheet finds the three pages under their kinds and shows them as "Control".
TEST(ShowAndLightingSheet, PlacesEachPageOnItsProducts) {
    // Declared before the sheet, which is built on it, so that it is destroyed after the sheet.
    RecordingCommandTarget target;
    CProductPropertySheet sheet(target);
    struct Case {
        const char* product;
        PageKind page;
    };
    for (const Case& c :
         {Case{"Lampwright", PageKind::ShowControl}, Case{"Junction", PageKind::ShowControl},
          Case{"Portico", PageKind::PorticoControl}, Case{"Glimmer", PageKind::GlimmerControl}}) {
        // One sheet serves all four cases, so the product has to be set before its page is asked
        // for.
        sheet.SetProduct(ProductNamed(c.product));
        CProductPage* page = sheet.Page(c.page);
        // Ends the test on a missing page, since the next lines use the pointer.
        ASSERT_NE(page, nullptr) << c.product;
        EXPECT_EQ(page->Caption(), "Control") << c.product;
        // An index of -1 would mean that the page exists but isn't placed in the sheet for this
        // product.
        EXPECT_GE(sheet.indexOf(page), 0) << c.product;
    }
}

// Covers the edge cases of the text builders that the page rows touch only in passing.
TEST(GlimmerCommands, BuildArgumentThenMnemonic) {
    using namespace GlimmerCommands;
    EXPECT_EQ(TimeDigits("01:02:03.04"), "01020304");
    // Only colons and dots are taken out. Letters and spaces stay, so the result need not consist
    // of digits.
    EXPECT_EQ(TimeDigits("a:b.c d"), "abc d");
    EXPECT_EQ(TimeDigits(""), "");
    // An empty file is not refused: the mnemonic goes out alone, unlike the SD pages' FileCommand,
    // which returns an empty array.
    EXPECT_EQ(FileCommand("", kSelectCue), "SE");
    EXPECT_EQ(FileCommand("Intro A", kSelectCue), "Intro ASE");
    EXPECT_EQ(PlayCommands("5", true, "00:00:00.00", kPlay), QList<QByteArray>({"5SE", "PL"}));
    // Without the search the file is left out altogether, so the 5 appears nowhere in the result.
    EXPECT_EQ(PlayCommands("5", false, "00:00:00.00", kLoop), QList<QByteArray>({"LP"}));
    EXPECT_EQ(PlayCommands("5", false, "00000000", kLoop), QList<QByteArray>({"LP"}));
    // A crossfade is left out only if it comes down to eight zeros, with or without separators.
    // 0:0:0.0 comes down to four, so it is sent.
    EXPECT_EQ(PlayCommands("5", false, "0:0:0.0", kPlay), QList<QByteArray>({"0000PL"}));
    // Offset first, then crossfade, eight digits each. The zero crossfade is kept here, though
    // PlayCommands would drop it.
    EXPECT_EQ(ChasePlayCommand("01:00:00.00", "00:00:00.00"), "0100000000000000CP");
    EXPECT_EQ(FeedThroughCommand(true), "1FT");
    EXPECT_EQ(FeedThroughCommand(false), "0FT");
}

} // namespace
