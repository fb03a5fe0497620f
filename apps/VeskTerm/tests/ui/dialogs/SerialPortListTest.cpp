// The port list as the system describes it: a USB serial adapter and legacy slots faked in sysfs by
// umockdev (nothing here opens a port of this machine), stable names from a by-id folder made here.
// glib's headers use "signals" as a name: they come before Qt's, which define it.
#include <umockdev.h>

#include "DialogTestHelpers.h"

#include "catalogue/ProductInfo.h"
#include "channels/SerialChannel.h"
#include "channels/SerialPortList.h"
#include "dialogs/ConnectionConfig.h"
#include "support/ProgramRun.h"
#include "support/PtyPair.h"
#include "support/ScriptedPrompter.h"
#include "window/StatusLineLabel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

/// The sysfs of a machine with one USB serial adapter and four legacy ttyS slots without a UART.
class FakeSerialSystem {
public:
    FakeSerialSystem()
        : m_savedPorts(qgetenv("VESKTERM_SERIAL_PORTS")), m_savedById(qgetenv("VESKTERM_SERIAL_BY_ID_DIR")) {
        m_testbed = umockdev_testbed_new();
        // The system's own list is wanted here, as the fake sysfs gives it.
        qunsetenv("VESKTERM_SERIAL_PORTS");
        qputenv("VESKTERM_SERIAL_BY_ID_DIR", m_byId.path().toLocal8Bit());
        for (const char* slot : {"ttyS0", "ttyS1", "ttyS2", "ttyS3"})
            Free(umockdev_testbed_add_device(m_testbed, "tty", slot, nullptr, "type", "0", nullptr, nullptr));
        AddAdapter("usb1", "FT232R USB UART", "FTDI", "0403", "6001", "A10K3XYZ", "ttyUSB0");
    }
    ~FakeSerialSystem() {
        g_object_unref(m_testbed);
        qputenv("VESKTERM_SERIAL_PORTS", m_savedPorts);
        qputenv("VESKTERM_SERIAL_BY_ID_DIR", m_savedById);
    }
    static bool Available() {
        return qEnvironmentVariable("LD_PRELOAD").contains(QStringLiteral("umockdev"));
    }

    /// A USB device, its interface and the tty on it; returns the tty's sysfs path.
    QByteArray AddAdapter(const char* usb, const char* product, const char* maker, const char* vendor,
                          const char* productId, const char* serial, const char* tty) {
        gchar* device = umockdev_testbed_add_device(
            m_testbed, "usb", usb, nullptr, "idVendor", vendor, "idProduct", productId, "manufacturer", maker,
            "product", product, "serial", serial, nullptr, "DEVTYPE", "usb_device", nullptr);
        const QByteArray interfaceName = QByteArray(usb) + ":1.0";
        gchar* interface = umockdev_testbed_add_device(m_testbed, "usb", interfaceName.constData(), device,
                                                       "bInterfaceNumber", "00", nullptr, "DEVTYPE",
                                                       "usb_interface", nullptr);
        gchar* port = umockdev_testbed_add_device(m_testbed, "tty", tty, interface, nullptr, nullptr);
        const QByteArray path(port);
        Free(device);
        Free(interface);
        Free(port);
        return path;
    }
    void Remove(const QByteArray& syspath) { umockdev_testbed_remove_device(m_testbed, syspath.constData()); }
    QString ByIdLink(const QString& name, const QString& target) const {
        const QString link = m_byId.filePath(name);
        QFile::remove(link);
        EXPECT_TRUE(QFile::link(target, link));
        return link;
    }

private:
    static void Free(gchar* text) { g_free(text); }
    UMockdevTestbed* m_testbed = nullptr;
    QTemporaryDir m_byId;
    QByteArray m_savedPorts;
    QByteArray m_savedById;
};

QStringList Items(const QComboBox& list) {
    QStringList items;
    for (int i = 0; i < list.count(); ++i)
        items.append(list.itemText(i));
    return items;
}

template <typename T> T* ByAccessibleName(QWidget& window, const QString& name) {
    for (T* child : window.findChildren<T*>())
        if (child->accessibleName() == name)
            return child;
    ADD_FAILURE() << "no control named " << name.toStdString();
    return nullptr;
}

TerminalSettings SerialSettings(const QString& port) {
    TerminalSettings s;
    s.connection = Serial;
    s.protocol = QStringLiteral("Pioneer");
    s.comPort = port;
    s.baudRate = QStringLiteral("9600");
    return s;
}

/// The dialog on the system's list of ports. Free ports are the system's names without the check
/// that opens each one: nothing in this test opens a device.
struct Dialog {
    explicit Dialog(const QString& storedPort) : product(ProductNamed(QStringLiteral("Gigue"))) {
        ConnectionConfigOptions options;
        options.listFreePorts = [](const QString& stored) {
            QStringList names = SerialChannel::SystemPortNames();
            if (!stored.isEmpty() && !names.contains(stored))
                names.prepend(stored);
            return names;
        };
        dialog = std::make_unique<CConnectionConfig>(SerialSettings(storedPort), ProtocolPicks(*product),
                                                     prompter, nullptr, options);
        dialog->show();
        ports = Child<QComboBox>(*dialog, "cOMPort");
    }
    std::unique_ptr<ProductInfo> product;
    ScriptedPrompter prompter;
    std::unique_ptr<CConnectionConfig> dialog;
    QComboBox* ports = nullptr;
};

} // namespace

// What the system says of each port, without opening any: the adapter with its description, maker,
// ids and serial number and its stable name; the legacy slots only when all ports are asked for.
TEST(SerialPortDetails, SystemPortsDescribeAdaptersAndHideEmptySlots) {
    if (!FakeSerialSystem::Available())
        SKIP_OR_FAIL_ON_CI("needs the umockdev preload");
    FakeSerialSystem system;
    const QString link = system.ByIdLink("usb-FTDI_FT232R_USB_UART_A10K3XYZ-if00-port0", "/dev/ttyUSB0");

    const QList<SerialPortList::PortDetails> shown = SerialPortList::SystemPorts();
    ASSERT_EQ(shown.size(), 1);
    const SerialPortList::PortDetails& adapter = shown.front();
    EXPECT_EQ(adapter.kernelName, "ttyUSB0");
    EXPECT_EQ(adapter.description, "FT232R USB UART");
    EXPECT_EQ(adapter.manufacturer, "FTDI");
    EXPECT_EQ(adapter.vendorId, 0x0403);
    EXPECT_EQ(adapter.productId, 0x6001);
    EXPECT_EQ(adapter.serialNumber, "A10K3XYZ");
    EXPECT_EQ(adapter.stableName, link);
    EXPECT_EQ(adapter.StoredName(), link);
    EXPECT_EQ(adapter.DisplayText(),
              "usb-FTDI_FT232R_USB_UART_A10K3XYZ-if00-port0 (ttyUSB0) \u2014 FT232R USB UART, "
              "FTDI, 0403:6001, serial A10K3XYZ");
    EXPECT_EQ(SerialChannel::SystemPortNames(), QStringList{"ttyUSB0"})
        << "the probe skips the empty slots too";

    QStringList all;
    for (const SerialPortList::PortDetails& port : SerialPortList::SystemPorts(true))
        all << port.kernelName + (port.backed ? "" : " (empty)");
    EXPECT_EQ(all,
              (QStringList{"ttyS0 (empty)", "ttyS1 (empty)", "ttyS2 (empty)", "ttyS3 (empty)", "ttyUSB0"}));

    // --list-ports: the name to give -Serial, then what the system says; a port it knows nothing of
    // (a pty named by hand) as it is.
    EXPECT_EQ(
        SerialPortList::ListingLines({"ttyUSB0", "/tmp/pty-by-hand"}),
        (QStringList{link + "\tFT232R USB UART, FTDI, 0403:6001, serial A10K3XYZ", "/tmp/pty-by-hand"}));
}

// The dialog's entries say what each port is; "Show all ports" adds the empty slots; an adapter
// plugged in or pulled out while the dialog is open appears or goes.
TEST(SerialPortDetails, DialogDescribesPortsAndFollowsAdapters) {
    if (!FakeSerialSystem::Available())
        SKIP_OR_FAIL_ON_CI("needs the umockdev preload");
    FakeSerialSystem system;
    Dialog d{QString()};
    ASSERT_NE(d.ports, nullptr);
    EXPECT_EQ(Items(*d.ports),
              QStringList{"ttyUSB0 \u2014 FT232R USB UART, FTDI, 0403:6001, serial A10K3XYZ"});
    EXPECT_EQ(d.ports->itemData(0, Qt::ToolTipRole).toString(), d.ports->itemText(0));

    QCheckBox* showAll = ByAccessibleName<QCheckBox>(*d.dialog, QStringLiteral("Show all ports"));
    ASSERT_NE(showAll, nullptr);
    Click(showAll);
    EXPECT_EQ(d.ports->count(), 5);
    EXPECT_TRUE(Items(*d.ports).contains("ttyS2 \u2014 no hardware reported"))
        << Items(*d.ports).join('|').toStdString();
    Click(showAll);
    EXPECT_EQ(d.ports->count(), 1);

    const QByteArray second = system.AddAdapter("usb2", "CP2102 USB to UART Bridge", "Silicon Labs", "10c4",
                                                "ea60", "0001", "ttyUSB1");
    ASSERT_TRUE(QTest::qWaitFor([&] { return d.ports->count() == 2; }, 4000))
        << "the plugged-in adapter listed: " << Items(*d.ports).join('|').toStdString();
    EXPECT_TRUE(Items(*d.ports).contains(
        "ttyUSB1 \u2014 CP2102 USB to UART Bridge, Silicon Labs, 10c4:ea60, serial 0001"));
    EXPECT_TRUE(d.ports->currentText().startsWith("ttyUSB0")) << "the chosen entry stays chosen";
    system.Remove(second);
    ASSERT_TRUE(QTest::qWaitFor([&] { return d.ports->count() == 1; }, 4000))
        << "the pulled adapter gone: " << Items(*d.ports).join('|').toStdString();
}

// A picked port is stored by its stable name; a stored kernel name is kept as it is unless the user
// picks; a stored stable name is shown with the kernel name it leads to now.
TEST(SerialPortDetails, PickingStoresTheStableNameAndNothingElseIsRewritten) {
    if (!FakeSerialSystem::Available())
        SKIP_OR_FAIL_ON_CI("needs the umockdev preload");
    FakeSerialSystem system;
    const QString link = system.ByIdLink("usb-FTDI_FT232R_USB_UART_A10K3XYZ-if00-port0", "/dev/ttyUSB0");
    PtyPair pty;
    ASSERT_TRUE(pty.IsValid());
    const QString ptyLink = system.ByIdLink("usb-Vesk_Adapter_B2-if00-port0", pty.SlavePath());
    const QString kernel = pty.SlavePath().mid(5);
    struct Case {
        const char* what;
        QString stored;
        int pick; ///< entry to pick, or -1 for none
        QString result;
        QString shownFirst;
    };
    const Case cases[] = {
        {"kernel name kept", "ttyUSB0", -1, "ttyUSB0",
         "ttyUSB0 \u2014 FT232R USB UART, FTDI, 0403:6001, serial A10K3XYZ"},
        {"another port picked", pty.SlavePath(), 1, link, pty.SlavePath()},
        {"stable name shown with its kernel name", ptyLink, -1, ptyLink, ptyLink + " (" + kernel + ")"},
        {"stable name kept when the adapter is picked by its kernel entry", ptyLink, 1, link,
         ptyLink + " (" + kernel + ")"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Dialog d(c.stored);
        ASSERT_NE(d.ports, nullptr);
        EXPECT_EQ(d.ports->itemText(0), c.shownFirst) << Items(*d.ports).join('|').toStdString();
        if (c.pick >= 0)
            d.ports->setCurrentIndex(c.pick);
        Click(Child<QPushButton>(*d.dialog, "oK"));
        EXPECT_EQ(d.dialog->Result().comPort, c.result);
    }
}

// A long port name in the status panel keeps its start and end on screen, shortened in the middle;
// the label's text, tooltip and accessible name stay the whole line.
TEST(SerialPortDetails, StatusLineShortensALongNameInTheMiddle) {
    struct Case {
        const char* what;
        int width;
        bool shortened;
    };
    const QString name =
        QStringLiteral("/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A10K3XYZ-if00-port0 (ttyUSB1)");
    const QString line = QStringLiteral("Port:\t\t ") + name;
    for (const Case& c : {Case{"narrow column", 300, true}, Case{"wide column", 2000, false}}) {
        SCOPED_TRACE(c.what);
        StatusLineLabel label;
        label.resize(c.width, 30);
        label.SetLine(line);
        label.show();
        EXPECT_EQ(label.text(), line);
        EXPECT_EQ(label.accessibleName().isEmpty() ? label.text() : label.accessibleName(), line);
        const QString shown = label.ShownValue();
        if (c.shortened) {
            EXPECT_TRUE(shown.startsWith(" /dev/")) << shown.toStdString();
            EXPECT_TRUE(shown.endsWith("USB1)")) << shown.toStdString();
            EXPECT_TRUE(shown.contains(QChar(0x2026))) << shown.toStdString();
            EXPECT_LT(shown.size(), name.size() + 1);
            EXPECT_EQ(label.toolTip(), line);
        } else {
            EXPECT_EQ(shown, " " + name);
            EXPECT_TRUE(label.toolTip().isEmpty());
        }
    }
}
