/*
 * Drives the connection dialog through its widgets and checks what it shows, which choices it
 * allows and what it hands back. A test builds settings with SerialSettings or EthernetSettings,
 * opens a ConnectionDialog on a named product, works the child widgets by object name and ends
 * with OK, Cancel or Escape. The outcome is read from result() and Result(), and the messages
 * raised by a refused OK from the prompter. Free ports come from an injected function, so most
 * cases do not depend on the ports of the machine; a few use a pseudo-terminal to cover the real
 * port search.
 */
#include "DialogTestHelpers.h"

#include "catalogue/ProductInfo.h"
#include "channels/SerialPortList.h"
#include "dialogs/ConnectionConfig.h"
#include "support/PtyPair.h"
#include "support/ScriptedPrompter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSerialPort>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The lambda holds its own copy of the list, so the options stay usable after this call returns.
// It ignores the stored name it is given, so a stored port missing from `ports` counts as not
// free.
ConnectionConfigOptions FakePorts(QStringList ports, bool ethernetAvailable = true) {
    ConnectionConfigOptions options;
    options.ethernetAvailable = ethernetAvailable;
    options.listFreePorts = [ports](const QString&) { return ports; };
    return options;
}

// Reads the texts in list order, so a comparison with an expected list also checks the order and
// that nothing extra is shown.
QStringList Items(QComboBox* list) {
    QStringList items;
    for (int i = 0; i < list->count(); ++i)
        items.append(list->itemText(i));
    return items;
}

/// One dialog on a product, shown offscreen.
class ConnectionDialog {
public:
    // Members are initialised in the order of their declaration, not of this list: `product` must
    // stay declared before `picks`, which is built from *product.
    ConnectionDialog(const QString& productName, TerminalSettings settings,
                     ConnectionConfigOptions options = FakePorts({QStringLiteral("COM1"),
                                                                  QStringLiteral("COM3")}))
        : product(ProductNamed(productName)), picks(*product) {
        // The kind has to agree with the settings before the dialog is built from both. The picks
        // made from the product alone know nothing of the connection a test asks for.
        picks.connection = ConnectionKind(settings.connection);
        dialog = std::make_unique<CConnectionConfig>(settings, picks, prompter, nullptr, std::move(options));
        // Shown with show() and not exec(), so the constructor returns and the test can work the
        // widgets itself. The dialog must be visible for the later isVisible() checks to mean
        // anything.
        dialog->show();
    }
    // T must be the widget's class or a base of it, since the search goes by type as well as by
    // name. A wrong name or type is reported as a test failure and gives null.
    template <typename T> T* Get(const char* name) { return Child<T>(*dialog, name); }
    // Clicks the button rather than calling accept(), so the dialog's own checks run and may keep
    // it open. That is why many tests assert result() before they look at Result().
    void Ok() { Click(Get<QPushButton>("oK")); }
    void Cancel() { Click(Get<QPushButton>("cancel")); }

    // Members are destroyed in reverse order, so the dialog goes first, while the product, picks
    // and prompter it was built with still exist. Keep `dialog` last.
    std::unique_ptr<ProductInfo> product;
    ProtocolPicks picks; ///< the session's, which the dialog only reads
    ScriptedPrompter prompter;
    std::unique_ptr<CConnectionConfig> dialog;
};

// COM3 is the second of the default fake ports, so a dialog that simply took the first entry would
// show COM1 and be noticed.
TerminalSettings SerialSettings(const QString& rate = QStringLiteral("9600")) {
    TerminalSettings s;
    s.connection = Serial;
    s.protocol = QStringLiteral("Pioneer");
    s.comPort = QStringLiteral("COM3");
    s.baudRate = rate;
    return s;
}

// Keeps the serial port and rate filled in, so tests can check that they survive on another
// connection. 1234 is neither 2638 nor 2639, the ports the protocols set, so an untouched port can
// be told from one set by a protocol choice.
TerminalSettings EthernetSettings() {
    TerminalSettings s = SerialSettings();
    s.connection = Ethernet;
    s.productUdpPort = 1234;
    return s;
}

// --- rate list ---

struct RateCase {
    QString stored;
    QString selected;
    bool unlisted = false; ///< the stored rate is not one of the product's: it is shown first, as it is
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of RateCase. Without it a failing case would be reported as raw bytes.
void PrintTo(const RateCase& c, std::ostream* os) {
    *os << "stored " << c.stored.toStdString();
}

class RateListTest : public ::testing::TestWithParam<RateCase> {};

TEST_P(RateListTest, ListsTheProductRatesAndKeepsTheStoredRateElseTheDefault) {
    ConnectionDialog d(QStringLiteral("Sarabande"), SerialSettings(GetParam().stored));
    auto* rates = d.Get<QComboBox>("baudRate");
    QStringList expected = QStringLiteral("1200,2400,4800,9600,19200,38400,57600,115200").split(',');
    // The unlisted rate goes to the front and is not sorted in: with 230400 stored the list starts
    // 230400, 1200, 2400 and has nine entries instead of eight.
    if (GetParam().unlisted)
        expected.prepend(GetParam().stored);
    EXPECT_EQ(Items(rates), expected);
    EXPECT_EQ(rates->currentText(), GetParam().selected);
    EXPECT_TRUE(rates->isEnabled());
    d.Ok();
    if (GetParam().unlisted) {
        // Shown as stored, but a serial line is not opened at it: OK says why and waits for a rate.
        ASSERT_EQ(d.prompter.Prompts().size(), 1);
        EXPECT_EQ(d.prompter.Prompts()[0].text,
                  GetParam().stored +
                      " is not a rate of Sarabande (its rates: 1200, 2400, 4800, 9600, 19200, 38400, 57600, "
                      "115200). Choose one of its rates.");
        ASSERT_TRUE(d.dialog->isVisible());
        // 19200 is neither a stored rate of the cases nor the default 9600, so getting it back
        // proves that the choice was taken.
        rates->setCurrentIndex(rates->findText(QStringLiteral("19200")));
        d.Ok();
        ASSERT_EQ(d.dialog->result(), QDialog::Accepted);
        EXPECT_EQ(d.dialog->Result().baudRate, QStringLiteral("19200"));
        // The unlisted cases end here: their refused OK has left a message in the prompter, which
        // the check for no prompts below would reject.
        return;
    }
    EXPECT_TRUE(d.prompter.Prompts().isEmpty());
    ASSERT_EQ(d.dialog->result(), QDialog::Accepted);
    EXPECT_EQ(d.dialog->Result().baudRate, GetParam().selected);
}

// On another connection the serial rate is not used: a stored one the product does not list is handed
// back as it was, and OK is not held up by it.
TEST(ConnectionConfig, AnUnlistedRateDoesNotHoldUpAnotherConnection) {
    // The opposite of the serial cases above: 230400 is no rate of this product, which would stop
    // OK on a serial connection.
    TerminalSettings settings = EthernetSettings();
    settings.baudRate = QStringLiteral("230400");
    ConnectionDialog d(QStringLiteral("Sarabande"), settings);
    d.Ok();
    EXPECT_TRUE(d.prompter.Prompts().isEmpty());
    ASSERT_EQ(d.dialog->result(), QDialog::Accepted);
    EXPECT_EQ(d.dialog->Result().baudRate, QStringLiteral("230400"));
}

// 300 lies below the product's lowest rate and 230400 above its highest, so both sides of the list
// are covered. 57600 and 115200 are listed and must be selected without a message.
INSTANTIATE_TEST_SUITE_P(Rates, RateListTest,
                         ::testing::Values(RateCase{"57600", "57600"}, RateCase{"300", "300", true},
                                           RateCase{"230400", "230400", true}, RateCase{"", "9600"},
                                           RateCase{"115200", "115200"}));

TEST(ConnectionConfig, ChosenRateIsHandedBack) {
    ConnectionDialog d(QStringLiteral("Sarabande"), SerialSettings());
    auto* rates = d.Get<QComboBox>("baudRate");
    // Chosen by text, so the test does not depend on the position of the rate in the list.
    rates->setCurrentIndex(rates->findText(QStringLiteral("38400")));
    d.Ok();
    EXPECT_EQ(d.dialog->Result().baudRate, QStringLiteral("38400"));
}

// --- protocol list ---

struct ProtocolPortCase {
    QString protocol;
    // The UDP port that choosing the protocol must write into the product port field, in place of
    // the 1234 of EthernetSettings.
    int productPort;
};

void PrintTo(const ProtocolPortCase& c, std::ostream* os) {
    *os << c.protocol.toStdString();
}

class ProtocolPortTest : public ::testing::TestWithParam<ProtocolPortCase> {};

TEST_P(ProtocolPortTest, ChoosingAnEthernetProtocolSetsItsProductPort) {
    ConnectionDialog d(QStringLiteral("Sarabande"), EthernetSettings());
    auto* protocols = d.Get<QComboBox>("protocol");
    ASSERT_EQ(Items(protocols), (QStringList{"Pioneer", "Pioneer(VeskNet)"}));
    EXPECT_EQ(protocols->currentText(), QStringLiteral("Pioneer")); // the product's selection
    // Choose the other entry first so that the case's choice is a change.
    protocols->setCurrentIndex(protocols->findText(GetParam().protocol) == 0 ? 1 : 0);
    // Pioneer is entry 0, so its case goes from 0 to 1 and back to 0. Pioneer(VeskNet) is entry 1,
    // so its first step leaves 0 as it is and the second goes to 1. Both end with a real change of
    // index, without which QComboBox emits no currentIndexChanged.
    protocols->setCurrentIndex(protocols->findText(GetParam().protocol));

    // Checked before OK: the port must appear in the field as soon as the protocol is chosen,
    // where the user can still change it.
    EXPECT_EQ(d.Get<QLineEdit>("productPort")->text(), QString::number(GetParam().productPort));
    d.Ok();
    ASSERT_EQ(d.dialog->result(), QDialog::Accepted);
    // `protocols` holds a pick for each kind, indexed by the kind, while `protocol` is the pick of
    // the kind handed back. With Ethernet selected the two must agree.
    EXPECT_EQ(d.dialog->Result().protocols[Ethernet], GetParam().protocol);
    EXPECT_EQ(d.dialog->Result().productUdpPort, GetParam().productPort);
    EXPECT_EQ(d.dialog->Result().protocol, GetParam().protocol);
    EXPECT_EQ(d.dialog->Result().connection, int(Ethernet));
}

INSTANTIATE_TEST_SUITE_P(Ports, ProtocolPortTest,
                         ::testing::Values(ProtocolPortCase{"Pioneer(VeskNet)", 2639},
                                           ProtocolPortCase{"Pioneer", 2638}));

// Both kinds list the same single entry on this product, so the texts alone cannot show the
// switch. The checked button, the enabled list and the connection handed back are what prove it.
TEST(ConnectionConfig, ProtocolListFollowsTheConnectionRadioButtons) {
    ConnectionDialog d(QStringLiteral("Overseer"), SerialSettings());
    auto* protocols = d.Get<QComboBox>("protocol");
    EXPECT_EQ(Items(protocols), QStringList{"Pioneer"});
    Click(d.Get<QRadioButton>("uSB"));
    EXPECT_TRUE(d.Get<QRadioButton>("uSB")->isChecked());
    EXPECT_EQ(Items(protocols), QStringList{"Pioneer"});
    EXPECT_TRUE(protocols->isEnabled());
    d.Ok();
    EXPECT_EQ(d.dialog->Result().connection, int(Usb));
}

// Opening the dialog keeps the stored 57600, and a later choice of the serial protocol replaces it
// with the default 9600.
TEST(ConnectionConfig, SerialProtocolChoiceResetsTheRateToItsDefault) {
    ConnectionDialog d(QStringLiteral("Custom"), SerialSettings(QStringLiteral("57600")));
    auto* rates = d.Get<QComboBox>("baudRate");
    EXPECT_EQ(rates->currentText(), QStringLiteral("57600"));
    Click(d.Get<QRadioButton>("ethernet"));
    Click(d.Get<QRadioButton>("serial"));
    auto* protocols = d.Get<QComboBox>("protocol");
    ASSERT_EQ(Items(protocols), QStringList{"Custom"});
    // The only entry: choosing it again goes through the list's reset.
    protocols->setCurrentIndex(-1);
    // Going from -1 to 0 is a change. Setting 0 while it is already current would emit no signal,
    // and the reset would not run.
    protocols->setCurrentIndex(0);
    EXPECT_EQ(rates->currentText(), QStringLiteral("9600"));
}

// --- enabled states ---

TEST(ConnectionConfig, SendUnitAddressNeedsPioneerAndADeviceId) {
    {
        ConnectionDialog d(QStringLiteral("Octavo-Net"), SerialSettings()); // Pioneer, no device id
        EXPECT_FALSE(d.Get<QCheckBox>("sendUnitAddress")->isEnabled());
        EXPECT_FALSE(d.Get<QLineEdit>("unitAddress")->isEnabled());
    }
    {
        ConnectionDialog d(QStringLiteral("Lampwright"), SerialSettings()); // device-less Tivane 8-bit
        EXPECT_FALSE(d.Get<QCheckBox>("sendUnitAddress")->isEnabled());
    }
    // Here the check box is available, and the address field follows it: disabled while the box is
    // clear, enabled once it is ticked.
    ConnectionDialog d(QStringLiteral("Sarabande"), SerialSettings());
    auto* check = d.Get<QCheckBox>("sendUnitAddress");
    auto* edit = d.Get<QLineEdit>("unitAddress");
    EXPECT_TRUE(check->isEnabled());
    EXPECT_FALSE(edit->isEnabled());
    Click(check);
    EXPECT_TRUE(check->isChecked());
    EXPECT_TRUE(edit->isEnabled());
    // Any value from 0 to 127 would do. OK checks this field, so a number outside the range would
    // keep the dialog open.
    edit->setText(QStringLiteral("5"));
    d.Ok();
    ASSERT_EQ(d.dialog->result(), QDialog::Accepted);
    EXPECT_TRUE(d.dialog->Result().sendUnitAddress);
    EXPECT_EQ(d.dialog->Result().unitAddress, 5);
}

struct KindCase {
    QString product;
    // Passed on to the dialog options. Ethernet needs both this and the product: Sonnet has the
    // kind with true and loses it with false, while Octavo lacks it even with true.
    bool ethernetAvailable;
    // The enabled states expected of the three radio buttons. The fields that belong to serial and
    // Ethernet are expected to share the state of their button.
    bool serial, ethernet, usb;
};

void PrintTo(const KindCase& c, std::ostream* os) {
    *os << c.product.toStdString() << (c.ethernetAvailable ? "" : " without Ethernet");
}

class KindEnabledTest : public ::testing::TestWithParam<KindCase> {};

TEST_P(KindEnabledTest, RadioButtonsFollowAvailabilityAndTheProductsLists) {
    const KindCase& c = GetParam();
    // One free port is offered because without any the serial button is disabled whatever the
    // product supports.
    ConnectionDialog d(c.product, SerialSettings(), FakePorts({QStringLiteral("COM3")}, c.ethernetAvailable));
    EXPECT_EQ(d.Get<QRadioButton>("serial")->isEnabled(), c.serial);
    EXPECT_EQ(d.Get<QComboBox>("cOMPort")->isEnabled(), c.serial);
    EXPECT_EQ(d.Get<QRadioButton>("ethernet")->isEnabled(), c.ethernet);
    // These fields follow whether Ethernet can be chosen, not whether it is chosen. The settings
    // are serial throughout, yet the fields are enabled for Sonnet with Ethernet and for Overseer.
    for (const char* field : {"productIPAddress", "localPort", "productPort"})
        EXPECT_EQ(d.Get<QLineEdit>(field)->isEnabled(), c.ethernet) << field;
    EXPECT_EQ(d.Get<QRadioButton>("uSB")->isEnabled(), c.usb);
}

INSTANTIATE_TEST_SUITE_P(Kinds, KindEnabledTest,
                         ::testing::Values(KindCase{"Octavo", true, true, false, false},
                                           KindCase{"Sonnet", true, true, true, false},
                                           KindCase{"Sonnet", false, true, false, false},
                                           KindCase{"Overseer", true, true, true, true}));

// A disabled serial button does not block OK: the dialog is accepted with serial still the stored
// kind, and COM3 comes back although it was never in the list.
TEST(ConnectionConfig, NoFreePortDisablesSerialAndKeepsTheStoredName) {
    ConnectionDialog d(QStringLiteral("Sonnet"), SerialSettings(), FakePorts({}));
    EXPECT_FALSE(d.dialog->SerialAvailable());
    EXPECT_FALSE(d.Get<QRadioButton>("serial")->isEnabled());
    EXPECT_FALSE(d.Get<QComboBox>("cOMPort")->isEnabled());
    d.Ok();
    ASSERT_EQ(d.dialog->result(), QDialog::Accepted);
    EXPECT_EQ(d.dialog->Result().comPort, QStringLiteral("COM3"));
}

// The rate list is usable whenever it has entries, also with no free port to choose.
TEST(ConnectionConfig, RateListStaysUsableWhenNoPortIsFound) {
    ConnectionDialog d(QStringLiteral("Sarabande"), SerialSettings(), FakePorts({}));
    EXPECT_FALSE(d.Get<QRadioButton>("serial")->isEnabled());
    EXPECT_FALSE(d.Get<QComboBox>("cOMPort")->isEnabled());
    auto* rates = d.Get<QComboBox>("baudRate");
    // Eight is the full rate list of this product. The stored 9600 is one of them, so no extra
    // entry is put in front.
    EXPECT_EQ(rates->count(), 8);
    EXPECT_TRUE(rates->isEnabled());
    rates->setCurrentIndex(rates->findText(QStringLiteral("57600")));
    d.Ok();
    ASSERT_EQ(d.dialog->result(), QDialog::Accepted);
    EXPECT_EQ(d.dialog->Result().baudRate, QStringLiteral("57600"));
}

// --- port list ---

// The stored port is selected when it is free; when it is not (absent or busy) it stays shown and is
// handed back untouched, and a listed port is taken only when the user picks it.
TEST(ConnectionConfig, PortListKeepsTheStoredPortUntilAnotherIsPicked) {
    {
        ConnectionDialog d(
            QStringLiteral("Sonnet"), SerialSettings(),
            FakePorts({QStringLiteral("COM2"), QStringLiteral("COM3"), QStringLiteral("COM5")}));
        EXPECT_EQ(d.Get<QComboBox>("cOMPort")->currentText(), QStringLiteral("COM3"));
    }
    {
        ConnectionDialog d(QStringLiteral("Sonnet"), SerialSettings(),
                           FakePorts({QStringLiteral("COM2"), QStringLiteral("COM5")}));
        // The name is shown although it is not in the list. Taking COM2, the first free port,
        // would silently send later messages to another device.
        EXPECT_EQ(d.Get<QComboBox>("cOMPort")->currentText(), QStringLiteral("COM3"));
        d.Ok();
        EXPECT_EQ(d.dialog->Result().comPort, QStringLiteral("COM3"));
    }
    ConnectionDialog d(QStringLiteral("Sonnet"), SerialSettings(),
                       FakePorts({QStringLiteral("COM2"), QStringLiteral("COM5")}));
    // Index 1 is COM5, so the list holds just the two free ports and the stored COM3 is not an
    // entry of it.
    d.Get<QComboBox>("cOMPort")->setCurrentIndex(1);
    d.Ok();
    EXPECT_EQ(d.dialog->Result().comPort, QStringLiteral("COM5"));
}

// Follows one device through the three states: free and listed, held and dropped, released and
// listed again. A path that does not exist is left out and does not stop the search from reaching
// the next one.
TEST(SerialPortList, StoredDeviceIsOfferedWhileItIsFree) {
    PtyPair pty;
    ASSERT_TRUE(pty.IsValid());
    const QString missing = QStringLiteral("/dev/veskterm-no-such-port");
    EXPECT_EQ(SerialPortList::FreePorts({missing, pty.SlavePath()}), QStringList{pty.SlavePath()});

    QSerialPort holder(pty.SlavePath());
    // QSerialPort opens a port for exclusive use, so even this second user within the same process
    // makes the device count as busy.
    ASSERT_TRUE(holder.open(QIODevice::ReadWrite));
    EXPECT_TRUE(SerialPortList::FreePorts({pty.SlavePath()}).isEmpty());
    holder.close();
    EXPECT_EQ(SerialPortList::FreePorts({pty.SlavePath()}), QStringList{pty.SlavePath()});
}

/// Replaces the system's port list for one test (the names are never opened by Candidates).
class SystemPortsOverride {
public:
    // The environment belongs to the whole process, so the former value is kept and put back by
    // the destructor. Otherwise later tests would see the made-up names.
    explicit SystemPortsOverride(const QByteArray& list) : m_saved(qgetenv("VESKTERM_SERIAL_PORTS")) {
        qputenv("VESKTERM_SERIAL_PORTS", list);
    }
    ~SystemPortsOverride() { qputenv("VESKTERM_SERIAL_PORTS", m_saved); }

private:
    QByteArray m_saved;
};

TEST(SerialPortList, CandidatesStartWithTheStoredNameAndNameEachDeviceOnce) {
    // Needs a name: an unnamed temporary would be destroyed at the end of this statement, before
    // Candidates reads the list. The names are separated by colons.
    const SystemPortsOverride ports("ttyA0:ttyA1:ttyA2:ttyA3:ttyA4:ttyA5:ttyA6:ttyA7:ttyA8:ttyA9");
    // The stored /dev/ttyA3 and the listed ttyA3 are the same device in two spellings. The stored
    // spelling is kept at the front, and the bare name is missing between ttyA2 and ttyA4.
    const QStringList candidates = SerialPortList::Candidates(QStringLiteral("/dev/ttyA3"));
    EXPECT_EQ(candidates, QStringLiteral("/dev/ttyA3,ttyA0,ttyA1,ttyA2,ttyA4,ttyA5,ttyA6,ttyA7").split(','));
    // The limit counts system names and not the stored one: with 2, the result has three entries.
    EXPECT_EQ(SerialPortList::Candidates(QStringLiteral("/dev/pts/7"), 2),
              QStringLiteral("/dev/pts/7,ttyA0,ttyA1").split(','));
    EXPECT_EQ(SerialPortList::Candidates(QString()).size(), SerialPortList::kMaxSystemPorts);
}

TEST(ConnectionConfig, RealPseudoTerminalIsListedAndHandedBack) {
    PtyPair pty;
    ASSERT_TRUE(pty.IsValid());
    TerminalSettings settings = SerialSettings();
    settings.comPort = pty.SlavePath();
    ConnectionConfigOptions options;
    // Unlike FakePorts this uses the stored name and runs the real search on it alone, so ports of
    // the machine cannot add entries.
    options.listFreePorts = [](const QString& stored) { return SerialPortList::FreePorts({stored}); };
    ConnectionDialog d(QStringLiteral("Sonnet"), settings, options);
    EXPECT_EQ(Items(d.Get<QComboBox>("cOMPort")), QStringList{pty.SlavePath()});
    EXPECT_TRUE(d.dialog->SerialAvailable());
    d.Ok();
    EXPECT_EQ(d.dialog->Result().comPort, pty.SlavePath());
}

// The port list is editable, and a name that is not among its entries is handed back as it was
// typed.
TEST(ConnectionConfig, TypedPortNameIsHandedBack) {
    ConnectionDialog d(QStringLiteral("Sonnet"), SerialSettings());
    auto* ports = d.Get<QComboBox>("cOMPort");
    // The field opens with COM3 in it, and typed keys would be added to that text.
    ports->lineEdit()->clear();
    QTest::keyClicks(ports->lineEdit(), QStringLiteral("/dev/ttyUSB3"));
    d.Ok();
    EXPECT_EQ(d.dialog->Result().comPort, QStringLiteral("/dev/ttyUSB3"));
}

// --- Ethernet fields ---

TEST(ConnectionConfig, AddressAndPortsAreHandedBack) {
    ConnectionDialog d(QStringLiteral("Sonnet"), EthernetSettings());
    auto* address = d.Get<QLineEdit>("productIPAddress");
    // EthernetSettings sets no address, so this is the default of TerminalSettings.
    EXPECT_EQ(address->text(), QStringLiteral("192.168.0.254"));
    address->clear();
    QTest::keyClicks(address, QStringLiteral("127.0.0.1"));
    auto* local = d.Get<QLineEdit>("localPort");
    local->clear();
    QTest::keyClicks(local, QStringLiteral("40001"));
    d.Ok();
    ASSERT_EQ(d.dialog->result(), QDialog::Accepted);
    EXPECT_EQ(d.dialog->Result().productIpAddress, QStringLiteral("127.0.0.1"));
    EXPECT_EQ(d.dialog->Result().localUdpPort, 40001);
    // Neither the port field nor the protocol was touched, so 1234 stays. Opening the dialog must
    // not put the protocol's own port in its place.
    EXPECT_EQ(d.dialog->Result().productUdpPort, 1234);
}

// OK takes the address only when its field was changed: a stored name such as "localhost" that
// the field cannot show as dotted numbers is kept, not turned into 0.0.0.0.
TEST(ConnectionConfig, AddressIsTakenOnlyWhenTheFieldWasChanged) {
    struct Case {
        QString stored;
        QString typed; ///< null: the field is left as it opens
        QString handedBack;
    };
    // The last case leaves two parts open: "10.0." is filled up with zeros to 10.0.0.0.
    const Case cases[] = {
        {QStringLiteral("localhost"), QString(), QStringLiteral("localhost")},
        {QStringLiteral("192.168.0.254"), QString(), QStringLiteral("192.168.0.254")},
        {QStringLiteral("localhost"), QStringLiteral("127.0.0.1"), QStringLiteral("127.0.0.1")},
        {QStringLiteral("10.0.0.7"), QStringLiteral("10.0."), QStringLiteral("10.0.0.0")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored.toStdString() + " / " + c.typed.toStdString());
        TerminalSettings settings = EthernetSettings();
        settings.productIpAddress = c.stored;
        ConnectionDialog d(QStringLiteral("Sonnet"), settings);
        auto* address = d.Get<QLineEdit>("productIPAddress");
        // The field shows "localhost" although its key filter would not let anyone type it.
        EXPECT_EQ(address->text(), c.stored);
        // A null string means no typing at all. Clearing the field in that case would already
        // count as a change.
        if (!c.typed.isNull()) {
            address->clear();
            QTest::keyClicks(address, c.typed);
        }
        d.Ok();
        ASSERT_EQ(d.dialog->result(), QDialog::Accepted);
        EXPECT_EQ(d.dialog->Result().productIpAddress, c.handedBack);
    }
}

TEST(ConnectionConfig, AddressFieldTakesOnlyDottedNumbers) {
    ConnectionDialog d(QStringLiteral("Sonnet"), EthernetSettings());
    auto* address = d.Get<QLineEdit>("productIPAddress");
    address->clear();
    // Keys are judged one at a time. The x is refused, which leaves "10.0."; then 3 and 0 are
    // taken, and the second 0 is refused because 300 is above 255; ".5" completes the address.
    QTest::keyClicks(address, QStringLiteral("10.x0.300.5"));
    EXPECT_EQ(address->text(), QStringLiteral("10.0.30.5"));
}

TEST(DottedAddress, EmptyPartsReadAsZero) {
    EXPECT_EQ(DottedAddress(QStringLiteral("10.0.")), QStringLiteral("10.0.0.0"));
    EXPECT_EQ(DottedAddress(QString()), QStringLiteral("0.0.0.0"));
    EXPECT_EQ(DottedAddress(QStringLiteral("127.0.0.1")), QStringLiteral("127.0.0.1"));
}

// --- OK validation ---

struct ValidationCase {
    const char* field;
    // Put in with setText(), so it reaches OK without passing through key presses.
    QString text;
    QString message;
};

void PrintTo(const ValidationCase& c, std::ostream* os) {
    *os << c.field << " = '" << c.text.toStdString() << "'";
}

class ValidationTest : public ::testing::TestWithParam<ValidationCase> {};

// The connection is serial and sending the unit address is off, yet the UDP ports and the unit
// address are still checked. An unlisted rate, by contrast, matters to OK just on a serial
// connection.
TEST_P(ValidationTest, BadFieldKeepsTheDialogOpenWithTheMessage) {
    ConnectionDialog d(QStringLiteral("Sarabande"), SerialSettings());
    d.Get<QLineEdit>(GetParam().field)->setText(GetParam().text);
    d.Ok();
    // Compares the whole list, so one bad field must give exactly one message.
    EXPECT_EQ(d.prompter.Texts(), QStringList{GetParam().message});
    EXPECT_TRUE(d.dialog->isVisible());
    EXPECT_NE(d.dialog->result(), QDialog::Accepted);
}

// 128 and -1 are the nearest numbers outside the range and get the message with the limits. "26x"
// is not a number, so it gets the plain one.
INSTANTIATE_TEST_SUITE_P(
    Fields, ValidationTest,
    ::testing::Values(ValidationCase{"unitAddress", "128", "Please enter an integer between 0 and 127."},
                      ValidationCase{"unitAddress", "-1", "Please enter an integer between 0 and 127."},
                      ValidationCase{"unitAddress", "", "Please enter an integer."},
                      ValidationCase{"localPort", "", "Please enter an integer."},
                      ValidationCase{"productPort", "26x", "Please enter an integer."}));

// Both ends of the range belong to it. Together with 128 and -1 in the cases above this fixes the
// limits exactly.
TEST(ConnectionConfig, UnitAddressLimitsAreAccepted) {
    for (const char* text : {"0", "127"}) {
        ConnectionDialog d(QStringLiteral("Sarabande"), SerialSettings());
        d.Get<QLineEdit>("unitAddress")->setText(QString::fromLatin1(text));
        d.Ok();
        EXPECT_EQ(d.dialog->result(), QDialog::Accepted) << text;
        EXPECT_EQ(d.dialog->Result().unitAddress, QString::fromLatin1(text).toInt());
        EXPECT_TRUE(d.prompter.Texts().isEmpty());
    }
}

// --- Cancel ---

// The dialog picks on copies: the session's kind and protocols stay as they were while it is open and
// after Cancel, and OK hands back each kind's pick, also of a kind left again.
TEST(ConnectionConfig, CancelLeavesTheProductsKindAndProtocolAsTheyWere) {
    ConnectionDialog d(QStringLiteral("Sarabande"), SerialSettings());
    // Kept as pointers, so the later checks compare the identity of the record and not just equal
    // contents.
    const ProtocolInfo* serialBefore = d.picks.Current();
    const ProtocolInfo* ethernetBefore = d.picks.For(Ethernet);
    Click(d.Get<QRadioButton>("ethernet"));
    auto* protocols = d.Get<QComboBox>("protocol");
    protocols->setCurrentIndex(protocols->findText(QStringLiteral("Pioneer(VeskNet)")));
    ASSERT_EQ(protocols->currentText(), QStringLiteral("Pioneer(VeskNet)"));
    // Checked while the dialog is still open, since a dialog that changed the picks and put them
    // back on Cancel would pass the checks made afterwards.
    EXPECT_EQ(d.picks.connection, int(Serial));
    EXPECT_EQ(d.picks.For(Ethernet), ethernetBefore);

    d.Cancel();
    EXPECT_EQ(d.dialog->result(), QDialog::Rejected);
    EXPECT_EQ(d.picks.connection, int(Serial));
    EXPECT_EQ(d.picks.Current(), serialBefore);
    EXPECT_EQ(d.picks.Current()->connection, int(Serial));
    EXPECT_EQ(d.picks.For(Ethernet), ethernetBefore);
}

// The Ethernet pick is made and then left by going back to serial. A dialog that remembered just
// the current kind would lose Pioneer(VeskNet) here.
TEST(ConnectionConfig, OkHandsBackTheProtocolOfAKindLeftAgain) {
    ConnectionDialog d(QStringLiteral("Sarabande"), SerialSettings());
    Click(d.Get<QRadioButton>("ethernet"));
    auto* protocols = d.Get<QComboBox>("protocol");
    protocols->setCurrentIndex(protocols->findText(QStringLiteral("Pioneer(VeskNet)")));
    Click(d.Get<QRadioButton>("serial"));
    d.Ok();
    ASSERT_EQ(d.dialog->result(), QDialog::Accepted);
    EXPECT_EQ(d.dialog->Result().connection, int(Serial));
    EXPECT_EQ(d.dialog->Result().protocols[Serial], QStringLiteral("Pioneer"));
    EXPECT_EQ(d.dialog->Result().protocols[Ethernet], QStringLiteral("Pioneer(VeskNet)"));
    EXPECT_EQ(d.dialog->Result().protocols[Usb], QString());
}

TEST(ConnectionConfig, EscapeIsCancel) {
    ConnectionDialog d(QStringLiteral("Sarabande"), SerialSettings());
    // Gives Escape something to discard; with nothing changed the last check would hold anyway.
    Click(d.Get<QRadioButton>("ethernet"));
    QTest::keyClick(d.dialog.get(), Qt::Key_Escape);
    EXPECT_EQ(d.dialog->result(), QDialog::Rejected);
    EXPECT_EQ(d.picks.connection, int(Serial));
}

TEST(ConnectionConfig, ControlsCarryTheirGroupAndLabel) {
    ConnectionDialog d(QStringLiteral("Sarabande"), SerialSettings());
    EXPECT_EQ(d.dialog->windowTitle(), QStringLiteral("Connection Setup"));
    // The description has the form group/label, which lets a control be told from another with the
    // same label in a different group.
    EXPECT_EQ(d.Get<QComboBox>("baudRate")->accessibleDescription(),
              QStringLiteral("Serial Options/Baud Rate"));
    EXPECT_EQ(d.Get<QLineEdit>("unitAddress")->accessibleDescription(),
              QStringLiteral("Unit Address/Unit Address (0-127)"));
    EXPECT_EQ(d.Get<QRadioButton>("ethernet")->text(), QStringLiteral("Ethernet"));
}

} // namespace
