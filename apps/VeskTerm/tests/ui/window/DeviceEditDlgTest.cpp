// What the device dialog hands the connection dialog and takes back from it.
#include "window/DeviceEditDlg.h"
#include "catalogue/ProductInfo.h"
#include "session/ProtocolPicks.h"
#include "site/Site.h"

#include <gtest/gtest.h>

namespace {

/// What the connection dialog hands back on OK when nothing was changed in it.
ConnectionChoice Untouched(const SiteDeviceEntry& entry, const ProductInfo& product) {
    ConnectionChoice choice;
    static_cast<DeviceConnection&>(choice) = CDeviceEditDlg::SettingsFor(entry, product).Connection();
    const ProtocolPicks picks = CDeviceEditDlg::PicksFor(entry, product);
    for (int kind = 0; kind < kConnectionKindCount; ++kind)
        if (const ProtocolInfo* protocol = picks.For(ConnectionKind(kind)))
            choice.protocols[size_t(kind)] = protocol->DisplayName();
    return choice;
}

SiteDeviceEntry Entry(const QString& product, ConnectionKind kind, const QString& where,
                      void (*more)(SiteDeviceEntry&) = nullptr) {
    SiteDeviceEntry entry;
    entry.name = QStringLiteral("Device");
    entry.product = product;
    entry.kind = kind;
    (kind == Ethernet ? entry.ethernet : entry.serial) = where;
    if (more)
        more(entry);
    return entry;
}

} // namespace

// An entry comes back from an untouched dialog as it was: what it leaves to the product stays left to
// the product, what it names stays named.
TEST(DeviceEditDlg, AnUntouchedConnectionDialogGivesTheEntryBack) {
    const SiteDeviceEntry entries[] = {
        Entry("Sarabande", Ethernet, "10.0.0.21"),
        Entry("Sarabande", Ethernet, "10.0.0.21", [](SiteDeviceEntry& e) { e.udpPort = 3000; }),
        Entry("Cinder", Serial, "/dev/ttyUSB0"),
        Entry("Cinder", Serial, "/dev/ttyUSB0", [](SiteDeviceEntry& e) { e.rate = "19200"; }),
        Entry("Cinder", Serial, "/dev/ttyUSB0", [](SiteDeviceEntry& e) { e.unit = 5; }),
        Entry("Sarabande", Ethernet, "10.0.0.21",
              [](SiteDeviceEntry& e) { e.protocol = "Pioneer(VeskNet)"; }),
        Entry("Sarabande", Ethernet, "10.0.0.21", [](SiteDeviceEntry& e) { e.protocol = "Pioneer"; }),
        Entry("Cinder", Serial, "/dev/ttyUSB0", [](SiteDeviceEntry& e) { e.rate = "9600"; }),
    };
    for (const SiteDeviceEntry& entry : entries) {
        SCOPED_TRACE((entry.product + ' ' + entry.serial + entry.ethernet + ' ' + entry.rate + ' ' +
                      QString::number(entry.udpPort) + ' ' + entry.protocol + ' ' +
                      QString::number(entry.unit.value_or(-1)))
                         .toStdString());
        const ProductInfo* product = Site::ProductNamed(entry.product);
        ASSERT_NE(product, nullptr);
        if (!entry.protocol.isEmpty()) {
            ASSERT_NE(product->FindProtocol(entry.kind, entry.protocol), nullptr);
        }
        EXPECT_EQ(CDeviceEditDlg::WithConnection(entry, Untouched(entry, *product), *product), entry);
    }
}

// What the dialog changed is taken; a value changed to the product's own is left to the product, and
// a change of kind drops the other kind's values.
TEST(DeviceEditDlg, WhatTheConnectionDialogChangedIsTaken) {
    const ProductInfo& sarabande = *Site::ProductNamed("Sarabande");
    const SiteDeviceEntry lobby = Entry("Sarabande", Ethernet, "10.0.0.21");
    ConnectionChoice choice = Untouched(lobby, sarabande);
    const int ownPort = choice.productUdpPort;
    choice.productUdpPort = 4000;
    choice.sendUnitAddress = true;
    choice.unitAddress = 7;
    SiteDeviceEntry changed = CDeviceEditDlg::WithConnection(lobby, choice, sarabande);
    EXPECT_EQ(changed.udpPort, 4000);
    EXPECT_EQ(changed.unit, 7);
    choice.productUdpPort = ownPort;
    EXPECT_EQ(CDeviceEditDlg::WithConnection(changed, choice, sarabande).udpPort, 0);

    choice.connection = Serial;
    choice.comPort = "/dev/ttyUSB3";
    choice.sendUnitAddress = false;
    changed = CDeviceEditDlg::WithConnection(lobby, choice, sarabande);
    EXPECT_EQ(changed.kind, Serial);
    EXPECT_EQ(changed.serial, "/dev/ttyUSB3");
    EXPECT_EQ(changed.ethernet, QString());
    EXPECT_EQ(changed.udpPort, 0);
    EXPECT_EQ(changed.unit, std::nullopt);
    EXPECT_EQ(SiteFile::EntryProblem(changed), QString());
}
