/*
 * Checks the built product table and the protocol choices made from it against values written out
 * by hand. Most tests look up a product by display name in one shared, read-only catalogue, while
 * the selection tests build their own record from an id and put a ProtocolPicks on top of it. From
 * there the checks follow a choice onwards: which protocol a kind starts with, what a pick by name
 * changes, and what applying a protocol does to the connection settings. Expected names, ports and
 * rates are literals, so a deliberate change to the product data has to be made here too.
 */
#include "catalogue/ProductInfo.h"
#include "session/ProtocolPicks.h"
#include "settings/TerminalSettings.h"

#include <QSet>
#include <QStringList>
#include <gtest/gtest.h>

namespace {

// Built on the first call and kept until the program ends, so the references Product() hands out
// stay valid across tests. It is const because the tests share it.
const auto& Catalogue() {
    static const auto products = BuildCatalogue();
    return products;
}

// Finds a product by its exact, case-sensitive display name. It returns a reference and so has no
// null to give back: an unknown name throws, with that name as the message.
const ProductInfo& Product(const char* name) {
    for (const auto& p : Catalogue())
        if (p->displayName == QLatin1String(name))
            return *p;
    throw std::runtime_error(name);
}

// Flattens one kind's protocol list into a single string, in list order, so that one comparison
// covers names, ports, order and default marks. Sonnet's Ethernet list becomes "Pioneer:2638;
// Pioneer(VeskNet):2639 unmarked". A kind without protocols gives an empty string.
QString Names(const ProductInfo& p, ConnectionKind kind) {
    QStringList names;
    for (const auto& e : p.ProtocolsOf(kind))
        names << e->DisplayName() +
                     (kind == Ethernet ? QStringLiteral(":%1").arg(e->productPort) : QString()) +
                     (e->isDefault ? QString() : QStringLiteral(" unmarked"));
    return names.join(QStringLiteral("; "));
}

} // namespace

TEST(Catalogue, HasThirtyFiveUniqueProductsInIdOrder) {
    // Fatal on purpose: the loop below indexes up to 34 and would run past the end of a shorter
    // catalogue.
    ASSERT_EQ(Catalogue().size(), 35u);
    QSet<QString> names;
    for (int i = 0; i < 35; ++i) {
        EXPECT_EQ(Catalogue()[size_t(i)]->productId, i);
        names.insert(Catalogue()[size_t(i)]->displayName);
    }
    // The set drops repeats, so a single duplicated name would leave 34.
    EXPECT_EQ(names.size(), 35);
    EXPECT_EQ(Catalogue().front()->displayName, "Quartet");
    EXPECT_EQ(Catalogue().back()->displayName, "Vignette");
}

TEST(Catalogue, ProtocolListsPerKind) {
    struct Row {
        const char* product;
        const char* serial;
        const char* ethernet;
        const char* usb;
        const char* rates;
    };
    // An empty string means the product has no protocol of that kind. The rates column is that of
    // the default serial protocol, so a product without a serial protocol cannot have a row: the
    // null default would be dereferenced below.
    const Row rows[] = {
        {"Quartet", "Pioneer", "Pioneer(VeskNet):2639", "", "9600"},
        {"Octavo-Net", "Pioneer", "Pioneer:2638 unmarked", "", "9600"},
        {"Sonnet", "Pioneer", "Pioneer:2638; Pioneer(VeskNet):2639 unmarked", "", "9600"},
        {"Portico", "Portico(Test)", "", "", "9600"},
        {"Glimmer", "Pioneer", "", "", "9600"},
        {"Sarabande", "Pioneer", "Pioneer:2638; Pioneer(VeskNet):2639 unmarked", "",
         "1200,2400,4800,9600,19200,38400,57600,115200"},
        {"Overseer", "Pioneer", "Pioneer:2638", "Pioneer", "1200,2400,4800,9600,19200,38400,57600,115200"},
        {"Lampwright", "Tivane 8-bit", "Portico(8-bit):2637", "", "1200,2400,4800,9600,19200,38400"},
        {"Custom", "Custom", "Custom:2638", "Custom", "1200,2400,4800,9600,19200,38400,57600,115200"},
        {"Cinder", "Pioneer", "Pioneer:2638", "Pioneer", "9600"},
    };
    for (const Row& r : rows) {
        const ProductInfo& p = Product(r.product);
        SCOPED_TRACE(r.product);
        EXPECT_EQ(Names(p, Serial), r.serial);
        EXPECT_EQ(Names(p, Ethernet), r.ethernet);
        EXPECT_EQ(Names(p, Usb), r.usb);
        EXPECT_EQ(p.DefaultProtocol(Serial)->baudRates, r.rates);
        EXPECT_EQ(p.DefaultProtocol(Serial)->defaultBaud, "9600");
    }
}

TEST(Catalogue, FlagsAndCounts) {
    const ProductInfo& overseer = Product("Overseer");
    EXPECT_TRUE(overseer.hasDualEthernet && overseer.hasDhcp && overseer.hasNtp && overseer.hasDeviceId);
    EXPECT_FALSE(Product("Warden").hasDualEthernet);
    EXPECT_TRUE(Product("Warden").hasDhcp);
    EXPECT_FALSE(Product("Cinder").hasDualEthernet);
    EXPECT_FALSE(Product("Cinder").hasDeviceId);
    EXPECT_EQ(Product("Quartet").channelCount, 4);
    EXPECT_TRUE(Product("A/V Spindle HD").hasReproducerAddressing);
    EXPECT_EQ(Product("A/V Spindle HD").reproducerCount, 8);
    // The reproducer count and the addressing flag are independent: this product has 16
    // reproducers and no addressing, while the HD one has 8 and the flag set.
    EXPECT_EQ(Product("Video Spindle").reproducerCount, 16);
    EXPECT_EQ(Product("Video Spindle").channelCount, 13);
    EXPECT_FALSE(Product("Video Spindle").hasReproducerAddressing);
    EXPECT_EQ(Product("Lampwright").outputCount, 0);
    EXPECT_EQ(Product("Lampwright").sequenceCount, 256);
    EXPECT_EQ(Product("Junction").outputCount, 32);
    EXPECT_EQ(Product("Usher").variableMax, 255);
    EXPECT_TRUE(Product("Pavane").hasUsername);
    EXPECT_FALSE(Product("Pavane").hasPassword);
    EXPECT_FALSE(Product("Portico").canReboot);
    EXPECT_TRUE(Product("Glimmer").canQueryVersion);
    EXPECT_FALSE(Product("Glimmer").hasIpSettings);
    EXPECT_TRUE(Product("Custom").hasIpSettings);
    EXPECT_FALSE(Product("Custom").canQueryVersion);
}

TEST(Catalogue, SerialOnlyProductsHaveNoOtherKinds) {
    for (const char* name : {"Glimmer", "Octavo", "MP3", "Portico"}) {
        EXPECT_TRUE(Product(name).Offers(Serial)) << name;
        // A null default is how a product says it does not offer a kind, so callers must test for
        // it before using the result.
        EXPECT_EQ(Product(name).DefaultProtocol(Ethernet), nullptr) << name;
        EXPECT_EQ(Product(name).DefaultProtocol(Usb), nullptr) << name;
    }
}

TEST(Catalogue, DefaultSelectionTakesLastMarkedElseFirst) {
    ProductInfo octavoNet(7);
    EXPECT_EQ(octavoNet.DefaultProtocol(Ethernet)->productPort, 2638); // unmarked but the only entry
    ProductInfo sonnet(11);
    EXPECT_EQ(sonnet.DefaultProtocol(Ethernet)->protocol, ProtocolPioneer);
    // New picks start on the serial connection with that kind's default as the current protocol.
    const ProtocolPicks picks(sonnet);
    EXPECT_EQ(picks.connection, Serial);
    EXPECT_EQ(picks.Current()->DisplayName(), "Pioneer");
}

TEST(Catalogue, SelectProtocolByNameWorksPerKind) {
    ProductInfo sonnet(11);
    ProtocolPicks picks(sonnet);
    EXPECT_FALSE(picks.SelectByName(picks.connection, "Pioneer(VeskNet)")); // only in the Ethernet list
    picks.connection = Ethernet;
    EXPECT_TRUE(picks.SelectByName(picks.connection, "Pioneer(VeskNet)"));
    EXPECT_EQ(picks.Current()->productPort, 2639);
    // A refused name leaves the earlier pick standing: the port stays 2639 and does not fall back
    // to the default's 2638.
    EXPECT_FALSE(picks.SelectByName(picks.connection, "Tivane 8-bit"));
    EXPECT_EQ(picks.Current()->productPort, 2639);
    EXPECT_FALSE(picks.SelectByName(picks.connection, "pioneer")); // case matters
    // Each kind keeps its own pick, so switching back to serial shows Pioneer, untouched by the
    // Ethernet choice. USB has no entries for this product, hence the null.
    picks.connection = Serial;
    EXPECT_EQ(picks.Current()->DisplayName(), "Pioneer");
    picks.connection = Usb;
    EXPECT_EQ(picks.Current(), nullptr);
    EXPECT_EQ(sonnet.DefaultProtocol(Ethernet)->protocol, ProtocolPioneer); // the record is only read
}

// A chosen protocol brings its own kind's default and leaves the other kinds' values alone.
TEST(Catalogue, AChosenProtocolBringsItsDefaultRateOrPort) {
    struct Case {
        ProtocolInfo chosen;
        const char* rate;
        int port;
    };
    // The serial case moves the rate from 115200 to 38400, which is the stated default and not the
    // first rate listed, and keeps port 5000. The Ethernet case moves the port from 5000 to 2638
    // and keeps the rate. The USB case changes neither.
    const Case cases[] = {
        {ProtocolInfo(ProtocolPioneer, Serial, true, "9600,38400", "38400", 0), "38400", 5000},
        {ProtocolInfo(ProtocolPioneerVeskNet, Ethernet, true, {}, {}, 2638), "115200", 2638},
        {ProtocolInfo(ProtocolPioneer, Usb, true, {}, {}, 0), "115200", 5000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen.connection);
        DeviceConnection settings;
        settings.baudRate = "115200";
        settings.productUdpPort = 5000;
        // Differs from the product port, so a protocol port written to the wrong field would show.
        settings.localUdpPort = 4000;
        ApplyProtocolDefaults(c.chosen, settings);
        EXPECT_EQ(settings.baudRate, c.rate);
        EXPECT_EQ(settings.productUdpPort, c.port);
        EXPECT_EQ(settings.localUdpPort, 4000);
    }
}

TEST(Catalogue, ProtocolDisplayNames) {
    const ProtocolInfo fresh;
    EXPECT_EQ(fresh.DisplayName(), "None");
    EXPECT_EQ(fresh.connection, Unbound);
    // The position is the protocol id, so id 5 must give "Tivane 8-bit"; renumbering the ids
    // breaks this table.
    const char* expected[] = {"None",          "Pioneer",        "Pioneer(VeskNet)",
                              "Portico(Test)", "Portico(8-bit)", "Tivane 8-bit",
                              "Tivane 9-bit",  "MIDI",           "Custom"};
    for (int id = 0; id < 9; ++id)
        EXPECT_EQ(ProtocolDisplayName(id), expected[id]);
    // Ids just outside 0 to 8 give an empty name, which is distinct from the "None" of id 0.
    EXPECT_EQ(ProtocolDisplayName(9), "");
    EXPECT_EQ(ProtocolDisplayName(-1), "");
}
