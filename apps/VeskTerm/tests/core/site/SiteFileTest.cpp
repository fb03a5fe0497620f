// The site file as read and written: what a colleague's file may hold, and what is refused.
#include "site/SiteFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Builds the entry the reader should produce for an Ethernet device. A port of 0 means none was
// given: the writer then leaves the UdpPort line out, as for "Lobby video" below, although 0 is
// not a value the file itself may carry. Protocol and unit stay at their defaults unless the
// caller sets them.
SiteDeviceEntry Ethernet(const QString& name, const QString& product, const QString& address, int port = 0) {
    SiteDeviceEntry entry;
    entry.name = name;
    entry.product = product;
    // The leading :: is needed because this function's own name hides the global connection kind
    // of the same name.
    entry.kind = ::Ethernet;
    entry.ethernet = address;
    entry.udpPort = port;
    return entry;
}

// Serial counterpart of the helper above. An empty rate means none was given, and the saved group
// then has no Rate line, as for "Atrium" below.
SiteDeviceEntry Serial(const QString& name, const QString& product, const QString& port,
                       const QString& rate = {}) {
    SiteDeviceEntry entry;
    entry.name = name;
    entry.product = product;
    entry.kind = ::Serial;
    entry.serial = port;
    entry.rate = rate;
    return entry;
}

// Names (with spaces, brackets, non-ASCII letters), order, every key and the [Site] period come back
// as they were; the text is the fixed form, so a saved file diffs cleanly.
TEST(SiteFile, RoundTripKeepsNamesOrderAndEveryValue) {
    SiteDescription site;
    // Differs from the default of 10, so the value read back cannot simply be the one a reader
    // fills in by itself.
    site.options.watchSeconds = 30;
    site.devices.push_back(Ethernet("Lobby video", "Sarabande", "10.0.0.21"));
    site.devices.push_back(
        Serial("Booth player", "Gigue", "/dev/serial/by-id/usb-FTDI_FT232R_A10K3XYZ-if00-port0", "9600"));
    // The name holds "]" and "=" on purpose. Its header line becomes [Zürich [east] = 2], so a
    // reader that ended the name at the first "]" or took the line for key=value would lose part
    // of it.
    SiteDeviceEntry vesknet = Ethernet("Zürich [east] = 2", "Sonnet", "127.0.0.1", 5001);
    // This entry sets the port, protocol and unit together, so each optional Ethernet key is
    // written and read back at least once.
    vesknet.protocol = "Pioneer(VeskNet)";
    vesknet.unit = 5;
    site.devices.push_back(vesknet);
    site.devices.push_back(Serial("A net line", "Sarabande", "rfc2217://127.0.0.1:7000", "115200"));
    site.devices.push_back(Serial("Atrium", "Lantern", "socket://127.0.0.1:7001"));

    QTemporaryDir dir;
    const QString path = dir.filePath("show.vesksite");
    // Save returns an empty optional on success and the error text otherwise, hence ASSERT_FALSE
    // for a save that worked.
    ASSERT_FALSE(SiteFile::Save(path, site));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Compares the file byte for byte, which fixes the key order, the single blank line before
    // each device group and the absence of keys that were not set. Changing the writer's layout
    // means changing this text as well.
    EXPECT_EQ(
        file.readAll().toStdString(),
        "[Site]\nWatchSeconds=30\n"
        "\n[Lobby video]\nProduct=Sarabande\nEthernet=10.0.0.21\n"
        "\n[Booth player]\nProduct=Gigue\nSerial=/dev/serial/by-id/usb-FTDI_FT232R_A10K3XYZ-if00-port0\n"
        "Rate=9600\n"
        "\n[Zürich [east] = 2]\nProduct=Sonnet\nEthernet=127.0.0.1\nUdpPort=5001\n"
        "Protocol=Pioneer(VeskNet)\nUnit=5\n"
        "\n[A net line]\nProduct=Sarabande\nSerial=rfc2217://127.0.0.1:7000\nRate=115200\n"
        "\n[Atrium]\nProduct=Lantern\nSerial=socket://127.0.0.1:7001\n");
    const SiteFileRead read = SiteFile::Read(path);
    ASSERT_FALSE(read.error);
    // front() on an empty list would be undefined, but gtest evaluates the streamed message only
    // when the expectation fails, and then there is at least one problem.
    EXPECT_TRUE(read.problems.empty()) << read.problems.front().Text().toStdString();
    // Compares the whole description, so the order of the devices counts as well as their values.
    EXPECT_EQ(read.site, site);
}

// A save that cannot be completed says why and leaves what was there: a folder in the file's place,
// a folder that does not exist, and a site with a name the file cannot hold (the old file stays whole).
TEST(SiteFile, FailedSaveSaysWhyAndLeavesTheOldFile) {
    QTemporaryDir dir;
    SiteDescription site;
    site.devices.push_back(Ethernet("One", "Sarabande", "127.0.0.1"));
    // The first path is an existing folder, the second lies in folders that were never created.
    // Both errors must contain the path, so that the user can tell which file was meant.
    for (const QString& path : {dir.path(), dir.filePath("no/such/folder/x.vesksite")}) {
        const std::optional<QString> error = SiteFile::Save(path, site);
        ASSERT_TRUE(error) << path.toStdString();
        EXPECT_TRUE(error->contains(path)) << error->toStdString();
    }
    const QString path = dir.filePath("show.vesksite");
    ASSERT_FALSE(SiteFile::Save(path, site));
    // "Site" would be written as [Site], the group that holds the site's options, so it cannot
    // also name a device.
    site.devices.push_back(Ethernet("Site", "Sarabande", "127.0.0.2"));
    // The returned optional equals a plain string only if it holds an error, so this line checks
    // both the refusal and its wording.
    EXPECT_EQ(SiteFile::Save(path, site),
              QStringLiteral("Site: \"Site\" is the site's own group, not a device's name"));
    // One device means the earlier file is intact: an emptied file would give 0, so the refusal
    // has to come before the old contents are touched.
    EXPECT_EQ(SiteFile::Read(path).site.devices.size(), 1u);
}

// Every unreadable entry is named with its line and left out; the readable ones around it stay,
// in order. Notes that do not cost the device (an unknown key) are named but keep it.
TEST(SiteFile, UnreadableEntriesAreNamedWithTheirLineAndSkipped) {
    const QByteArray text = "\xEF\xBB\xBF; a colleague's site\n" // 1
                            "stray=1\n"                          // 2
                            "[Site]\n"                           // 3
                            "WatchSeconds=0\n"                   // 4
                            "[Good one]\n"                       // 5
                            "Product=Sarabande\n"                // 6
                            "Ethernet=127.0.0.1\n"               // 7
                            "Colour=red\n"                       // 8
                            "[No product]\n"                     // 9
                            "Ethernet=127.0.0.1\n"               // 10
                            "[Unknown product]\n"                // 11
                            "Product=Sarabanda\n"                // 12
                            "Ethernet=127.0.0.1\n"               // 13
                            "[Host name]\n"                      // 14
                            "Product=Sarabande\n"                // 15
                            "Ethernet=show-server.local\n"       // 16
                            "[Short address]\n"                  // 17
                            "Product=Sarabande\n"                // 18
                            "Ethernet=10.0.0\n"                  // 19
                            "[Both]\n"                           // 20
                            "Product=Sarabande\n"                // 21
                            "Serial=/dev/ttyUSB0\n"              // 22
                            "Ethernet=127.0.0.1\n"               // 23
                            "[Neither]\n"                        // 24
                            "Product=Sarabande\n"                // 25
                            "[No Ethernet on MP3]\n"             // 26
                            "Product=MP3\n"                      // 27
                            "Ethernet=127.0.0.1\n"               // 28
                            "[Bad rate]\n"                       // 29
                            "Product=Lantern\n"                  // 30
                            "Serial=/dev/ttyUSB0\n"              // 31
                            "Rate=115200\n"                      // 32
                            "[Bad port]\n"                       // 33
                            "Product=Sarabande\n"                // 34
                            "Ethernet=127.0.0.1\n"               // 35
                            "UdpPort=70000\n"                    // 36
                            "[Bad unit]\n"                       // 37
                            "Product=Sarabande\n"                // 38
                            "Ethernet=127.0.0.1\n"               // 39
                            "Unit=128\n"                         // 40
                            "[Bad protocol]\n"                   // 41
                            "Product=Sarabande\n"                // 42
                            "Ethernet=127.0.0.1\n"               // 43
                            "Protocol=MIDI\n"                    // 44
                            "[Good one]\n"                       // 45
                            "Product=Gigue\n"                    // 46
                            "Ethernet=127.0.0.2\n"               // 47
                            "[site]\n"                           // 48
                            "[Twice]\n"                          // 49
                            "Product=Sarabande\n"                // 50
                            "Ethernet=127.0.0.1\n"               // 51
                            "Ethernet=127.0.0.2\n"               // 52
                            "[Not UTF-8]\n"                      // 53
                            "Product=Sarab\xE9nde\n"             // 54
                            "Ethernet=127.0.0.1\n"               // 55
                            "[Rate on Ethernet]\n"               // 56
                            "Product=Sarabande\n"                // 57
                            "Ethernet=127.0.0.1\n"               // 58
                            "Rate=9600\n"                        // 59
                            "[Garbage line]\n"                   // 60
                            "Product=Sarabande\n"                // 61
                            "Ethernet 127.0.0.1\n"               // 62
                            "[*]\n"                              // 63
                            "Product=Sarabande\n"                // 64
                            "Ethernet=127.0.0.1\n"               // 65
                            "[Last good]\r\n"                    // 66
                            "Product = Lantern \r\n"             // 67
                            "Serial=/dev/ttyS9\r\n";             // 68
    // Parse takes the bytes directly, so no file is needed. Its error stays unset despite all
    // these bad entries: error is for input that cannot be read as a whole, while faults in single
    // entries go to problems.
    const SiteFileRead read = SiteFile::Parse(text);
    ASSERT_FALSE(read.error);
    struct Expected {
        int line;
        const char* text;
    };
    const Expected expected[] = {
        {2, "line 2: \"stray\" stands before any [group]; it is ignored"},
        {4, "line 4: WatchSeconds \"0\" is not a period (1 to 86400 seconds); 10 is used"},
        {8, "line 8: Good one: unknown key \"Colour\"; it is ignored"},
        {9, "line 9: No product: no Product; the device is skipped"},
        {12, "line 12: Unknown product: no product is called \"Sarabanda\"; the device is skipped"},
        {16, "line 16: Host name: Ethernet \"show-server.local\" is not a dotted IPv4 address; the device is "
             "skipped"},
        {19,
         "line 19: Short address: Ethernet \"10.0.0\" is not a dotted IPv4 address; the device is skipped"},
        {23, "line 23: Both: both Serial and Ethernet; a device has one of them; the device is skipped"},
        {24, "line 24: Neither: neither Serial nor Ethernet; the device is skipped"},
        {28, "line 28: No Ethernet on MP3: MP3 has no Ethernet connection; the device is skipped"},
        {32, "line 32: Bad rate: 115200 is not a rate of Lantern (its rates: 9600); the device is skipped"},
        {36, "line 36: Bad port: UdpPort \"70000\" is not a port (1 to 65535); the device is skipped"},
        {40, "line 40: Bad unit: Unit \"128\" is not a unit address (0 to 127); the device is skipped"},
        {44, "line 44: Bad protocol: Sarabande has no Ethernet protocol \"MIDI\"; the device is skipped"},
        {45, "line 45: Good one: a second device of this name; the device is skipped"},
        {48, "line 48: a second [Site] group is ignored"},
        {52, "line 52: Twice: Ethernet is given twice (first on line 51); the device is skipped"},
        {54, "line 54: Not UTF-8: the line is not UTF-8 text; the device is skipped"},
        {59, "line 59: Rate on Ethernet: Rate belongs to a Serial device; the device is skipped"},
        {62, "line 62: Garbage line: \"Ethernet 127.0.0.1\" is neither [a name] nor key=value; the device is "
             "skipped"},
        {63, "line 63: *: \"*\" stands for every device, not one; the device is skipped"},
    };
    // Must be an ASSERT: the loop indexes problems by the size of the expected table and would run
    // past the end if fewer had been found.
    ASSERT_EQ(read.problems.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(read.problems[i].line, expected[i].line) << i;
        EXPECT_EQ(read.problems[i].Text().toStdString(), expected[i].text) << i;
    }
    ASSERT_EQ(read.site.devices.size(), 2u);
    EXPECT_EQ(read.site.devices[0], Ethernet("Good one", "Sarabande", "127.0.0.1"));
    // Shows the trimming at work: "Product = Lantern " with a carriage return behind it comes out
    // as plain "Lantern".
    EXPECT_EQ(read.site.devices[1], Serial("Last good", "Lantern", "/dev/ttyS9"));
    // WatchSeconds=0 lies below the smallest period of 1, so the default replaces it; the rest of
    // the site is kept.
    EXPECT_EQ(read.site.options.watchSeconds, SiteOptions::kDefaultWatchSeconds);
}

// The names a device may not have, and the files that are no site file at all.
TEST(SiteFile, NamesAndFilesThatAreRefused) {
    // NameProblem gives the reason as text, empty when the name is fine. Refused are the empty
    // name, a blank at either end, "Site" in any case, the "*" that stands for every device, and a
    // control character such as a tab.
    for (const char* name : {"", " Lead", "Lead ", "Site", "SITE", "*", "Tab\there"})
        EXPECT_FALSE(SiteFile::NameProblem(QString::fromUtf8(name)).isEmpty()) << name;
    // The near misses: "Sites" only begins with the reserved word, a blank inside a name is
    // allowed, and so are brackets and non-ASCII letters.
    for (const char* name : {"Lead", "Sites", "Foyer sign", "Lobby [2]", "Zürich"})
        EXPECT_TRUE(SiteFile::NameProblem(QString::fromUtf8(name)).isEmpty()) << name;

    QTemporaryDir dir;
    // A folder and a missing file both set error, so a caller can tell them from a readable site
    // that happens to have no devices.
    EXPECT_TRUE(SiteFile::Read(dir.path()).error);
    EXPECT_TRUE(SiteFile::Read(dir.filePath("missing.vesksite")).error);
    SiteDescription unnamed;
    unnamed.devices.push_back(Ethernet("Site", "Sarabande", "127.0.0.1"));
    EXPECT_TRUE(SiteFile::Save(dir.filePath("x.vesksite"), unnamed));
    // A refused save must not leave an empty or partial file behind where none existed before.
    EXPECT_FALSE(QFile::exists(dir.filePath("x.vesksite")));
}

// The editor's check is the reader's: a device entry built by hand is refused for the same reasons.
TEST(SiteFile, EntryProblemIsTheReadersCheck) {
    // An empty string means the entry is acceptable. The reasons below carry no line number and no
    // device name, because a hand-built entry has no line; the reader puts those in front when it
    // reports the same fault.
    EXPECT_EQ(SiteFile::EntryProblem(Ethernet("A", "Sarabande", "127.0.0.1")), QString());
    // Four dotted parts are not enough: each has to fit a byte, and 256 is one more than 255.
    EXPECT_EQ(SiteFile::EntryProblem(Ethernet("A", "Sarabande", "1.2.3.256")),
              "Ethernet \"1.2.3.256\" is not a dotted IPv4 address");
    EXPECT_EQ(SiteFile::EntryProblem(Serial("A", "Lantern", "/dev/ttyS0", "19200")),
              "19200 is not a rate of Lantern (its rates: 9600)");
    // The same rate that Lantern refuses above is accepted here, so rates are checked against the
    // product's own list and not against a common one.
    EXPECT_EQ(SiteFile::EntryProblem(Serial("A", "Sarabande", "/dev/ttyS0", "19200")), QString());
    // The entry's kind is already Serial, so an empty port is reported as a bad port name and not
    // as "neither Serial nor Ethernet", which the reader says when a group has neither key.
    EXPECT_EQ(SiteFile::EntryProblem(Serial("A", "Sarabande", "")), "Serial \"\" is not a port name");
}

} // namespace
