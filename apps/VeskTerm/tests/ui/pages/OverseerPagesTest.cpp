/*
 * Clicks buttons on the four show controller pages and compares the bytes sent and the prompts
 * raised with literal expectations. Most checks are table rows: a small helper per page builds a
 * PageCase, and one parameterized test runs them through the shared fixture. A second fixture
 * opens the pages directly to look at starting values, enabled state, descriptions and what
 * survives a change of product. Plain tests then call the command builders without a page, so a
 * wrong byte string can be traced either to its builder or to the page that uses it. The last test
 * checks the tabs of the whole sheet.
 */
#include "support/SheetPageTest.h"

#include "pages/show/OverseerTabDlg.h"
#include "pages/show/OverseerTabDlg2.h"
#include "pages/show/OverseerTabDlg3.h"
#include "pages/show/OverseerTabDlg4.h"
#include "sheet/ProductPropertySheet.h"
#include "wire/show/OverseerCommands.h"

#include <QLabel>
#include <QPushButton>
#include <QTabWidget>

#include <ostream>

namespace {

// The PageUnderTest constants below store the addresses of these objects, so they must live as
// long as the tables do. Namespace scope gives both static storage duration.
const Page kControl = Make<COverseerTabDlg>();
const Page kControl2 = Make<COverseerTabDlg2>();
const Page kRedundant = Make<COverseerTabDlg3>();
const Page kNameScript = Make<COverseerTabDlg4>();

/// A click on one of the show controller pages after some input.
const PageUnderTest kControlPage{&kControl, PageKind::OverseerControl};
// The kind must belong to the same dialog as the pointer beside it, because the accessibility test
// takes the caption in its failure trace from the kind alone.
const PageUnderTest kControl2Page{&kControl2, PageKind::OverseerControl2};
const PageUnderTest kRedundantPage{&kRedundant, PageKind::OverseerRedundant};
const PageUnderTest kNameScriptPage{&kNameScript, PageKind::OverseerNameScript};

// One suite serves four tables. GoogleTest needs case names to be unique within one INSTANTIATE,
// and the prefix given there keeps the pages apart.
class OverseerClicks : public SheetPageTest, public ::testing::WithParamInterface<PageCase> {};

// The tables list command bytes without the carriage return, so an expected string ends in its
// code letters, as in "defaultPL" or "30OU".
TEST_P(OverseerClicks, SendExactlyTheirCommandWithCr) {
    Run(GetParam());
}

// Controls are found by description: the group's caption, a slash, then the control's own caption.
// Renaming either on the page breaks the lookup.
constexpr char kSequence[] = "Sequences/Sequence Name or Number";
constexpr char kVariable[] = "Variables/Variable Name or Number";
constexpr char kValue[] = "Variables/Variable Name or Static Value";
constexpr char kOutput[] = "Outputs/Output Name or Number";
constexpr char kDevice[] = "Message Out/Device Name or Number";
constexpr char kMessage[] = "Message Out/Message";

// A refused field stops the buttons that send it, and no other.
const QString kEuroRefused =
    QStringLiteral("The character '\u20ac' cannot be sent to the product. Please use only "
                   "8-bit characters (letters, digits and the accented letters of "
                   "Western European languages).");
// The euro sign is U+20AC, beyond the 0xFF that one Latin-1 byte can hold. The A before it shows
// that a single such character refuses the whole field instead of being dropped or replaced.
const QString kEuro = QStringLiteral("A\u20ac");

// Has no parameter for prompts. Rows that expect a refusal call On directly, with an empty list of
// sent commands and the prompt's text.
PageCase Control(const char* name, Input input, const char* button, QList<QByteArray> sent,
                 const char* product = "Overseer") {
    return On(kControlPage, product, name, std::move(input), button, std::move(sent));
}

// Empty text is valid on this page: an empty sequence sends the bare code "SQ", and two empty
// variable fields still send their separator, "|VA". An output command puts a state digit straight
// after the name, so "output1" switched on becomes "output1" + "1" + "OU", and "3" switched off
// becomes "30OU". The rows named Refused come in two sorts: one puts the bad text in a field the
// clicked button sends, the other in a field it doesn't, where the command must still go out.
INSTANTIATE_TEST_SUITE_P(
    ControlPage, OverseerClicks,
    ::testing::Values(
        Control("StartAtOpen", {}, "Sequences/Start", {"defaultPL"}),
        Control("PauseTyped", {{{kSequence, "12"}}}, "Sequences/Pause", {"12PA"}, "Steward"),
        Control("StopLoopNameWithSpace", {{{kSequence, "Show A"}}}, "Sequences/Stop Loop", {"Show ASL"},
                "Warden"),
        Control("ResetKeepsBlanksAndQuotes", {{{kSequence, " \"x\" "}}}, "Sequences/Reset", {" \"x\" RJ"}),
        Control("StatusEmptySendsTheCodeAlone", {{{kSequence, ""}}}, "Sequences/Status", {"SQ"}),
        Control("SetToAtOpen", {}, "Variables/Set To", {"myVar|1VA"}),
        Control("SetToTyped", {{{kVariable, "7"}, {kValue, "counter"}}}, "Variables/Set To", {"7|counterVA"}),
        Control("SetToEmpty", {{{kVariable, ""}, {kValue, ""}}}, "Variables/Set To", {"|VA"}),
        Control("OutputOnAtOpen", {}, "Outputs/On", {"output11OU"}),
        Control("OutputOff", {{{kOutput, "3"}}}, "Outputs/Off", {"30OU"}),
        Control("OutputToggle", {}, "Outputs/Toggle", {"output12OU"}),
        Control("MessageOutAtOpen", {}, "Message Out/Send", {"myDevice|\"my message\"h0DSS"}),
        Control("MessageOutTyped", {{{kDevice, "2"}, {kMessage, "h01 h02"}}}, "Message Out/Send",
                {"2|h01 h02SS"}),
        On(kControlPage, "Overseer", "RefusedSequenceStopsStart", {{{kSequence, kEuro}}}, "Sequences/Start",
           {}, {kEuroRefused}),
        Control("RefusedSequenceLeavesOutputs", {{{kSequence, kEuro}}}, "Outputs/On", {"output11OU"}),
        On(kControlPage, "Overseer", "RefusedValueStopsSetTo", {{{kValue, kEuro}}}, "Variables/Set To", {},
           {kEuroRefused}),
        Control("RefusedValueLeavesStatus", {{{kValue, kEuro}}}, "Sequences/Status", {"defaultSQ"}),
        On(kControlPage, "Overseer", "RefusedMessageStopsSend", {{{kMessage, kEuro}}}, "Message Out/Send", {},
           {kEuroRefused}),
        Control("RefusedMessageLeavesSetTo", {{{kMessage, kEuro}}}, "Variables/Set To", {"myVar|1VA"}),
        Control("RefusedOutputLeavesMessageOut", {{{kOutput, kEuro}}}, "Message Out/Send",
                {"myDevice|\"my message\"h0DSS"}),
        On(kControlPage, "Overseer", "RefusedOutputStopsToggle", {{{kOutput, kEuro}}}, "Outputs/Toggle", {},
           {kEuroRefused})),
    CaseName);

// kCommand names an editable combo box, so its rows fill the third or fourth part of Input. The
// other descriptions here belong to line edits and go into the first part.
constexpr char kText[] = "Display/Text to Display";
constexpr char kRow[] = "Display/Row";
constexpr char kColumn[] = "Display/Column";
constexpr char kCommandDevice[] = "Cuewright Command/Device";
constexpr char kCommand[] = "Cuewright Command/Command";
constexpr char kData1[] = "Cuewright Command/Data1";
constexpr char kData2[] = "Cuewright Command/Data2";
constexpr char kData3[] = "Cuewright Command/Data3";
constexpr char kData4[] = "Cuewright Command/Data4";
constexpr char kTime[] = "Timecode SMPTE/EBU/Time";
// A number is checked in two steps with different prompts: text that is no integer, such as "x",
// gets kNotInteger, while "0" or "9" in the row parses and then fails the range. Both ends of the
// range are valid, as the row with 8 and 42 shows.
const QString kRowRange = QStringLiteral("Please enter an integer between 1 and 8.");
const QString kColumnRange = QStringLiteral("Please enter an integer between 1 and 42.");
const QString kNotInteger = QStringLiteral("Please enter an integer.");
// These are compared literally, so even an added full stop in the prompt fails the Execute rows.
const QString kNoDeviceText = QStringLiteral("You must enter a device index or name");
const QString kNoCommandText = QStringLiteral("You must select a command first");

// The prompts stand before the product here, so a row for another product that expects no prompt
// has to pass an empty list first.
PageCase Control2(const char* name, Input input, const char* button, QList<QByteArray> sent,
                  QStringList prompts = {}, const char* product = "Overseer") {
    return On(kControl2Page, product, name, std::move(input), button, std::move(sent), std::move(prompts));
}

// Input is filled by position: line edit texts first, then an unused part, then text typed into a
// combo box, then an entry picked from its list. Buttons differ in what they check. Execute
// ignores a bad row, yet Set Time is stopped by a bad row or column though it sends neither, while
// a refused display text doesn't stop it. Get Time reads no field at all. Execute drops empty data
// fields together with their separators: Data2 "5" and Data4 "7" give "|5|7", so the product can't
// tell which boxes they came from.
INSTANTIATE_TEST_SUITE_P(
    Control2Page, OverseerClicks,
    ::testing::Values(
        Control2("DisplayAtOpen", {}, "Display/Display", {"\"Display Text\"|1|1DI"}),
        Control2("DisplayLastRowAndColumn", {{{kText, "Hi"}, {kRow, "8"}, {kColumn, "42"}}},
                 "Display/Display", {"\"Hi\"|8|42DI"}, {}, "Steward"),
        Control2("DisplayRowNine", {{{kRow, "9"}}}, "Display/Display", {}, {kRowRange}),
        Control2("DisplayRowZero", {{{kRow, "0"}}}, "Display/Display", {}, {kRowRange}),
        Control2("DisplayColumn43", {{{kColumn, "43"}}}, "Display/Display", {}, {kColumnRange}),
        Control2("DisplayRowNotANumber", {{{kRow, "x"}}}, "Display/Display", {}, {kNotInteger}),
        Control2("DisplayRowBlanksAllowed", {{{kRow, " 3 "}}}, "Display/Display", {"\"Display Text\"|3|1DI"}),
        Control2("ExecuteAtOpen", {}, "Cuewright Command/Execute", {"1|StartEX"}),
        Control2("ExecuteSkipsEmptyData",
                 {{{kData2, "5"}, {kData4, "7"}}, {}, {}, {{kCommand, "Set Variable ="}}},
                 "Cuewright Command/Execute", {"1|Set Variable =|5|7EX"}),
        Control2("ExecuteAllData",
                 {{{kCommandDevice, "Proj"}, {kData1, "a"}, {kData2, "b"}, {kData3, "c"}, {kData4, "d"}},
                  {},
                  {},
                  {{kCommand, "Message Out"}}},
                 "Cuewright Command/Execute", {"Proj|Message Out|a|b|c|dEX"}),
        Control2("ExecuteTypedCommand", {{{kData1, "2"}}, {}, {{kCommand, "Fade Up"}}},
                 "Cuewright Command/Execute", {"1|Fade Up|2EX"}),
        Control2("ExecuteNoDevice", {{{kCommandDevice, ""}}}, "Cuewright Command/Execute", {},
                 {kNoDeviceText}),
        Control2("ExecuteNoDeviceNoCommandAsksForTheDevice", {{{kCommandDevice, ""}}, {}, {{kCommand, ""}}},
                 "Cuewright Command/Execute", {}, {kNoDeviceText}),
        Control2("ExecuteNoCommand", {{}, {}, {{kCommand, ""}}}, "Cuewright Command/Execute", {},
                 {kNoCommandText}),
        Control2("ExecuteNotStoppedByRowNine", {{{kRow, "9"}}}, "Cuewright Command/Execute", {"1|StartEX"}),
        Control2("ExecuteNotStoppedByRefusedDisplayText", {{{kText, kEuro}}}, "Cuewright Command/Execute",
                 {"1|StartEX"}),
        Control2("RefusedDataStopsExecute", {{{kData3, kEuro}}}, "Cuewright Command/Execute", {},
                 {kEuroRefused}),
        Control2("RefusedDataLeavesDisplay", {{{kData3, kEuro}}}, "Display/Display",
                 {"\"Display Text\"|1|1DI"}),
        Control2("RefusedDisplayTextStopsDisplay", {{{kText, kEuro}}}, "Display/Display", {}, {kEuroRefused}),
        Control2("RefusedCommandDeviceLeavesSetTime", {{{kCommandDevice, kEuro}}},
                 "Timecode SMPTE/EBU/Set Time", {"00:00:00.00CT"}),
        Control2("RefusedTimeStopsSetTime", {{{kTime, kEuro}}}, "Timecode SMPTE/EBU/Set Time", {},
                 {kEuroRefused}),
        Control2("RefusedTimeLeavesDisplay", {{{kTime, kEuro}}}, "Display/Display",
                 {"\"Display Text\"|1|1DI"}),
        Control2("SetTimeWithRowNotANumber", {{{kRow, "x"}}}, "Timecode SMPTE/EBU/Set Time", {},
                 {kNotInteger}),
        Control2("SetTimeNotStoppedByRefusedDisplayText", {{{kText, kEuro}}}, "Timecode SMPTE/EBU/Set Time",
                 {"00:00:00.00CT"}),
        Control2("ExecuteOnWarden", {{{kCommandDevice, "3"}}, {}, {}, {{kCommand, "Toggle"}}},
                 "Cuewright Command/Execute", {"3|ToggleEX"}, {}, "Warden"),
        Control2("SetTimeAtOpen", {}, "Timecode SMPTE/EBU/Set Time", {"00:00:00.00CT"}),
        Control2("SetTimeTyped", {{{kTime, "01:02:03.04"}}}, "Timecode SMPTE/EBU/Set Time",
                 {"01:02:03.04CT"}),
        Control2("SetTimeWithColumnZero", {{{kColumn, "0"}}}, "Timecode SMPTE/EBU/Set Time", {},
                 {kColumnRange}),
        Control2("GetTimeReadsNoField", {{{kRow, "9"}}}, "Timecode SMPTE/EBU/Get Time", {"CT"}),
        Control2("TimecodeStart", {}, "Timecode SMPTE/EBU/Start", {"ES"}),
        Control2("TimecodeStop", {}, "Timecode SMPTE/EBU/Stop", {"DS"}),
        Control2("TimecodePause", {}, "Timecode SMPTE/EBU/Pause", {"IS"}),
        Control2("TimecodeStopLoop", {}, "Timecode SMPTE/EBU/Stop Loop", {"PA"}),
        Control2("GetVersion", {}, "Timecode SMPTE/EBU/Get Version", {"?S"}, {}, "Steward")),
    CaseName);

// Group and field have the same caption on this page, so both halves are equal. The group half is
// what tells the Set and Get buttons of the four groups apart.
constexpr char kAddress[] = "Redundant IP Address/Redundant IP Address";
constexpr char kJack[] = "Redundant Ethernet Jack/Redundant Ethernet Jack";
constexpr char kMasterSlave[] = "Master Slave/Master Slave";
constexpr char kTimeout[] = "Master Slave Timeout Period/Master Slave Timeout Period";

// As with Control, a row that expects a prompt has to call On itself; here that is the refused
// timeout.
PageCase Redundant(const char* name, Input input, const char* button, QList<QByteArray> sent,
                   const char* product = "Overseer") {
    return On(kRedundantPage, product, name, std::move(input), button, std::move(sent));
}

INSTANTIATE_TEST_SUITE_P(
    RedundantPage, OverseerClicks,
    ::testing::Values(
        Redundant("AddressAtOpen", {}, "Redundant IP Address/Set", {"192.168.0.254RI"}),
        Redundant("AddressTyped", {{{kAddress, "10.0.0.5"}}}, "Redundant IP Address/Set", {"10.0.0.5RI"},
                  "Warden"),
        Redundant("AddressLeadingZerosDropped", {{{kAddress, "10.01.0.09"}}}, "Redundant IP Address/Set",
                  {"10.1.0.9RI"}),
        Redundant("AddressGet", {}, "Redundant IP Address/Get", {"RI"}),
        Redundant("JackAAtOpen", {}, "Redundant Ethernet Jack/Set", {"ARX"}),
        Redundant("JackB", {{}, {}, {}, {{kJack, "B"}}}, "Redundant Ethernet Jack/Set", {"BRX"}, "Steward"),
        Redundant("JackTypedNoEntry", {{}, {}, {{kJack, "C"}}}, "Redundant Ethernet Jack/Set", {"RX"}),
        Redundant("JackGet", {}, "Redundant Ethernet Jack/Get", {"RX"}),
        Redundant("StandAloneAtOpen", {}, "Master Slave/Set", {"0MS"}),
        Redundant("Master", {{}, {}, {}, {{kMasterSlave, "Force to Master"}}}, "Master Slave/Set", {"2MS"}),
        Redundant("Slave", {{}, {}, {}, {{kMasterSlave, "Force to Slave"}}}, "Master Slave/Set", {"1MS"},
                  "Warden"),
        Redundant("MasterSlaveTypedNoEntry", {{}, {}, {{kMasterSlave, "Master"}}}, "Master Slave/Set",
                  {"MS"}),
        Redundant("MasterSlaveTypedAnEntry", {{}, {}, {{kMasterSlave, "Force to Slave"}}}, "Master Slave/Set",
                  {"1MS"}),
        Redundant("MasterSlaveGet", {}, "Master Slave/Get", {"MS"}),
        Redundant("TimeoutAtOpen", {}, "Master Slave Timeout Period/Set", {"5000TMS"}),
        Redundant("TimeoutAsTyped", {{{kTimeout, "2.5 s"}}}, "Master Slave Timeout Period/Set", {"2.5 sTMS"}),
        Redundant("TimeoutEmpty", {{{kTimeout, ""}}}, "Master Slave Timeout Period/Set", {"TMS"}),
        Redundant("TimeoutGet", {}, "Master Slave Timeout Period/Get", {"TMS"}),
        On(kRedundantPage, "Overseer", "RefusedTimeoutStopsItsSet", {{{kTimeout, kEuro}}},
           "Master Slave Timeout Period/Set", {}, {kEuroRefused}),
        Redundant("RefusedTimeoutLeavesMasterSlave", {{{kTimeout, kEuro}}}, "Master Slave/Set", {"0MS"}),
        Redundant("RefusedTimeoutLeavesAddress", {{{kTimeout, kEuro}}}, "Redundant IP Address/Set",
                  {"192.168.0.254RI"})),
    CaseName);

// OverseerCommands has a constant of the same name. In the builder test an unqualified kDeviceName
// would find this description first, hence the qualified name there.
constexpr char kDeviceName[] = "Device Name/Device Name";
constexpr char kScript[] = "Active Script/Active Script";

PageCase NameScript(const char* name, Input input, const char* button, QList<QByteArray> sent,
                    const char* product = "Overseer") {
    return On(kNameScriptPage, product, name, std::move(input), button, std::move(sent));
}

// Name and script are wrapped in quotes even when empty, so setting an empty name sends "\"\"NM"
// and stays distinct from Get, which sends "NM" alone. The two fields are checked separately: a
// refused name still lets the script be set, and the reverse.
INSTANTIATE_TEST_SUITE_P(
    NameScriptPage, OverseerClicks,
    ::testing::Values(
        NameScript("NameAtOpen", {}, "Device Name/Set", {"\"Device1\"NM"}),
        NameScript("NameTyped", {{{kDeviceName, "Stage Left"}}}, "Device Name/Set", {"\"Stage Left\"NM"},
                   "Warden"),
        NameScript("NameEmpty", {{{kDeviceName, ""}}}, "Device Name/Set", {"\"\"NM"}),
        NameScript("NameGet", {}, "Device Name/Get", {"NM"}),
        NameScript("ScriptAtOpen", {}, "Active Script/Set", {"\"Script.vesk\"SF"}, "Steward"),
        NameScript("ScriptTyped", {{{kScript, "Show 2.vesk"}}}, "Active Script/Set", {"\"Show 2.vesk\"SF"}),
        NameScript("ScriptGet", {}, "Active Script/Get", {"SF"}),
        NameScript("EditDateGet", {}, "Active Script Edit Date/Get", {"FT"}),
        On(kNameScriptPage, "Overseer", "RefusedNameStopsItsSet", {{{kDeviceName, kEuro}}}, "Device Name/Set",
           {}, {kEuroRefused}),
        NameScript("RefusedNameLeavesScript", {{{kDeviceName, kEuro}}}, "Active Script/Set",
                   {"\"Script.vesk\"SF"}),
        On(kNameScriptPage, "Overseer", "RefusedScriptStopsItsSet", {{{kScript, kEuro}}}, "Active Script/Set",
           {}, {kEuroRefused}),
        NameScript("RefusedScriptLeavesName", {{{kScript, kEuro}}}, "Device Name/Set", {"\"Device1\"NM"})),
    CaseName);

// What the pages show when they open ------------------------------------------------------------

class OverseerPages : public SheetPageTest {
protected:
    // Call this after Show, with the description of a line edit that is on the page, since the
    // result is used without a null check.
    QString Text(const char* description) { return Described<QLineEdit>(page.get(), description)->text(); }
    // Looks the combo box up afresh at each call. After Show or ReAdd, call it again rather than
    // keep an earlier pointer.
    QComboBox* List(const char* description) { return Described<QComboBox>(page.get(), description); }
    // Searches for a QWidget so that buttons, line edits and combo boxes can share one list of
    // descriptions. A control that isn't found reads as disabled, so a misspelled description
    // would satisfy an EXPECT_FALSE; a matching EXPECT_TRUE on another product guards against
    // that.
    bool Enabled(const char* description) {
        QWidget* widget = Described<QWidget>(page.get(), description);
        return widget && widget->isEnabled();
    }
};

// Pins the encoding of an accented letter on its way from a key press to the command bytes.
TEST_F(OverseerPages, TypedLatinOneGoesOutOneBytePerCharacter) {
    Show(kControlPage, "Overseer");
    auto* sequence = Described<QLineEdit>(page.get(), kSequence);
    ASSERT_NE(sequence, nullptr);
    Type(page.get(), kSequence, "Caf");
    // A line edit inserts the text carried by the key event and not its key code, so the event has
    // to bring the letter itself.
    QTest::sendKeyEvent(QTest::Click, sequence, Qt::Key_Eacute, QStringLiteral("\u00e9"), Qt::NoModifier);
    ASSERT_EQ(sequence->text(), QStringLiteral("Caf\u00e9"));
    Click(page.get(), "Sequences/Start");
    // U+00E9 is the single byte E9 in Latin-1, where UTF-8 would send the two bytes C3 A9. The hex
    // escape ends before the P, because P is no hex digit.
    EXPECT_EQ(target.sent, QList<Sent>({{"Caf\xe9PL", true, {}}}));
}

// A screen reader tells each control apart by its description: the time box is not its button.
TEST_F(OverseerPages, Control2DescribesEachControlOnce) {
    Show(kControl2Page, "Overseer");
    // Unique across buttons and fields alike: a reader announces both kinds by description.
    EXPECT_GT(Accessibility::ExpectAccessible(*page, Accessibility::Sharing::None), 15);
    auto* time = Described<QLineEdit>(page.get(), kTime);
    ASSERT_NE(time, nullptr);
    // The box is named "Time" while the button in the same group is "Set Time", so their
    // descriptions differ as well.
    EXPECT_EQ(time->accessibleName(), "Time");
    EXPECT_NE(Described<QPushButton>(page.get(), "Timecode SMPTE/EBU/Set Time"), nullptr);
}

// The AtOpen rows of the Control table send these same texts, so a changed default has to be
// changed in both places.
TEST_F(OverseerPages, ControlOpensWithItsExamples) {
    Show(kControlPage, "Overseer");
    EXPECT_EQ(Text(kSequence), "default");
    EXPECT_EQ(Text(kVariable), "myVar");
    EXPECT_EQ(Text(kValue), "1");
    EXPECT_EQ(Text(kOutput), "output1");
    EXPECT_EQ(Text(kDevice), "myDevice");
    EXPECT_EQ(Text(kMessage), "\"my message\"h0D");
}

// Checks the defaults behind the AtOpen rows of this page, then the exact content and order of the
// command list.
TEST_F(OverseerPages, Control2OpensWithItsValuesAndTheSortedCommandList) {
    Show(kControl2Page, "Overseer");
    EXPECT_EQ(Text(kText), "Display Text");
    EXPECT_EQ(Text(kRow), "1");
    EXPECT_EQ(Text(kColumn), "1");
    EXPECT_EQ(Text(kCommandDevice), "1");
    EXPECT_EQ(Text(kTime), "00:00:00.00");
    for (const char* data : {kData1, kData2, kData3, kData4})
        EXPECT_EQ(Text(data), "") << data;
    QComboBox* command = List(kCommand);
    ASSERT_NE(command, nullptr);
    EXPECT_TRUE(command->isEditable());
    // The opening choice is not the first entry: "Start" stands at index 23 of the sorted list, so
    // a page that merely left the list at its top would show "Add".
    EXPECT_EQ(command->currentText(), "Start");
    QStringList entries;
    for (int i = 0; i < command->count(); ++i)
        entries << command->itemText(i);
    // An entry's text is itself sent in the Execute command, as in "1|Set Variable =|5|7EX". The
    // spelling, down to the trailing equals sign, is therefore part of what the product receives.
    EXPECT_EQ(entries, QStringList({"Add",
                                    "Arm",
                                    "BitAnd",
                                    "BitOr",
                                    "Blink",
                                    "Concatinate",
                                    "Disarm",
                                    "Display",
                                    "Divide",
                                    "Format",
                                    "Get Seq Time",
                                    "Message Out",
                                    "Mod",
                                    "Multiply",
                                    "Off",
                                    "On",
                                    "Out Port",
                                    "Pause",
                                    "Pulse",
                                    "Recover Display",
                                    "Reset",
                                    "Restore Variable",
                                    "Set Variable =",
                                    "Start",
                                    "Stop Loop",
                                    "Store Display",
                                    "Store Variable",
                                    "Subtract",
                                    "Timecode Pause",
                                    "Timecode Start",
                                    "Timecode Stop",
                                    "Timecode Stop Loop",
                                    "Toggle"}));
}

// Tests the builders alone. They return the bytes without a carriage return and don't refuse
// anything here: empty arguments and indexes outside a list still give a command.
TEST(OverseerCommands, ArgumentsSeparatorsAndCodes) {
    using namespace OverseerCommands;
    struct Case {
        const char* what;
        QByteArray built;
        QByteArray expected;
    };
    // The index -1 is what a combo box reports when nothing matches; it and an index past the end
    // both give the bare code. The role list runs stand alone, master, slave, but the digits sent
    // are 0, 2 and 1. Addresses are read with the highest byte first: 0xC0A800FE splits into C0,
    // A8, 00, FE, or 192.168.0.254. Quotes inside quoted text are not escaped, so a"b becomes
    // "a"b" between the outer quotes.
    const Case cases[] = {
        {"sequence", ArgumentCommand("default", kStart), "defaultPL"},
        {"empty argument sends the code alone", ArgumentCommand("", kStatus), "SQ"},
        {"typed text is not trimmed", ArgumentCommand(" 5 ", kReset), " 5 RJ"},
        {"variable", SetVariableCommand("myVar", "1"), "myVar|1VA"},
        {"output on", OutputCommand("output1", OutputState::On), "output11OU"},
        {"output off", OutputCommand("7", OutputState::Off), "70OU"},
        {"output toggle", OutputCommand("", OutputState::Toggle), "2OU"},
        {"message out", MessageOutCommand("myDevice", "\"my message\"h0D"), "myDevice|\"my message\"h0DSS"},
        {"display", DisplayCommand("Display Text", 1, 1), "\"Display Text\"|1|1DI"},
        {"display quote kept", DisplayCommand("a\"b", 8, 42), "\"a\"b\"|8|42DI"},
        {"execute without data", ExecuteCommand("1", "Start", {}), "1|StartEX"},
        {"execute skips empty data", ExecuteCommand("1", "Set Variable =", {"", "5", "", "7"}),
         "1|Set Variable =|5|7EX"},
        {"execute all data", ExecuteCommand("d", "c", {"1", "2", "3", "4"}), "d|c|1|2|3|4EX"},
        {"jack A", RedundantJackCommand(0), "ARX"},
        {"jack B", RedundantJackCommand(1), "BRX"},
        {"jack none", RedundantJackCommand(-1), "RX"},
        {"jack past the list", RedundantJackCommand(2), "RX"},
        {"stand alone", MasterSlaveCommand(0), "0MS"},
        {"master", MasterSlaveCommand(1), "2MS"},
        {"slave", MasterSlaveCommand(2), "1MS"},
        {"no role", MasterSlaveCommand(-1), "MS"},
        {"role past the list", MasterSlaveCommand(3), "MS"},
        {"address", RedundantAddressCommand(0xC0A800FE), "192.168.0.254RI"},
        {"address zeros", RedundantAddressCommand(0), "0.0.0.0RI"},
        {"address last", RedundantAddressCommand(0x0A000005), "10.0.0.5RI"},
        {"device name", QuotedCommand("Device1", OverseerCommands::kDeviceName), "\"Device1\"NM"},
        {"script one byte per character", QuotedCommand("Z\u00fcrich", kActiveScript), "\"Z\xfcrich\"SF"},
    };
    // EXPECT rather than ASSERT lets the loop go on after a mismatch, and the label names the row
    // that failed.
    for (const Case& c : cases)
        EXPECT_EQ(c.built, c.expected) << c.what;
}

// The refusal text is empty when the command may go out. With both fields empty the device is
// asked for first, so the user sees one prompt at a time.
TEST(OverseerCommands, ExecuteNeedsADeviceFirstThenACommand) {
    using namespace OverseerCommands;
    struct Case {
        const char* device;
        const char* command;
        const char* refusal;
    };
    // The test is for empty text, not blank text: a device of one space is accepted, in line with
    // arguments being sent untrimmed.
    for (const Case& c : {Case{"", "", kNoDevice}, Case{"", "Start", kNoDevice}, Case{"1", "", kNoCommand},
                          Case{" ", "x", ""}, Case{"1", "Start", ""}})
        EXPECT_EQ(ExecuteRefusal(c.device, c.command), QString::fromLatin1(c.refusal))
            << "'" << c.device << "' '" << c.command << "'";
    // The flag says whether there is a second jack. Without it the list holds A alone, as the page
    // shows for Warden.
    EXPECT_EQ(JackEntries(true), QStringList({"A", "B"}));
    EXPECT_EQ(JackEntries(false), QStringList({"A"}));
}

TEST(OverseerCommands, ScriptCommandsSortWithoutRegardToCase) {
    const QStringList names = OverseerCommands::ScriptCommandNames();
    // Must agree with the full list expected when Control2 opens; adding a command means changing
    // both.
    EXPECT_EQ(names.size(), 33);
    // Comparing neighbours is enough to prove the whole order. Since the comparison is strict, it
    // also rules out two names that differ only in case.
    for (qsizetype i = 1; i < names.size(); ++i)
        EXPECT_LT(names[i - 1].compare(names[i], Qt::CaseInsensitive), 0) << names[i].toStdString();
    // "BitAnd" before "Blink": case does not order them.
    EXPECT_LT(names.indexOf("BitOr"), names.indexOf("Blink"));
}

// These controls follow the product: disabled for Warden, enabled for Steward. Using one list for
// both checks means a description that matches nothing can't pass unnoticed.
const char* const kDisplayAndTimecode[] = {kText,
                                           kRow,
                                           kColumn,
                                           "Display/Display",
                                           kTime,
                                           "Timecode SMPTE/EBU/Get Time",
                                           "Timecode SMPTE/EBU/Get Version",
                                           "Timecode SMPTE/EBU/Start",
                                           "Timecode SMPTE/EBU/Stop",
                                           "Timecode SMPTE/EBU/Pause",
                                           "Timecode SMPTE/EBU/Stop Loop"};
// The script command group stays usable on Warden, which the ExecuteOnWarden row also depends on.
const char* const kCuewright[] = {
    kCommandDevice, kCommand, kData1, kData2, kData3, kData4, "Cuewright Command/Execute"};

// Starts with the product that lacks the controls and then moves to one that has them, so it also
// shows that disabling is undone and not left over on the page.
TEST_F(OverseerPages, WardenHasNoDisplayOrTimecodeButKeepsScriptCommands) {
    Show(kControl2Page, "Warden");
    for (const char* control : kDisplayAndTimecode)
        EXPECT_FALSE(Enabled(control)) << control;
    for (const char* control : kCuewright)
        EXPECT_TRUE(Enabled(control)) << control;

    // The same page object on a controller that has them.
    ReAdd("Steward");
    for (const char* control : kDisplayAndTimecode)
        EXPECT_TRUE(Enabled(control)) << control;
    // Clicking shows that the control works again after the change, beyond merely looking enabled.
    // Nothing was clicked earlier, so the list of sent commands must hold this one entry.
    Click(page.get(), "Timecode SMPTE/EBU/Start");
    EXPECT_EQ(target.sent, QList<Sent>({{"ES", true, {}}}));
}

// Goes through the three products, since the number of jacks decides both the list's entries and
// whether the group can be used.
TEST_F(OverseerPages, RedundantOffersJackBOnlyWithTwoJacks) {
    struct Case {
        const char* product;
        QStringList jacks;
    };
    for (const Case& c : {Case{"Overseer", {"A", "B"}}, Case{"Steward", {"A", "B"}}, Case{"Warden", {"A"}}}) {
        Show(kRedundantPage, c.product);
        QComboBox* jack = List(kJack);
        ASSERT_NE(jack, nullptr);
        QStringList entries;
        for (int i = 0; i < jack->count(); ++i)
            entries << jack->itemText(i);
        EXPECT_EQ(entries, c.jacks) << c.product;
        EXPECT_EQ(jack->currentIndex(), 0) << c.product;
        // With a single jack there is nothing to choose, so the list and both of its buttons are
        // disabled, while A still shows as the current entry.
        const bool dual = c.jacks.size() == 2;
        EXPECT_EQ(jack->isEnabled(), dual) << c.product;
        EXPECT_EQ(Enabled("Redundant Ethernet Jack/Set"), dual) << c.product;
        EXPECT_EQ(Enabled("Redundant Ethernet Jack/Get"), dual) << c.product;

        QComboBox* role = List(kMasterSlave);
        // The order matters more than the words: MasterSlaveCommand takes the index, so swapping
        // two entries would send the wrong role digit.
        ASSERT_EQ(role->count(), 3);
        EXPECT_EQ(role->itemText(0), "Force to be Stand Alone");
        EXPECT_EQ(role->itemText(1), "Force to Master");
        EXPECT_EQ(role->itemText(2), "Force to Slave");
        EXPECT_EQ(role->currentIndex(), 0);
        EXPECT_TRUE(role->isEditable());
        EXPECT_EQ(Text(kAddress), "192.168.0.254") << c.product;
        EXPECT_EQ(Text(kTimeout), "5000") << c.product;
        EXPECT_TRUE(Enabled("Master Slave/Set"));
        // The unit is a plain label without a description to look up, so the labels of the page
        // are searched by text. Once found, the flag stays true through the rest of the loop.
        bool unit = false;
        for (QLabel* label : page->findChildren<QLabel*>())
            unit = unit || label->text() == "ms";
        EXPECT_TRUE(unit) << "the timeout's unit";
    }
}

TEST_F(OverseerPages, NameScriptOpensWithItsExamplesAndTheDateCannotBeEdited) {
    Show(kNameScriptPage, "Overseer");
    EXPECT_EQ(Text(kDeviceName), "Device1");
    EXPECT_EQ(Text(kScript), "Script.vesk");
    auto* date = Described<QLineEdit>(page.get(), "Active Script Edit Date/Active Script Edit Date");
    ASSERT_NE(date, nullptr);
    EXPECT_EQ(date->text(), "2009-02-13 23:31:30");
    EXPECT_TRUE(date->isReadOnly());
    // The flag alone says little about behaviour, so a key is sent as well and the text must stay
    // as it was.
    QTest::keyClicks(date, "x");
    EXPECT_EQ(date->text(), "2009-02-13 23:31:30");
}

// The order is type, ReadBack, ReAdd. ReadBack has to accept the values before the page is added
// again, and the ASSERT stops the test if it doesn't, because the comparisons after it would then
// mean nothing.
TEST_F(OverseerPages, TypedValuesComeBackAfterAProductChange) {
    Show(kRedundantPage, "Overseer");
    Type(page.get(), kAddress, "10.1.2.3");
    Type(page.get(), kTimeout, "750");
    Choose(List(kMasterSlave), "Force to Slave");
    ASSERT_TRUE(page->ReadBack());
    ReAdd("Steward");
    EXPECT_EQ(Text(kAddress), "10.1.2.3");
    EXPECT_EQ(Text(kTimeout), "750");
    EXPECT_EQ(List(kMasterSlave)->currentText(), "Force to Slave");
    // The click shows that the restored role is a real list entry and not just matching text:
    // "Force to Slave" is index 2, which sends 1.
    Click(page.get(), "Master Slave/Set");
    EXPECT_EQ(target.sent, QList<Sent>({{"1MS", true, {}}}));

    Show(kControl2Page, "Overseer");
    Type(page.get(), kTime, "10:00:00.00");
    // "Fade" is not in the command list, so this checks that free text survives and isn't replaced
    // by an entry.
    TypeInto(List(kCommand), "Fade");
    ASSERT_TRUE(page->ReadBack());
    ReAdd("Overseer");
    EXPECT_EQ(Text(kTime), "10:00:00.00");
    EXPECT_EQ(List(kCommand)->currentText(), "Fade");

    Show(kNameScriptPage, "Overseer");
    Type(page.get(), kDeviceName, "Booth");
    ASSERT_TRUE(page->ReadBack());
    ReAdd("Warden");
    EXPECT_EQ(Text(kDeviceName), "Booth");
}

// The value out of range is typed into the column, where 99 exceeds the limit of 42. ReadBack must
// report failure, prompt once and leave the cursor in the box to be corrected.
TEST_F(OverseerPages, LeavingControl2WithARowOutOfRangeIsRefused) {
    Show(kControl2Page, "Overseer");
    Type(page.get(), kColumn, "99");
    EXPECT_FALSE(page->ReadBack());
    EXPECT_EQ(target.prompter.Texts(), QStringList({kColumnRange}));
    // focusWidget gives the child that was last given focus even when the window isn't active, so
    // the check doesn't depend on the test window being in front.
    EXPECT_EQ(page->focusWidget(), Described<QLineEdit>(page.get(), kColumn));
}

TEST_F(OverseerPages, EveryControlIsDescribedForScreenReaders) {
    // Runs the accessibility check with its default sharing rule, unlike the Control2 test, which
    // asks for descriptions that are unique across buttons and fields.
    for (const PageUnderTest& kind : {kControlPage, kControl2Page, kRedundantPage, kNameScriptPage}) {
        // Adds the page's caption to failures raised inside the helper, which would otherwise not
        // say which of the four pages was open.
        SCOPED_TRACE(CaptionOf(kind.kind));
        ExpectAccessible(Show(kind, "Overseer"));
    }
}

// The sheet ----------------------------------------------------------------------------------------

TEST(ShowControllerSheet, EachControllerShowsItsNineTabsInOrder) {
    // Declared before the sheet, which is given it by reference: locals are destroyed in reverse
    // order, so the target outlives the sheet.
    RecordingCommandTarget target;
    CProductPropertySheet sheet(target);
    // One sheet goes through the three products in turn, so tabs left behind by the previous
    // product would show up as extra captions.
    for (const char* product : {"Overseer", "Steward", "Warden"}) {
        sheet.SetProduct(ProductNamed(product));
        EXPECT_EQ(TabCaptions(sheet),
                  QStringList({"General", "Control", "Control2", "Redundant", "Name/Script", "Date/Time",
                               "Network", "SMTP/HTTP", "Custom"}))
            << product;
        // Captions don't show which page stands behind a tab. These two lines tie positions 1 and
        // 4, "Control" and "Name/Script", to the page objects themselves.
        EXPECT_EQ(sheet.widget(1), sheet.Page(PageKind::OverseerControl)) << product;
        EXPECT_EQ(sheet.widget(4), sheet.Page(PageKind::OverseerNameScript)) << product;
    }
}

} // namespace
