/*
 * Checks how the settings store reads, writes and refuses values, with each file placed on a path
 * from FreshSettingsPath. Parsing cases put raw text on disk through WriteFile and open a store on
 * it, so they can hold values such as an oversized number. The remaining cases go through the
 * store's own writers or look only at how the default path is chosen.
 */
#include "app/SettingsStore.h"
#include "support/TestEnvironment.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {
// The QFile is destroyed on return, which flushes and closes it, so a store opened on the returned
// path finds the whole text.
QString WriteFile(const QByteArray& contents) {
    const QString path = FreshSettingsPath();
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(contents);
    return path;
}
} // namespace

TEST(SettingsStore, MissingFileIsMissingKey) {
    SettingsStore store(FreshSettingsPath());
    EXPECT_FALSE(store.KeyExists());
    EXPECT_EQ(store.ReadDword("Product").status, SettingsStore::DwordStatus::Missing);
    EXPECT_FALSE(store.ReadString("Protocol").has_value());
}

TEST(SettingsStore, WritesCreateTheKeyAndReadBack) {
    const QString path = FreshSettingsPath();
    {
        SettingsStore store(path);
        EXPECT_TRUE(store.WriteDword("LocalUDPPort", 2639));
        EXPECT_TRUE(store.WriteString("CustomString", "\"1SE\", h0D"));
        EXPECT_TRUE(store.WriteString("Empty", ""));
    }
    // The first store is already destroyed here, so the values must come back through the path and
    // not from that object's members.
    SettingsStore store(path);
    EXPECT_TRUE(store.KeyExists());
    EXPECT_EQ(store.ReadDword("LocalUDPPort").value, 2639u);
    EXPECT_EQ(store.ReadString("CustomString"), QString("\"1SE\", h0D"));
    // An empty optional never equals a QString, so this also proves that a stored empty text
    // differs from a missing key.
    EXPECT_EQ(store.ReadString("Empty"), QString(""));
    EXPECT_TRUE(store.Remove("CustomString"));
    EXPECT_FALSE(store.ReadString("CustomString").has_value());
}

TEST(SettingsStore, DwordRules) {
    // B is 2^32 - 1, the largest value that fits, and C is one more. E does not fit 64 bits either
    // and must still count as Oversize, while the non-numeric D counts as Missing.
    SettingsStore store(
        WriteFile("[VeskTerm]\nA=7\nB=4294967295\nC=4294967296\nD=abc\nE=99999999999999999999999\n"));
    EXPECT_EQ(store.ReadDword("A").status, SettingsStore::DwordStatus::Ok);
    EXPECT_EQ(store.ReadDword("A").value, 7u);
    EXPECT_EQ(store.ReadDword("B").value, 0xFFFFFFFFu);
    EXPECT_EQ(store.ReadDword("C").status, SettingsStore::DwordStatus::Oversize);
    EXPECT_EQ(store.ReadDword("D").status, SettingsStore::DwordStatus::Missing);
    EXPECT_EQ(store.ReadDword("E").status, SettingsStore::DwordStatus::Oversize);
}

TEST(SettingsStore, StringsOf160BytesOrMoreAreMissing) {
    const QString path = FreshSettingsPath();
    SettingsStore store(path);
    // 159 is the longest length that reads back; one more character makes the read come back
    // without a value.
    store.WriteString("Ok", QString(159, 'x'));
    store.WriteString("TooLong", QString(160, 'x'));
    EXPECT_EQ(store.ReadString("Ok")->size(), 159);
    EXPECT_FALSE(store.ReadString("TooLong").has_value());
}

TEST(SettingsStore, NumberedListStopsAtFirstGap) {
    // Name3 is absent, so reading ends after Name2 and Name4 is not reached.
    SettingsStore store(WriteFile("[VeskTerm]\nName1=a\nName2=b\nName4=d\n"));
    EXPECT_EQ(store.ReadNumberedList("Name"), QStringList({"a", "b"}));
}

TEST(SettingsStore, EnvironmentNamesTheFile) {
    const QByteArray saved = qgetenv("VESKTERM_SETTINGS");
    const QString path = FreshSettingsPath();
    qputenv("VESKTERM_SETTINGS", path.toLocal8Bit());
    EXPECT_EQ(SettingsStore::DefaultFilePath(), path);
    qunsetenv("VESKTERM_SETTINGS");
    EXPECT_TRUE(SettingsStore::DefaultFilePath().endsWith("/TivaneOsterby/VeskTerm.conf"));
    qputenv("VESKTERM_SETTINGS", saved);
}
