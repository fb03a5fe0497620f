/*
 * Checks how TerminalSettings loads from and saves to an INI file through SettingsStore. The tests
 * walk the table from KeptValues() instead of naming members by hand, so a value added to that
 * table is covered by the general tests too. Most follow one path: a store is opened on a file
 * with chosen contents, settings already moved off their initial values load from it, and the
 * outcome is compared as text. Starting from moved values is what tells "reset to initial" apart
 * from "left alone". Tests that save close the store before the same path is opened again.
 */
#include "settings/TerminalSettings.h"
#include "settings/SettingsStore.h"
#include "support/TestEnvironment.h"

#include <QFile>
#include <gtest/gtest.h>

#include <algorithm>

namespace {

using Kept = TerminalSettings::Kept;
// The product count handed to Load, one past the highest index accepted: with 35, a stored Product
// of 34 loads as 34 and 35 falls back to 0. The Product rows in EachRangeCheck depend on this
// number and must move with it.
constexpr int kProducts = 35;

// The member a kept value fills, as text, so that one table compares numbers, flags and texts.
QString Value(const TerminalSettings& settings, const Kept& kept) {
    // kept.member is a variant of member pointers, so get_if yields a pointer to a member pointer:
    // the inner star unwraps it and .* applies it to settings. A new alternative besides int, bool
    // and QString would reach the std::get at the end and throw std::bad_variant_access.
    if (auto number = std::get_if<int TerminalSettings::*>(&kept.member))
        return QString::number(settings.*(*number));
    if (auto flag = std::get_if<bool TerminalSettings::*>(&kept.member))
        return settings.*(*flag) ? QStringLiteral("true") : QStringLiteral("false");
    return settings.*std::get<QString TerminalSettings::*>(kept.member);
}

// Every kept member moved off its initial value to another one it may take.
TerminalSettings Changed() {
    // Starts from default-constructed settings and takes no outside input, so two calls give equal
    // results. The tests rely on that when they compare against a second call.
    TerminalSettings settings;
    for (const Kept& kept : TerminalSettings::KeptValues()) {
        if (auto number = std::get_if<int TerminalSettings::*>(&kept.member)) {
            int& value = settings.*(*number);
            // One step up, or one step down when the value already sits at its upper bound, so the
            // result stays in range and Load will not refuse it after a save. LogLimitMiB goes
            // from 64 to 65, LogMode from 1 to 2.
            value = value < kept.HighFor(kProducts) ? value + 1 : value - 1;
        } else if (auto flag = std::get_if<bool TerminalSettings::*>(&kept.member)) {
            settings.*(*flag) = !(settings.*(*flag));
        } else {
            // The key is part of the text, so two text members swapped on save or load would show
            // up as a mismatch.
            settings.*std::get<QString TerminalSettings::*>(kept.member) =
                QStringLiteral("stored ") + kept.key;
        }
    }
    return settings;
}

// Gives the caller a store opened on a file with exactly these bytes. EXPECT is used because
// gtest's ASSERT macros need a function returning void; a failed open therefore marks the test as
// failed but still goes on to return a store.
std::unique_ptr<SettingsStore> StoreHolding(const QByteArray& contents) {
    const QString path = FreshSettingsPath();
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(contents);
    // Closing flushes the buffered bytes to disk, so it has to come before the store opens the
    // path.
    file.close();
    return std::make_unique<SettingsStore>(path);
}

TEST(TerminalSettings, AMissingKeyGivesTheInitialValueWhateverTheMemberHeld) {
    // The unrelated key makes this a settings file that exists but lacks the kept keys. Load then
    // succeeds and has to decide about each one, unlike the case with no file at all, where it
    // returns false.
    const std::unique_ptr<SettingsStore> store = StoreHolding("[VeskTerm]\nSomethingElse=1\n");
    const TerminalSettings initial;
    const TerminalSettings held = Changed();
    TerminalSettings loaded = held;
    ASSERT_TRUE(loaded.Load(*store, kProducts));
    for (const Kept& kept : TerminalSettings::KeptValues()) {
        SCOPED_TRACE(kept.key);
        // Two rules meet here: a key marked missingKeepsValue leaves the member as it was, while
        // the others go back to the initial value even though the member held something else.
        EXPECT_EQ(Value(loaded, kept), Value(kept.missingKeepsValue ? held : initial, kept));
    }
    EXPECT_EQ(loaded.comPort, held.comPort) << "the port the probe found stays";
}

TEST(TerminalSettings, EveryKeptValueRoundTripsAndNoOtherIsWritten) {
    const QString path = FreshSettingsPath();
    const TerminalSettings saved = Changed();
    {
        // The inner scope destroys the writing store before a second one opens the path, so the
        // values below come from the file and not from the first store's memory.
        SettingsStore store(path);
        ASSERT_TRUE(saved.Save(store));
    }
    SettingsStore store(path);
    TerminalSettings loaded;
    ASSERT_TRUE(loaded.Load(store, kProducts));
    QStringList keys;
    for (const Kept& kept : TerminalSettings::KeptValues()) {
        SCOPED_TRACE(kept.key);
        EXPECT_TRUE(store.HasValue(kept.key));
        EXPECT_EQ(Value(loaded, kept), Value(saved, kept));
        keys << kept.key;
    }
    // Reads the file with plain QSettings, past SettingsStore, to see the keys really present.
    // Comparing whole lists catches an extra key as well as a lost one; both are sorted because
    // childKeys() need not follow the table's order.
    QSettings file(path, QSettings::IniFormat);
    file.beginGroup(QStringLiteral("VeskTerm"));
    QStringList written = file.childKeys();
    written.sort();
    keys.sort();
    EXPECT_EQ(written, keys);
}

// Each number at its bounds is taken; one past either bound, or a flag other than 0 and 1, reads as
// missing (the initial value).
TEST(TerminalSettings, EachRangeCheck) {
    struct Case {
        const char* key;
        qint64 stored;
        // The expected member in the text form Value() gives, so a flag stored as 1 is expected as
        // "true", not "1".
        const char* loaded;
    };
    // The fallback is the key's own initial value, not zero: AutoLog=2 gives false but
    // SerialReconnect=2 gives true. Since loading starts from Changed(), LogLimitMiB=0 has to turn
    // a held 65 into 64; a refused number that merely left the member alone would fail.
    const Case cases[] = {
        {"Product", -1, "0"},
        {"Product", 34, "34"},
        {"Product", 35, "0"},
        {"Connection", -1, "0"},
        {"Connection", 2, "2"},
        {"Connection", 3, "0"},
        {"Connection", 7, "0"},
        {"CheckUpdateOnLaunch", 0, "0"},
        {"CheckUpdateOnLaunch", 7, "7"},
        {"LocalUDPPort", -1, "2639"},
        {"LocalUDPPort", 0, "0"},
        {"LocalUDPPort", 65535, "65535"},
        {"LocalUDPPort", 65536, "2639"},
        {"ProductUDPPort", -1, "2638"},
        {"ProductUDPPort", 0, "0"},
        {"ProductUDPPort", 65535, "65535"},
        {"ProductUDPPort", 65536, "2638"},
        {"LogLimitMiB", 0, "64"},
        {"LogLimitMiB", 1, "1"},
        {"LogLimitMiB", 16384, "16384"},
        {"LogLimitMiB", 16385, "64"},
        {"AutoLog", 0, "false"},
        {"AutoLog", 1, "true"},
        {"AutoLog", 2, "false"},
        {"SerialReconnect", 0, "false"},
        {"SerialReconnect", 1, "true"},
        {"SerialReconnect", 2, "true"},
        {"LogMode", -1, "1"},
        {"LogMode", 0, "0"},
        {"LogMode", 2, "2"},
        {"LogMode", 3, "1"},
        {"ShowDetails", 2, "true"},
        {"ShowMilliseconds", 2, "false"},
    };
    const TerminalSettings held = Changed();
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1=%2").arg(c.key).arg(c.stored).toStdString());
        // begin() and end() come from separate KeptValues() calls, and the iterator is used
        // further down, so the search needs every call to refer to the same living container.
        const auto kept =
            std::find_if(TerminalSettings::KeptValues().begin(), TerminalSettings::KeptValues().end(),
                         [&](const Kept& k) { return qstrcmp(k.key, c.key) == 0; });
        // Stops the test when a row names a key that is not in the table, before the end iterator
        // would be dereferenced.
        ASSERT_NE(kept, TerminalSettings::KeptValues().end());
        const std::unique_ptr<SettingsStore> store =
            StoreHolding(QStringLiteral("[VeskTerm]\n%1=%2\n").arg(c.key).arg(c.stored).toUtf8());
        TerminalSettings loaded = held;
        ASSERT_TRUE(loaded.Load(*store, kProducts));
        EXPECT_EQ(Value(loaded, *kept), c.loaded);
    }
}

// A number stored wider than 32 bits is ignored: the member keeps what it held.
TEST(TerminalSettings, ANumberWiderThan32BitsLeavesTheMember) {
    // 4294967296 is 2^32, whose low 32 bits are all zero. Cut down to an int it would become 0, a
    // valid LocalUDPPort, and pass the range check unnoticed; the held 2640 has to survive
    // instead. This differs from a number that fits but is out of range, which resets the member.
    const TerminalSettings held = Changed();
    for (const Kept& kept : TerminalSettings::KeptValues()) {
        // Text members are skipped because the digits are an ordinary string to them.
        if (std::holds_alternative<QString TerminalSettings::*>(kept.member))
            continue;
        SCOPED_TRACE(kept.key);
        const std::unique_ptr<SettingsStore> store =
            StoreHolding(QStringLiteral("[VeskTerm]\n%1=4294967296\n").arg(kept.key).toUtf8());
        TerminalSettings loaded = held;
        ASSERT_TRUE(loaded.Load(*store, kProducts));
        EXPECT_EQ(Value(loaded, kept), Value(held, kept));
    }
}

TEST(TerminalSettings, ABlankRateReadsAsMissing) {
    // The second form needs its quotes: INI reading trims blanks around an unquoted value, which
    // would make it the same case as the first.
    for (const QByteArray& stored : {QByteArray("BaudRate=\n"), QByteArray("BaudRate=\"   \"\n")}) {
        SCOPED_TRACE(stored.toStdString());
        const std::unique_ptr<SettingsStore> store = StoreHolding("[VeskTerm]\n" + stored);
        TerminalSettings loaded = Changed();
        ASSERT_TRUE(loaded.Load(*store, kProducts));
        EXPECT_EQ(loaded.baudRate, TerminalSettings::kDefaultBaudRate);
    }
}

// The log's form and the custom-string box's Append CR are kept under keys of their own. A file
// written before they were kept loads what every run started with then; each value goes into the
// file as the number it loads from.
TEST(TerminalSettings, TheLogFormAndAppendCrAreKeptAndOldFilesLoadTheFormerDefaults) {
    struct Case {
        const char* key;
        const char* withoutKey; ///< the member a file without the key gives
        qint64 stored;
        const char* loaded;
    };
    const Case cases[] = {
        {"LogMode", "1", 0, "0"},
        {"LogMode", "1", 2, "2"},
        {"ShowTimeStamp", "false", 1, "true"},
        {"ShowDetails", "true", 0, "false"},
        {"ShowMilliseconds", "false", 1, "true"},
        {"CustomStringAppendCR", "false", 1, "true"},
    };
    // Holds none of the keys listed in the cases, so whatever the members show after this load is
    // what a file without those keys gives.
    const std::unique_ptr<SettingsStore> old =
        StoreHolding("[VeskTerm]\nProduct=3\nConnection=0\nBaudRate=9600\nLogLimitMiB=64\nAutoLog=0\n");
    TerminalSettings before;
    ASSERT_TRUE(before.Load(*old, kProducts));
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1=%2").arg(c.key).arg(c.stored).toStdString());
        const auto kept =
            std::find_if(TerminalSettings::KeptValues().begin(), TerminalSettings::KeptValues().end(),
                         [&](const Kept& k) { return qstrcmp(k.key, c.key) == 0; });
        ASSERT_NE(kept, TerminalSettings::KeptValues().end()) << "not kept";
        EXPECT_EQ(Value(before, *kept), c.withoutKey);

        const std::unique_ptr<SettingsStore> store =
            StoreHolding(QStringLiteral("[VeskTerm]\n%1=%2\n").arg(c.key).arg(c.stored).toUtf8());
        TerminalSettings loaded;
        ASSERT_TRUE(loaded.Load(*store, kProducts));
        EXPECT_EQ(Value(loaded, *kept), c.loaded);

        const QString path = FreshSettingsPath();
        {
            SettingsStore saved(path);
            ASSERT_TRUE(loaded.Save(saved));
        }
        QSettings file(path, QSettings::IniFormat);
        // The raw entry is read as a number, so a flag saved as the word "true" would convert to 0
        // and fail where 1 is expected.
        EXPECT_EQ(file.value(QStringLiteral("VeskTerm/%1").arg(c.key)).toLongLong(), c.stored);
    }
}

TEST(TerminalSettings, WithoutAFileNothingChanges) {
    SettingsStore store(FreshSettingsPath());
    TerminalSettings loaded = Changed();
    EXPECT_FALSE(loaded.Load(store, kProducts));
    for (const Kept& kept : TerminalSettings::KeptValues())
        EXPECT_EQ(Value(loaded, kept), Value(Changed(), kept)) << kept.key;
}

} // namespace

// The site rows stay out of a file that never saw a site; once written they are kept up to date,
// emptied ones too, so a closed site does not reopen.
TEST(TerminalSettings, TheSiteRowsAreWrittenOnceASiteWasUsed) {
    const QString path = FreshSettingsPath();
    const auto siteKeys = [&path] {
        QSettings file(path, QSettings::IniFormat);
        file.beginGroup(QStringLiteral("VeskTerm"));
        // The filter matches "Site" anywhere in a key, so it picks up LastSite and the numbered
        // RecentSite rows alike. Any new key containing that word would also appear in the
        // expected strings below.
        QStringList keys = file.childKeys().filter(QStringLiteral("Site"));
        keys.sort();
        return keys.join(' ').toStdString();
    };
    TerminalSettings settings;
    {
        SettingsStore store(path);
        ASSERT_TRUE(settings.Save(store));
    }
    EXPECT_EQ(siteKeys(), "");
    settings.lastSite = QStringLiteral("/sites/a.vesksite");
    // Five paths go in and four come back: the list is cut at its end, so the first entries keep
    // their places and e.vesksite is dropped.
    settings.SetRecentSites({"/sites/a.vesksite", "/sites/b.vesksite", "/sites/c.vesksite",
                             "/sites/d.vesksite", "/sites/e.vesksite"});
    EXPECT_EQ(settings.RecentSites().join(' ').toStdString(),
              "/sites/a.vesksite /sites/b.vesksite /sites/c.vesksite /sites/d.vesksite");
    {
        SettingsStore store(path);
        ASSERT_TRUE(settings.Save(store));
    }
    EXPECT_EQ(siteKeys(), "LastSite RecentSite1 RecentSite2 RecentSite3 RecentSite4");
    // The rows exist in the file by now, so empty values must overwrite them. If this save left
    // empty rows out as the first one did, /sites/a.vesksite would still be in the file and load
    // again.
    settings.lastSite.clear();
    settings.SetRecentSites({});
    {
        SettingsStore store(path);
        ASSERT_TRUE(settings.Save(store));
    }
    SettingsStore store(path);
    TerminalSettings loaded = Changed();
    ASSERT_TRUE(loaded.Load(store, kProducts));
    EXPECT_EQ(loaded.lastSite, QString());
    EXPECT_EQ(loaded.RecentSites(), QStringList());
}
