#include "catalogue/ProductInfo.h"
#include "channels/PcClockInfo.h"
#include "pagelogic/config/NetworkCommands.h"
#include "pagelogic/config/SchedCommands.h"
#include "pagelogic/config/SmpteCommands.h"
#include "pagelogic/config/SmtpHttpCommands.h"

#include <gtest/gtest.h>

namespace {

// Catalogue ids of the products the cases use.
enum Id {
    // The values go straight into ProductInfo, so they must match the catalogue. Two products have
    // no name here: the Wayfarer row passes 9 and the custom product test passes 30.
    Quartet = 0,
    Pavane = 1,
    Mp3 = 5,
    OctavoNet = 7,
    Cantata = 8,
    Carousel = 10,
    Portico = 12,
    AvSpindleHd = 16,
    Overseer = 21,
    Warden = 23,
    Flare = 31,
    Gigue = 33,
};

quint32 Address(const char* dotted) {
    quint32 a = 0;
    for (const QByteArray& octet : QByteArray(dotted).split('.'))
        a = (a << 8) | octet.toUInt();
    return a;
}

} // namespace

// ---- Network -------------------------------------------------------------------------------------

namespace {
using NetworkCommands::Button;

// One press of a network button. A row gives the jack both as a list position and as its text, and
// the two have to agree: index 1 goes with "B" on Overseer, index 3 with "Reproducer 3" on
// AvSpindleHd.
struct NetworkCase {
    const char* name;
    int product;
    bool set;
    Button button;
    int jackIndex;
    const char* jackText;
    QByteArray expected;
    // Rows that leave this out expect an empty range. Password rows give {0, 8}, which covers the
    // eight letters of "mulberry" and stops before the code, so "PW" stays readable.
    SecretRange secret = {};
};

// Every value differs from the others, so a Build that reads the wrong field gives a visibly wrong
// message. The three addresses in particular are never equal; otherwise a gateway sent as the mask
// would pass.
NetworkCommands::Fields NetworkFields(const NetworkCase& c) {
    NetworkCommands::Fields f;
    f.set = c.set;
    f.jackIndex = c.jackIndex;
    f.jackText = QString::fromLatin1(c.jackText);
    f.ipAddress = Address("10.0.0.5");
    f.subnetMask = Address("255.255.0.0");
    f.gateway = Address("10.0.0.1");
    f.username = QStringLiteral("admin");
    f.password = QStringLiteral("mulberry");
    f.dhcp = QStringLiteral("On");
    f.deviceId = 42;
    return f;
}
} // namespace

TEST(NetworkCommands, MessagesByProductModeAndButton) {
    const NetworkCase cases[] = {
        {"Set IP on Quartet", Quartet, true, Button::IpAddress, 0, "", "10.0.0.5IP"},
        {"Get IP on Quartet", Quartet, false, Button::IpAddress, 0, "", "IP"},
        {"Get gateway on Overseer jack B", Overseer, false, Button::Gateway, 1, "B", "BGW"},
        {"Set gateway on Overseer jack B", Overseer, true, Button::Gateway, 1, "B", "10.0.0.1BGW"},
        {"Set mask on reproducer 3", AvSpindleHd, true, Button::SubnetMask, 3, "Reproducer 3",
         "255.255.0.0R03SM"},
        {"Get mask on reproducer 3", AvSpindleHd, false, Button::SubnetMask, 3, "Reproducer 3", "R03SM"},
        {"Set IP on the controller", AvSpindleHd, true, Button::IpAddress, 0, "Controller", "10.0.0.5IP"},
        {"reproducer 8 has two digits", AvSpindleHd, true, Button::Gateway, 8, "Reproducer 8",
         "10.0.0.1R08GW"},
        {"Set user on Portico", Portico, true, Button::Username, 0, "", "adminSETUSER"},
        {"Get user on Portico", Portico, false, Button::Username, 0, "", "?USERPASS"},
        {"Get IP on Portico", Portico, false, Button::IpAddress, 0, "", "?IP"},
        {"Set IP on Portico", Portico, true, Button::IpAddress, 0, "", "10.0.0.5SETIP"},
        {"Get mask on Portico", Portico, false, Button::SubnetMask, 0, "", "?SUB"},
        {"Set mask on Portico", Portico, true, Button::SubnetMask, 0, "", "255.255.0.0SETSUB"},
        {"Get gateway on Portico", Portico, false, Button::Gateway, 0, "", "?GW"},
        {"Set gateway on Portico", Portico, true, Button::Gateway, 0, "", "10.0.0.1SETGW"},
        {"Set password on Portico", Portico, true, Button::Password, 0, "", "mulberrySETPASS", {0, 8}},
        {"Set DHCP on Flare jack A", Flare, true, Button::DhcpEnable, 0, "A", "1ADH"},
        {"Set user on Overseer jack A", Overseer, true, Button::Username, 0, "A", "adminAUS"},
        {"Set password on Overseer jack B", Overseer, true, Button::Password, 1, "B", "mulberryBPW", {0, 8}},
        {"Set password on Quartet", Quartet, true, Button::Password, 0, "", "mulberryPW", {0, 8}},
        {"device id never takes a jack", Overseer, true, Button::DeviceId, 1, "B", "42ID"},
        {"Get device id", Quartet, false, Button::DeviceId, 0, "", "ID"},
        {"Warden sends no jack letter", Warden, true, Button::Gateway, 1, "B", "10.0.0.1GW"},
        {"Get user on Carousel", Carousel, false, Button::Username, 0, "", "US"},
        {"Set user on Carousel", Carousel, true, Button::Username, 0, "", "adminUS"},
    };
    for (const NetworkCase& c : cases) {
        // The loop's expectations do not name the row, so the trace puts it into each failure
        // report.
        SCOPED_TRACE(c.name);
        const ProductInfo product(c.product);
        const PageCommand command = NetworkCommands::Build(c.button, NetworkFields(c), product);
        EXPECT_EQ(command.message, c.expected);
        // The carriage return is a flag beside the message and not a byte in it, which is why no
        // expected text ends with one.
        EXPECT_TRUE(command.appendCr);
        EXPECT_EQ(command.secret, c.secret);
    }
}

// Covers the values that need a rule of their own. Only the exact text "On" enables DHCP; "on" and
// the empty text both send 0.
TEST(NetworkCommands, DhcpAndEmptyTexts) {
    const ProductInfo quartet(Quartet);
    NetworkCommands::Fields f;
    f.set = true;
    // Only the first row spells out std::pair. The list takes its element type from that row, and
    // the plain braced rows are then converted to it, so the first row must keep the type name.
    for (const auto& [text, expected] :
         {std::pair{"Off", "0DH"}, {"On", "1DH"}, {"", "0DH"}, {"on", "0DH"}}) {
        f.dhcp = QString::fromLatin1(text);
        EXPECT_EQ(NetworkCommands::Build(Button::DhcpEnable, f, quartet).message, expected) << text;
    }
    f.username.clear();
    // An empty name leaves just the code. These are the same bytes that the Carousel row above
    // expects for a Get.
    EXPECT_EQ(NetworkCommands::Build(Button::Username, f, quartet).message, "US");
    f.password.clear();
    const PageCommand empty = NetworkCommands::Build(Button::Password, f, quartet);
    EXPECT_EQ(empty.message, "PW");
    // With no password text there is nothing to hide, so the range must be empty and must not
    // cover the code.
    EXPECT_TRUE(empty.secret.IsEmpty());
    // Ids go out as plain decimals of any length, without padding: 42 gives "42ID" and 126 gives
    // "126ID".
    f.deviceId = 126;
    EXPECT_EQ(NetworkCommands::Build(Button::DeviceId, f, quartet).message, "126ID");
}

// Reads the values a new Fields object starts with, before anything is typed. DottedAddress turns
// the packed number back into text, highest byte first, the reverse of Address above.
TEST(NetworkCommands, DefaultAddressesAreDotted) {
    const NetworkCommands::Fields f;
    EXPECT_EQ(NetworkCommands::DottedAddress(f.ipAddress), "192.168.0.254");
    EXPECT_EQ(NetworkCommands::DottedAddress(f.subnetMask), "255.255.255.0");
    EXPECT_EQ(NetworkCommands::DottedAddress(f.gateway), "192.168.0.1");
    // Zero still prints all four octets and does not come out as empty text.
    EXPECT_EQ(NetworkCommands::DottedAddress(0), "0.0.0.0");
}

// Products with two network jacks list A and B, and single-jack products get an empty list. On
// AvSpindleHd the controller comes first, followed by eight reproducers, so a list index equals
// the reproducer number.
TEST(NetworkCommands, JackItemsByProduct) {
    EXPECT_EQ(NetworkCommands::JackItems(ProductInfo(Overseer)), QStringList({"A", "B"}));
    EXPECT_EQ(NetworkCommands::JackItems(ProductInfo(Flare)), QStringList({"A", "B"}));
    EXPECT_TRUE(NetworkCommands::JackItems(ProductInfo(Warden)).isEmpty());
    EXPECT_TRUE(NetworkCommands::JackItems(ProductInfo(Quartet)).isEmpty());
    const QStringList spindle = NetworkCommands::JackItems(ProductInfo(AvSpindleHd));
    // An ASSERT ends the test here on a wrong size, because front, at(3) and back below would read
    // outside a shorter list.
    ASSERT_EQ(spindle.size(), 9);
    EXPECT_EQ(spindle.front(), "Controller");
    EXPECT_EQ(spindle.at(3), "Reproducer 3");
    EXPECT_EQ(spindle.back(), "Reproducer 8");
}

// A button is enabled only if the product has the setting, and the password button also needs Set.
// An input field needs both the setting and Set.
TEST(NetworkCommands, EnabledStates) {
    const ProductInfo carousel(Carousel), portico(Portico), pavane(Pavane);
    // Get: every button the product has, except the password, which cannot be queried.
    EXPECT_TRUE(NetworkCommands::ButtonEnabled(Button::Username, carousel, false));
    EXPECT_FALSE(NetworkCommands::ButtonEnabled(Button::Password, carousel, false));
    EXPECT_TRUE(NetworkCommands::ButtonEnabled(Button::Password, carousel, true));
    // Set mode does not help when the product lacks the setting: Carousel has no device id,
    // Portico no DHCP and Pavane no password.
    EXPECT_FALSE(NetworkCommands::ButtonEnabled(Button::DeviceId, carousel, true));
    EXPECT_FALSE(NetworkCommands::ButtonEnabled(Button::DhcpEnable, portico, true));
    EXPECT_TRUE(NetworkCommands::ButtonEnabled(Button::DhcpEnable, ProductInfo(Overseer), false));
    EXPECT_FALSE(NetworkCommands::ButtonEnabled(Button::Password, pavane, true));
    // Fields: only in Set, and only for what the product has.
    for (Button b :
         {Button::DhcpEnable, Button::IpAddress, Button::Username, Button::Password, Button::DeviceId})
        EXPECT_FALSE(NetworkCommands::FieldEnabled(b, ProductInfo(Overseer), false));
    EXPECT_TRUE(NetworkCommands::FieldEnabled(Button::IpAddress, carousel, true));
    EXPECT_FALSE(NetworkCommands::FieldEnabled(Button::DeviceId, carousel, true));
}

// ---- Date/Time -----------------------------------------------------------------------------------

namespace {
using SB = SchedCommands::Button;

// 9:05:06 in the morning of 4 July 2026, in a zone five hours west with the US rule.
SchedCommands::PcFacts UsPc() {
    // The date is month first and the hour has a leading zero, unlike the picker texts used below,
    // so a message shows which source it came from. Each call returns a new value, so a case may
    // change its copy freely.
    return {"09:05:06", "07/04/2026", -5, true, "USA"};
}

// Reduces the commands to their bytes for comparison, and checks on the way that each one asks for
// a carriage return and marks nothing as secret. No commands gives an empty vector, which is what
// the out-of-range rows expect.
std::vector<QByteArray> Messages(const std::vector<PageCommand>& commands) {
    std::vector<QByteArray> messages;
    for (const PageCommand& c : commands) {
        EXPECT_TRUE(c.appendCr);
        EXPECT_TRUE(c.secret.IsEmpty());
        messages.push_back(c.message);
    }
    return messages;
}

// The expected value is a list because one button may send several messages or none. Portico takes
// "SETDATE" and then the date as a second message; a latitude of 91 sends nothing.
struct SchedCase {
    const char* name;
    int product;
    bool set;
    bool usePc;
    SB button;
    std::vector<QByteArray> expected;
    // Changes only what a row is about, after the shared fields are filled in. Rows without it
    // keep the defaults.
    std::function<void(SchedCommands::Fields&, SchedCommands::PcFacts&)> adjust = {};
};
} // namespace

// With the PC box ticked, time, date, zone and daylight-saving values come from PcFacts; otherwise
// they come from the fields. Gigue sends the picked date as it stands, "4.7.2026DA", while Portico
// gets slashes and a short year, "4/7/26". The box has no say over latitude, longitude, NTP or the
// jack, whose values come from the fields even in rows that tick it.
TEST(SchedCommands, MessagesByProductModeAndButton) {
    // Carousel and Wayfarer take the daylight rule as a number: USA 1, UTC 2, AUS 3, unknown 0.
    // Octavo-Net folds enable and rule into that number, so "On" with AUS sends "3DT" and "Off"
    // sends "0DT" whatever the rule. Elsewhere two text tests run opposite ways: daylight saving
    // is on only for "on" in any letter case, whereas NTP is off only for the exact text "Off", so
    // "off" and empty text both send 1.
    const SchedCase cases[] = {
        {"PC time on Gigue", Gigue, true, true, SB::Time, {"09:05:06TI"}},
        {"PC date on Gigue", Gigue, true, true, SB::Date, {"07/04/2026DA"}},
        {"picker time", Gigue, true, false, SB::Time, {"13:05:06TI"}},
        {"picker date unchanged", Gigue, true, false, SB::Date, {"4.7.2026DA"}},
        {"Get time", Gigue, false, true, SB::Time, {"TI"}},
        {"PC date on Portico", Portico, true, true, SB::Date, {"SETDATE", "07/04/26"}},
        {"picker date on Portico", Portico, true, false, SB::Date, {"SETDATE", "4/7/26"}},
        {"PC time on Portico", Portico, true, true, SB::Time, {"SETTIME", "09:05:06"}},
        {"picker time on Portico", Portico, true, false, SB::Time, {"SETTIME", "13:05:06"}},
        {"Get time on Portico", Portico, false, true, SB::Time, {"?TIME"}},
        {"Get date on Portico", Portico, false, true, SB::Date, {"?DATE"}},
        {"PC zone UTC-5", Gigue, true, true, SB::Timezone, {"-5TZ"}},
        {"PC zone at bias -330",
         Gigue,
         true,
         true,
         SB::Timezone,
         {"5TZ"},
         [](auto&, auto& pc) { pc.hoursEast = 5; }},
        {"PC zone at bias 0",
         Gigue,
         true,
         true,
         SB::Timezone,
         {"0TZ"},
         [](auto&, auto& pc) { pc.hoursEast = 0; }},
        {"zone list text",
         Gigue,
         true,
         false,
         SB::Timezone,
         {"0 (GMT)TZ"},
         [](auto& f, auto&) { f.timeZone = "0 (GMT)"; }},
        {"zone ignores PC box off-list",
         Gigue,
         true,
         false,
         SB::Timezone,
         {"+05TZ"},
         [](auto& f, auto&) { f.timeZone = "+05"; }},
        {"latitude south 90",
         Gigue,
         true,
         true,
         SB::Latitude,
         {"S90LA"},
         [](auto& f, auto&) { f.latitude = 90, f.north = false; }},
        {"latitude 91 sends nothing",
         Gigue,
         true,
         true,
         SB::Latitude,
         {},
         [](auto& f, auto&) { f.latitude = 91; }},
        {"negative latitude sends nothing",
         Gigue,
         true,
         true,
         SB::Latitude,
         {},
         [](auto& f, auto&) { f.latitude = -5; }},
        {"latitude 0", Gigue, true, true, SB::Latitude, {"N0LA"}, [](auto& f, auto&) { f.latitude = 0; }},
        {"Get latitude out of range still asks",
         Gigue,
         false,
         true,
         SB::Latitude,
         {"LA"},
         [](auto& f, auto&) { f.latitude = 91; }},
        {"longitude default", Gigue, true, true, SB::Longitude, {"E81LO"}},
        {"longitude west 180",
         Gigue,
         true,
         true,
         SB::Longitude,
         {"W180LO"},
         [](auto& f, auto&) { f.longitude = 180, f.east = false; }},
        {"longitude 181 sends nothing",
         Gigue,
         true,
         true,
         SB::Longitude,
         {},
         [](auto& f, auto&) { f.longitude = 181; }},
        {"PC DST enable", Gigue, true, true, SB::DstEnable, {"1SD"}},
        {"PC without DST",
         Gigue,
         true,
         true,
         SB::DstEnable,
         {"0SD"},
         [](auto&, auto& pc) { pc.dstInUse = false; }},
        {"DST list ON ignores case",
         Gigue,
         true,
         false,
         SB::DstEnable,
         {"1SD"},
         [](auto& f, auto&) { f.dstEnable = "oN"; }},
        {"DST list other text",
         Gigue,
         true,
         false,
         SB::DstEnable,
         {"0SD"},
         [](auto& f, auto&) { f.dstEnable = "yes"; }},
        {"PC rule", Gigue, true, true, SB::DstType, {"USADT"}},
        {"PC rule not recognised",
         Gigue,
         true,
         true,
         SB::DstType,
         {"UnknownDT"},
         [](auto&, auto& pc) { pc.ruleName = "Unknown"; }},
        {"rule list text as typed",
         Gigue,
         true,
         false,
         SB::DstType,
         {"NZDT"},
         [](auto& f, auto&) { f.dstType = "NZ"; }},
        {"AUS on Carousel",
         Carousel,
         true,
         false,
         SB::DstType,
         {"3DT"},
         [](auto& f, auto&) { f.dstType = "AUS"; }},
        {"USA on Carousel",
         Carousel,
         true,
         false,
         SB::DstType,
         {"1DT"},
         [](auto& f, auto&) { f.dstType = "USA"; }},
        {"UTC on Wayfarer", 9, true, false, SB::DstType, {"2DT"}, [](auto& f, auto&) { f.dstType = "UTC"; }},
        {"PC rule unknown on Carousel",
         Carousel,
         true,
         true,
         SB::DstType,
         {"0DT"},
         [](auto&, auto& pc) { pc.ruleName = "Unknown"; }},
        {"PC rule AUS on Carousel",
         Carousel,
         true,
         true,
         SB::DstType,
         {"3DT"},
         [](auto&, auto& pc) { pc.ruleName = "AUS"; }},
        {"Get DST enable on Cantata", Cantata, false, true, SB::DstEnable, {"DT"}},
        {"Get DST type on Cantata", Cantata, false, true, SB::DstType, {"DT"}},
        {"DST Off on Octavo-Net",
         OctavoNet,
         true,
         false,
         SB::DstEnable,
         {"0DT"},
         [](auto& f, auto&) { f.dstEnable = "Off", f.dstType = "AUS"; }},
        {"DST On on Octavo-Net sends the rule",
         OctavoNet,
         true,
         false,
         SB::DstEnable,
         {"3DT"},
         [](auto& f, auto&) { f.dstEnable = "On", f.dstType = "AUS"; }},
        {"PC DST on Octavo-Net sends the PC rule", OctavoNet, true, true, SB::DstEnable, {"1DT"}},
        {"NTP Off", Gigue, true, true, SB::NtpEnable, {"0NE"}, [](auto& f, auto&) { f.ntpEnable = "Off"; }},
        {"NTP off in other case is on",
         Gigue,
         true,
         true,
         SB::NtpEnable,
         {"1NE"},
         [](auto& f, auto&) { f.ntpEnable = "off"; }},
        {"NTP empty is on",
         Gigue,
         true,
         true,
         SB::NtpEnable,
         {"1NE"},
         [](auto& f, auto&) { f.ntpEnable = ""; }},
        {"NTP server", Gigue, true, true, SB::NtpServer, {"192.168.0.1NI"}},
        {"Get NTP server", Gigue, false, true, SB::NtpServer, {"NI"}},
        {"jack", Overseer, true, true, SB::EthJack, {"BNJ"}, [](auto& f, auto&) { f.jack = "B"; }},
        {"Get jack", Overseer, false, true, SB::EthJack, {"NJ"}},
    };
    for (const SchedCase& c : cases) {
        SCOPED_TRACE(c.name);
        SchedCommands::Fields f;
        f.set = c.set;
        f.usePc = c.usePc;
        // An afternoon time makes the 24-hour conversion visible: 1:05:06 PM must go out as
        // 13:05:06, which cannot be mistaken for the PC's 09:05:06.
        f.timeText = QStringLiteral("1:05:06 PM");
        f.dateText = QStringLiteral("4.7.2026");
        // Built anew for each row, so a rule name or zone changed by one case does not carry over
        // to the next.
        SchedCommands::PcFacts pc = UsPc();
        // Calling an empty std::function throws, so rows without an adjustment have to skip this
        // step.
        if (c.adjust)
            c.adjust(f, pc);
        // Comparing whole vectors checks the number and order of messages as well as their text,
        // so "SETDATE" has to come before its value.
        EXPECT_EQ(
            Messages(SchedCommands::Build(c.button, f, pc, SchedCommands::FactsOf(ProductInfo(c.product)))),
            c.expected);
    }
}

// Gives the text shown for a value that Build refuses to send. The limits belong to the valid
// range: 90 and 180 are sent, 91 and 181 are not. In the table above, a Get still asks with a
// latitude of 91, since no value is sent then.
TEST(SchedCommands, RangeMessages) {
    SchedCommands::Fields f;
    f.latitude = 91;
    EXPECT_EQ(SchedCommands::RangeError(SB::Latitude, f), QString("Latitude value must be between 0 and 90"));
    // Each button looks only at its own value, so the bad latitude does not affect longitude,
    // which still holds its default.
    EXPECT_EQ(SchedCommands::RangeError(SB::Longitude, f), std::nullopt);
    f.longitude = -1;
    EXPECT_EQ(SchedCommands::RangeError(SB::Longitude, f),
              QString("Longitude value must be between 0 and 180"));
    // Both coordinates are out of range by now, yet the time button reports nothing because it has
    // no limits of its own.
    EXPECT_EQ(SchedCommands::RangeError(SB::Time, f), std::nullopt);
}

// The hour is rewritten as a plain number and the rest is kept. PM adds 12 except at 12 itself,
// and 12 without PM becomes 0, so "12:15" gives "0:15". Hours above 12 pass through, as in
// 23:45:10. The AM or PM mark may lack a space before it or have spaces after it, and empty text
// gives "0".
TEST(SchedCommands, TwentyFourHourConversion) {
    const std::pair<const char*, const char*> cases[] = {
        {"1:05:06 PM", "13:05:06"},
        {"12:30:00 AM", "0:30:00"},
        {"09:07", "9:07"},
        {"12:00:00 PM", "12:00:00"},
        {"11:59:59 PM", "23:59:59"},
        {"9:00:00 AM", "9:00:00"},
        {"12:15", "0:15"},
        {"23:45:10", "23:45:10"},
        {"3:04:05 PM  ", "15:04:05"},
        {"7:08:09AM", "7:08:09"},
        {"", "0"},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(SchedCommands::To24Hour(QString::fromLatin1(text)), QString::fromLatin1(expected)) << text;
}

// Cuts the year to its last two digits and turns dots into slashes. Day and month keep their order
// and gain no zeros, so "4.7.2026" becomes "4/7/26".
TEST(SchedCommands, TwoDigitYear) {
    EXPECT_EQ(SchedCommands::TwoDigitYear("07/04/2026"), "07/04/26");
    EXPECT_EQ(SchedCommands::TwoDigitYear("12.31.2025"), "12/31/25");
    EXPECT_EQ(SchedCommands::TwoDigitYear("4.7.2026"), "4/7/26");
}

// The list shows a sign and two digits, with its own entry for zero. This differs from what the PC
// box sends: five hours west appears as "-05" but goes out as "-5TZ".
TEST(SchedCommands, ValuesShownFromThePc) {
    EXPECT_EQ(SchedCommands::TimeZoneListText(5), "+05");
    EXPECT_EQ(SchedCommands::TimeZoneListText(13), "+13");
    EXPECT_EQ(SchedCommands::TimeZoneListText(0), "0 (GMT)");
    EXPECT_EQ(SchedCommands::TimeZoneListText(-5), "-05");
    EXPECT_EQ(SchedCommands::TimeZoneListText(-11), "-11");
    SchedCommands::PcFacts pc = UsPc();
    EXPECT_EQ(SchedCommands::DstEnableListText(pc), "On");
    EXPECT_EQ(SchedCommands::DstTypeListText(pc), "USA");
    for (const char* rule : {"AUS", "UTC"}) {
        pc.ruleName = rule;
        EXPECT_EQ(SchedCommands::DstTypeListText(pc), rule);
    }
    // The list has to show something for a rule it cannot name, and it falls back to USA. The
    // command does not do this: with the PC box ticked, Gigue sends "UnknownDT".
    pc.ruleName = "Unknown";
    pc.dstInUse = false;
    EXPECT_EQ(SchedCommands::DstTypeListText(pc), "USA");
    EXPECT_EQ(SchedCommands::DstEnableListText(pc), "Off");
}

// The page reads the PC's rule from the months, weeks and hours of its two clock changes only.
TEST(SchedCommands, RuleNameFromTheTransitionDates) {
    struct Case {
        const char* name;
        // The four numbers are month, week, weekday and hour, so {11, 1, 0, 2} is the first Sunday
        // of November at two o'clock.
        TransitionDate standard;
        TransitionDate daylight;
        const char* rule;
    };
    // UTC depends on the months alone: standard time from March and daylight time from October,
    // with any week or hour. USA needs month, week and hour to fit in both dates, so moving one
    // change from 2 to 3 gives "Unknown". Which date is which matters as well, because the
    // European row has the UTC months swapped and is not recognised.
    const Case cases[] = {
        {"standard March, daylight October", {3, 5, 0, 3}, {10, 1, 0, 2}, "UTC"},
        {"any weeks and hours with those months", {3, 1, 6, 0}, {10, 5, 3, 23}, "UTC"},
        {"daylight March, standard October (Europe)", {10, 5, 0, 3}, {3, 5, 0, 2}, "Unknown"},
        {"standard April, daylight October (Sydney)", {4, 1, 0, 3}, {10, 1, 0, 2}, "Unknown"},
        {"US since 2007", {11, 1, 0, 2}, {3, 2, 0, 2}, "USA"},
        {"US since 2007, other hour", {11, 1, 0, 2}, {3, 2, 0, 3}, "Unknown"},
        {"US since 2007, standard in October", {10, 5, 0, 2}, {3, 2, 0, 2}, "Unknown"},
        {"US until 2006", {10, 5, 0, 2}, {4, 1, 0, 2}, "USA"},
        {"US until 2006, standard at 3", {10, 5, 0, 3}, {4, 1, 0, 2}, "Unknown"},
        {"no daylight saving", {}, {}, "Unknown"},
    };
    for (const Case& c : cases) {
        // Only the two dates are filled in, as the name is worked out from them alone.
        TimeZoneFacts facts;
        facts.standardDate = c.standard;
        facts.daylightDate = c.daylight;
        EXPECT_EQ(SchedCommands::RuleName(facts), c.rule) << c.name;
    }
}

// EnabledFor takes the product facts, then Set, then the PC box. Gigue stands for a product with
// clock, location and NTP but no jack choice, Overseer for one with two jacks, Portico for one
// with a clock only, and Mp3 for one without NTP.
TEST(SchedCommands, EnabledStates) {
    using SchedCommands::FactsOf;
    const SchedCommands::ProductFacts gigue = FactsOf(ProductInfo(Gigue)),
                                      overseer = FactsOf(ProductInfo(Overseer)),
                                      portico = FactsOf(ProductInfo(Portico)),
                                      mp3 = FactsOf(ProductInfo(Mp3));
    const auto getMode = SchedCommands::EnabledFor(gigue, false, true);
    EXPECT_TRUE(getMode.clockButtons && getMode.locationButtons && getMode.ntpButtons);
    // In Get mode nothing can be edited, not even the PC box. A failure here prints the whole
    // expression and not the flag at fault, so check the flags one by one.
    EXPECT_FALSE(getMode.usePcBox || getMode.clockFields || getMode.locationFields || getMode.timeZoneList ||
                 getMode.ntpFields || getMode.jackButton || getMode.jackList);
    const auto setPc = SchedCommands::EnabledFor(gigue, true, true);
    EXPECT_TRUE(setPc.usePcBox && setPc.locationFields && setPc.ntpFields);
    // The PC supplies these values, so their inputs are locked. Location and NTP stay open because
    // they have to be entered by hand.
    EXPECT_FALSE(setPc.clockFields || setPc.timeZoneList);
    const auto setOwn = SchedCommands::EnabledFor(gigue, true, false);
    EXPECT_TRUE(setOwn.clockFields && setOwn.timeZoneList);
    EXPECT_TRUE(SchedCommands::EnabledFor(overseer, true, true).jackList);
    EXPECT_TRUE(SchedCommands::EnabledFor(overseer, false, true).jackButton);
    // Asking for the jack is allowed in Get, but choosing one needs Set.
    EXPECT_FALSE(SchedCommands::EnabledFor(overseer, false, true).jackList);
    const auto box = SchedCommands::EnabledFor(portico, true, false);
    EXPECT_TRUE(box.clockButtons && box.clockFields);
    // Portico's clock inputs are open here, but the zone list stays shut, so it does not simply
    // follow the clock fields.
    EXPECT_FALSE(box.locationButtons || box.timeZoneList || box.ntpButtons);
    EXPECT_FALSE(SchedCommands::EnabledFor(mp3, true, false).ntpButtons);
}

// ---- SMPTE ---------------------------------------------------------------------------------------

TEST(SmpteCommands, MessagesForEveryItem) {
    using B = SmpteCommands::Button;
    // One button, the text in its field, and the Set message expected from it.
    struct Case {
        B button;
        const char* text;
        QByteArray expected;
    };
    // Frame rates are numbered from the end of their list: "30" is first of six and sends 5,
    // "23.976" is last and sends 0. For self-generation "Infinite" becomes I, "Disabled" 0 and "7
    // Sec" its number. Time texts are passed on unchecked, so "xx" gives "xxET" and an empty one
    // leaves just "RT".
    const Case cases[] = {
        {B::Framerate, "29.97", "3FR"},
        {B::Framerate, "30", "5FR"},
        {B::Framerate, "30d", "4FR"},
        {B::Framerate, "23.976", "0FR"},
        {B::SelfGenMode, "Infinite", "ISG"},
        {B::SelfGenMode, "Disabled", "0SG"},
        {B::SelfGenMode, "7 Sec", "7SG"},
        {B::Mode, "Read", "0SO"},
        {B::Mode, "Gen", "1SO"},
        {B::Mode, "Gen (VSync)", "2SO"},
        {B::LoopMode, "Disabled", "0LM"},
        {B::PowerupMode, "Start", "1PM"},
        {B::RestartMode, "Enabled", "1RM"},
        {B::IdleMode, "Muted", "1IM"},
        {B::OutputLevel, "4dBV", "4OL"},
        {B::StartTime, "", "RT"},
        {B::EndTime, "xx", "xxET"},
        {B::PrerollTime, "00:59:55.00", "00:59:55.00PT"},
    };
    for (const Case& c : cases) {
        // Starting from the initial fields each time leaves only the tested button's text changed.
        SmpteCommands::Fields f = SmpteCommands::InitialFields();
        f.set = true;
        f[c.button] = QString::fromLatin1(c.text);
        EXPECT_EQ(SmpteCommands::Build(c.button, f).message, c.expected) << c.text;
        f.set = false;
        // Every code has two letters, so the Get message is the last two bytes of the Set message,
        // and the table needs no second column.
        EXPECT_EQ(SmpteCommands::Build(c.button, f).message, c.expected.right(2)) << c.text;
    }
}

// The page opens in Get mode with these values in place.
TEST(SmpteCommands, InitialFieldsAndLists) {
    using B = SmpteCommands::Button;
    const SmpteCommands::Fields f = SmpteCommands::InitialFields();
    EXPECT_FALSE(f.set);
    EXPECT_EQ(f[B::PrerollTime], "00:59:55.00");
    EXPECT_EQ(f[B::StartTime], "01:00:00.00");
    EXPECT_EQ(f[B::EndTime], "02:00:00.00");
    EXPECT_EQ(f[B::Framerate], "30");
    EXPECT_EQ(f[B::SelfGenMode], "Disabled");
    EXPECT_EQ(SmpteCommands::Items(B::SelfGenMode).size(), 10);
    // The order matters beyond display, since the codes run from 5 for the first entry down to 0
    // for the last.
    EXPECT_EQ(SmpteCommands::Items(B::Framerate), QStringList({"30", "30d", "29.97", "25", "24", "23.976"}));
    EXPECT_FALSE(SmpteCommands::IsList(B::EndTime));
    EXPECT_TRUE(SmpteCommands::IsList(B::OutputLevel));
    EXPECT_EQ(SmpteCommands::Label(B::SelfGenMode), "Self-Gen Mode");
}

TEST(SmpteCommands, OnlyThePlayersProtocolsSpeakIt) {
    const ProductInfo spindle(AvSpindleHd);
    for (const auto& entry : spindle.ProtocolsOf(Ethernet))
        EXPECT_TRUE(SmpteCommands::Speaks(entry.get())) << entry->DisplayName().toStdString();
    EXPECT_TRUE(SmpteCommands::Speaks(spindle.DefaultProtocol(Serial)));
    EXPECT_FALSE(SmpteCommands::Speaks(nullptr));
    const ProductInfo custom(30);
    EXPECT_FALSE(SmpteCommands::Speaks(custom.DefaultProtocol(Ethernet)));
}

// ---- SMTP/HTTP -----------------------------------------------------------------------------------

TEST(SmtpHttpCommands, MessagesByModeAndButton) {
    using B = SmtpHttpCommands::Button;
    SmtpHttpCommands::Fields f;
    f.httpJack = "B";
    f.webpage = "index.htm";
    f.smtpJack = "A";
    f.server = "mailhost";
    // A port that is no number shows that the text is sent as typed: "25xSP".
    f.serverPort = "25x";
    f.username = "ops";
    f.password = "s3cret";
    f.from = "show@venue";
    const std::pair<B, QByteArray> setCases[] = {
        {B::HttpJack, "BHJ"},      {B::DefaultWebpage, "index.htmHP"}, {B::SmtpJack, "ASJ"},
        {B::Server, "mailhostSA"}, {B::ServerPort, "25xSP"},           {B::Username, "opsSU"},
        {B::Password, "s3cretSW"}, {B::From, "show@venueFR"},
    };
    for (const auto& [button, expected] : setCases) {
        // The second half of each turn leaves Get mode on, so Set has to be restored before the
        // next button.
        f.set = true;
        const PageCommand command = SmtpHttpCommands::Build(button, f);
        EXPECT_EQ(command.message, expected);
        // Only the password is marked, over the six characters of "s3cret". The outer parentheses
        // are needed: without them the macro would take the comma inside the braces as a separator
        // between its arguments.
        EXPECT_EQ(command.secret, (button == B::Password ? SecretRange{0, 6} : SecretRange{}));
        f.set = false;
        // A Get carries the two-letter code alone, so even the password button has nothing left to
        // mark as secret.
        EXPECT_EQ(SmtpHttpCommands::Build(button, f).message, expected.right(2));
        EXPECT_TRUE(SmtpHttpCommands::Build(button, f).secret.IsEmpty());
    }
    // The loop ended in Get mode, where the code alone would be expected anyway. Switching back
    // makes this check the empty password in Set.
    f.set = true;
    f.password.clear();
    EXPECT_EQ(SmtpHttpCommands::Build(B::Password, f).message, "SW");
}

// Joins recipient, subject and text with bars and adds "MA". Both bars stay when the fields are
// empty, giving "||MA", so each part keeps its place.
TEST(SmtpHttpCommands, MailNowIgnoresTheMode) {
    SmtpHttpCommands::Fields f;
    EXPECT_EQ(SmtpHttpCommands::MailNow(f).message, "||MA");
    f.to = "ops";
    f.subject = "Alarm";
    f.message = "Door open";
    for (bool set : {false, true}) {
        f.set = set;
        EXPECT_EQ(SmtpHttpCommands::MailNow(f).message, "ops|Alarm|Door openMA");
    }
    f.subject = "a|b";
    // A bar within the subject goes out as typed, neither doubled nor removed.
    EXPECT_EQ(SmtpHttpCommands::MailNow(f).message, "ops|a|b|Door openMA");
}

// The jack buttons depend on the product alone, and the jack lists need Set as well. As on the
// network page, the password button is off in Get.
TEST(SmtpHttpCommands, EnabledStates) {
    const ProductInfo warden(Warden), overseer(Overseer);
    EXPECT_FALSE(SmtpHttpCommands::JackButtonsEnabled(warden));
    EXPECT_FALSE(SmtpHttpCommands::JackListsEnabled(warden, true));
    EXPECT_TRUE(SmtpHttpCommands::JackButtonsEnabled(overseer));
    EXPECT_FALSE(SmtpHttpCommands::JackListsEnabled(overseer, false));
    EXPECT_TRUE(SmtpHttpCommands::JackListsEnabled(overseer, true));
    EXPECT_FALSE(SmtpHttpCommands::PasswordButtonEnabled(false));
    EXPECT_TRUE(SmtpHttpCommands::TextFieldsEnabled(true));
}
