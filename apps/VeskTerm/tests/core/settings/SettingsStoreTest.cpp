#include "settings/SettingsStore.h"
#include "support/SpecialFiles.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <chrono>
#include <iterator>
#include <thread>

namespace {
// The file closes when f goes out of scope, so the bytes are written out before the caller opens a
// store on the path.
QString WriteFile(const QByteArray& contents) {
    const QString path = FreshSettingsPath();
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(contents);
    return path;
}
} // namespace

// Opening a store on a path with no file is not an error. The absence shows in KeyExists and in
// the result of each read.
TEST(SettingsStore, MissingFileIsMissingKey) {
    SettingsStore store(FreshSettingsPath());
    EXPECT_FALSE(store.KeyExists());
    EXPECT_EQ(store.ReadDword("Product").status, SettingsStore::DwordStatus::Missing);
    EXPECT_FALSE(store.ReadString("Protocol").has_value());
}

// An empty text is a value of its own: "Empty" reads back as an empty string, while the removed
// value has no string at all. Callers can tell the two apart.
TEST(SettingsStore, WritesCreateTheKeyAndReadBack) {
    const QString path = FreshSettingsPath();
    {
        SettingsStore store(path);
        EXPECT_TRUE(store.WriteDword("LocalUDPPort", 2639));
        EXPECT_TRUE(store.WriteString("CustomString", "\"1SE\", h0D"));
        EXPECT_TRUE(store.WriteString("Empty", ""));
    }
    SettingsStore store(path);
    EXPECT_TRUE(store.KeyExists());
    EXPECT_EQ(store.ReadDword("LocalUDPPort").value, 2639u);
    EXPECT_EQ(store.ReadString("CustomString"), QString("\"1SE\", h0D"));
    EXPECT_EQ(store.ReadString("Empty"), QString(""));
    EXPECT_TRUE(store.Remove("CustomString"));
    EXPECT_FALSE(store.ReadString("CustomString").has_value());
}

// The prefix alone decides the base: 0x or 0X means hexadecimal and anything else decimal, so
// "010" is 10, not 8, and "1F" is no number. "-1" wraps to 4294967295. A well-formed number above
// that is Oversize, while text that is no number counts as Missing.
TEST(SettingsStore, NumbersAreDecimalOrHexAfter0xNeverOctal) {
    using Status = SettingsStore::DwordStatus;
    struct Case {
        const char* stored;
        Status status;
        quint32 value;
    };
    const Case cases[] = {
        {"7", Status::Ok, 7},
        {"010", Status::Ok, 10},
        {"02639", Status::Ok, 2639},
        {"0777", Status::Ok, 777},
        {" 12 ", Status::Ok, 12},
        {"0", Status::Ok, 0},
        {"0x1F", Status::Ok, 31},
        {"0X1f", Status::Ok, 31},
        {"0x0A3F", Status::Ok, 0x0A3F},
        {"4294967295", Status::Ok, 0xFFFFFFFFu},
        {"0xFFFFFFFF", Status::Ok, 0xFFFFFFFFu},
        {"-1", Status::Ok, 0xFFFFFFFFu},
        {"4294967296", Status::Oversize, 0},
        {"0x100000000", Status::Oversize, 0},
        {"99999999999999999999999", Status::Oversize, 0},
        {"abc", Status::Missing, 0},
        {"1F", Status::Missing, 0},
        {"0x", Status::Missing, 0},
        {"0x1G", Status::Missing, 0},
        {"1e3", Status::Missing, 0},
        {"", Status::Missing, 0},
    };
    // All rows go into one file under the names V0, V1 and so on, so a row's index leads back to
    // its value.
    QByteArray file = "[VeskTerm]\n";
    for (size_t i = 0; i < std::size(cases); ++i)
        file += "V" + QByteArray::number(qulonglong(i)) + "=" + cases[i].stored + "\n";
    SettingsStore store(WriteFile(file));
    for (size_t i = 0; i < std::size(cases); ++i) {
        const SettingsStore::Dword read = store.ReadDword("V" + QString::number(i));
        // The status has to be checked along with the value: a stored "0", an oversize number and
        // a missing one all give 0.
        EXPECT_EQ(read.status, cases[i].status) << cases[i].stored;
        EXPECT_EQ(read.value, cases[i].value) << cases[i].stored;
    }
}

// The limit is exclusive: 159 characters are read back, and 160 count as no value at all instead
// of being cut short.
TEST(SettingsStore, StringsOf160BytesOrMoreAreMissing) {
    const QString path = FreshSettingsPath();
    SettingsStore store(path);
    store.WriteString("Ok", QString(159, 'x'));
    store.WriteString("TooLong", QString(160, 'x'));
    EXPECT_EQ(store.ReadString("Ok")->size(), 159);
    EXPECT_FALSE(store.ReadString("TooLong").has_value());
}

// The list starts at 1 and ends at the first number that is absent. Name3 is missing, so Name4 is
// not reached; whoever removes an entry has to renumber the ones after it.
TEST(SettingsStore, NumberedListStopsAtFirstGap) {
    SettingsStore store(WriteFile("[VeskTerm]\nName1=a\nName2=b\nName4=d\n"));
    EXPECT_EQ(store.ReadNumberedList("Name"), QStringList({"a", "b"}));
}

// DefaultFilePath looks at the variable on each call, since the answer changes within one process
// once it is unset. The old value is put back because other tests share the environment.
TEST(SettingsStore, EnvironmentNamesTheFile) {
    const QByteArray saved = qgetenv("VESKTERM_SETTINGS");
    const QString path = FreshSettingsPath();
    qputenv("VESKTERM_SETTINGS", path.toLocal8Bit());
    EXPECT_EQ(SettingsStore::DefaultFilePath(), path);
    qunsetenv("VESKTERM_SETTINGS");
    EXPECT_TRUE(SettingsStore::DefaultFilePath().endsWith("/TivaneOsterby/VeskTerm.conf"));
    qputenv("VESKTERM_SETTINGS", saved);
}

// --- writing: one write per save, failures that say why and do not stick ----------------------------

namespace {
// A file that cannot be opened gives the same empty result as an empty file.
QByteArray FileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

/// A folder for one test's files.
QString FreshFolder() {
    // The folder's name comes from a fresh settings path, so tests do not meet in one folder.
    const QString path = FreshSettingsPath() + QStringLiteral(".d");
    QDir().mkpath(path);
    return path;
}

/// Paths that no write can use, root included (file modes do not stop root).
struct Unwritable {
    const char* what;
    QString path;
    QString reasonPart;
    bool folderAfterStart = false; ///< the path becomes a folder after the store was made
};
std::vector<Unwritable> UnwritablePaths() {
    const QString folder = FreshFolder();
    // A regular file where the settings' folder should be.
    QFile blocker(folder + "/not-a-folder");
    blocker.open(QIODevice::WriteOnly);
    blocker.write("x");
    blocker.close();
    return {
        {"parent is a file", folder + "/not-a-folder/VeskTerm.conf", "not-a-folder is not a folder"},
        {"deeper under a file", folder + "/not-a-folder/sub/VeskTerm.conf", "not-a-folder is not a folder"},
        // Made once the store has read the file (one there at the start is never written at all).
        {"a folder in place of the file", folder + "/VeskTerm.conf", "folder", true},
    };
}
} // namespace

TEST(SettingsStore, ABatchIsOneWriteAndReadsSeeItsValuesBeforehand) {
    const QString path = FreshSettingsPath();
    SettingsStore store(path);
    store.BeginBatch();
    store.BeginBatch(); // batches nest: only the outermost end writes
    for (int n = 1; n <= 50; ++n)
        EXPECT_TRUE(store.WriteString(QString("CustString%1").arg(n), QString("\"%1SE\" h0D").arg(n)));
    EXPECT_TRUE(store.WriteDword("Product", 3));
    // This ends only the inner batch. It reports success although nothing is on disk, so success
    // from an inner end says nothing about the file.
    EXPECT_TRUE(store.EndBatch());
    EXPECT_FALSE(QFileInfo::exists(path)) << "nothing is written before the batch ends";
    // The key counts as existing through its pending values alone, before there is a file.
    EXPECT_TRUE(store.KeyExists());
    EXPECT_EQ(store.ReadDword("Product").value, 3u);
    EXPECT_EQ(store.ReadString("CustString7"), "\"7SE\" h0D");
    EXPECT_TRUE(store.HasPendingWrites());
    EXPECT_TRUE(store.EndBatch());
    EXPECT_FALSE(store.HasPendingWrites());

    SettingsStore reread(path);
    EXPECT_EQ(reread.ReadDword("Product").value, 3u);
    EXPECT_EQ(reread.ReadNumberedList("CustString").size(), 50);
    EXPECT_EQ(reread.ReadString("CustString50"), "\"50SE\" h0D");
}

TEST(SettingsStore, UnwritablePlacesFailWithTheReasonAndKeepTheValues) {
    for (const Unwritable& place : UnwritablePaths()) {
        SCOPED_TRACE(place.what);
        SettingsStore store(place.path);
        if (place.folderAfterStart) {
            ASSERT_TRUE(QDir().mkpath(place.path));
        }
        store.BeginBatch();
        store.WriteString("ComPort", "/dev/ttyUSB3");
        store.WriteDword("LocalUDPPort", 4000);
        const SettingsStore::WriteResult result = store.EndBatch();
        EXPECT_FALSE(result.ok);
        EXPECT_TRUE(result.reason.contains(place.reasonPart)) << result.reason.toStdString();
        // Outside a batch a write reports the failure itself.
        EXPECT_FALSE(store.WriteString("BaudRate", "19200"));
        // Nothing is lost: the values are still there to be written elsewhere.
        EXPECT_EQ(store.ReadString("ComPort"), "/dev/ttyUSB3");
        EXPECT_TRUE(store.HasPendingWrites());
        const QString elsewhere = FreshSettingsPath();
        EXPECT_TRUE(store.CommitTo(elsewhere));
        EXPECT_EQ(store.FilePath(), elsewhere);
        SettingsStore saved(elsewhere);
        EXPECT_EQ(saved.ReadString("ComPort"), "/dev/ttyUSB3");
        EXPECT_EQ(saved.ReadDword("LocalUDPPort").value, 4000u);
        EXPECT_EQ(saved.ReadString("BaudRate"), "19200");
        // The failure does not stick: later writes that work say so.
        EXPECT_TRUE(store.WriteString("Protocol", "Pioneer"));
        EXPECT_EQ(SettingsStore(elsewhere).ReadString("Protocol"), "Pioneer");
    }
}

TEST(SettingsStore, ARetryAfterTheFaultIsMendedWritesEverything) {
    const QString folder = FreshFolder();
    const QString path = folder + "/VeskTerm.conf";
    SettingsStore store(path);
    QDir().mkpath(path); // a folder where the file should be, since the store read it
    EXPECT_FALSE(store.WriteString("ComPort", "/dev/ttyS4"));
    EXPECT_FALSE(store.WriteString("BaudRate", "38400"));
    EXPECT_FALSE(store.Commit().ok);
    ASSERT_TRUE(QDir().rmdir(path));
    EXPECT_TRUE(store.Commit());
    SettingsStore saved(path);
    EXPECT_EQ(saved.ReadString("ComPort"), "/dev/ttyS4");
    EXPECT_EQ(saved.ReadString("BaudRate"), "38400");
    EXPECT_TRUE(store.WriteDword("Product", 2));
}

TEST(SettingsStore, SavingElsewhereTakesTheWholeKeyAndWhatElseTheFileHolds) {
    // In the file the custom string is quoted and its inner quotes carry backslashes. The value
    // itself is "1SE" h0D, quotes included, as checked below.
    const QString original =
        WriteFile("[VeskTerm]\nProduct=4\nUsbVendorId=0x1234\nCustomString=\"\\\"1SE\\\" h0D\"\n"
                  "[Other]\nKept=yes\n");
    SettingsStore store(original);
    store.BeginBatch();
    store.WriteDword("Product", 5);
    store.Remove("UsbVendorId");
    store.WriteString("ComPort", "/dev/ttyUSB0");
    store.EndBatch();
    // The batch has already been saved to the first file, so little or nothing is pending now.
    // CommitTo must therefore carry over the whole key, with CustomString that the batch never
    // touched, and not just recent changes. The removed UsbVendorId must not come back.
    const QString elsewhere = FreshSettingsPath();
    ASSERT_TRUE(store.CommitTo(elsewhere));
    SettingsStore saved(elsewhere);
    EXPECT_EQ(saved.ReadDword("Product").value, 5u);
    EXPECT_FALSE(saved.HasValue("UsbVendorId"));
    EXPECT_EQ(saved.ReadString("ComPort"), "/dev/ttyUSB0");
    EXPECT_EQ(saved.ReadString("CustomString"), "\"1SE\" h0D");
    EXPECT_TRUE(FileBytes(elsewhere).contains("[Other]\nKept=yes"));
}

TEST(SettingsStore, TextsSurviveAWriteAndARead) {
    // Many of these characters mean something in an INI file: a semicolon can start a comment, a
    // comma can separate list items, a backslash starts an escape, outer spaces are trimmed, and
    // Qt's format marks special values with a leading @. Without escaping they would come back
    // changed.
    const QStringList texts = {
        "\"1SE\", h0D",      "a;b=c",     " spaced ", "@at", "back\\slash", "\\zero",
        "caf\u00e9 \u00b5s", "tab\there", "",
    };
    const QString path = FreshSettingsPath();
    {
        SettingsStore store(path);
        store.BeginBatch();
        for (int i = 0; i < texts.size(); ++i)
            store.WriteString(QString("T%1").arg(i), texts[i]);
        ASSERT_TRUE(store.EndBatch());
    }
    SettingsStore reread(path);
    for (int i = 0; i < texts.size(); ++i)
        EXPECT_EQ(reread.ReadString(QString("T%1").arg(i)), texts[i]) << texts[i].toStdString();
}

// Closing the store writes an unfinished batch, even though EndBatch was never called. Code that
// wants to give up its changes has to call DiscardPending first, as the second block does; the
// file then still holds ttyS1.
TEST(SettingsStore, WhatIsStillPendingIsWrittenWhenTheStoreCloses) {
    const QString path = FreshSettingsPath();
    {
        SettingsStore store(path);
        store.BeginBatch();
        store.WriteString("ComPort", "/dev/ttyS1");
    }
    EXPECT_EQ(SettingsStore(path).ReadString("ComPort"), "/dev/ttyS1");
    {
        SettingsStore store(path);
        store.BeginBatch();
        store.WriteString("ComPort", "/dev/ttyS2");
        store.DiscardPending();
    }
    EXPECT_EQ(SettingsStore(path).ReadString("ComPort"), "/dev/ttyS1");
}

// Two programs on one file: each puts into it only what it changed, so neither reverts the other;
// where both changed the same value, the last save wins and says so.
TEST(SettingsStore, SavesMergeWithWhatAnotherProgramWroteMeanwhile) {
    const QString path = WriteFile("[VeskTerm]\nProductIPAddress=10.0.0.1\nProduct=3\nComPort=COM1\n");
    // Both stores are opened before either saves, so both start from the same values. What a store
    // last knew is the measure of whether a later write is a change.
    SettingsStore first(path);
    SettingsStore second(path);

    // Each writes back every value as it found it, the way a window's close does, plus its change.
    first.BeginBatch();
    first.WriteString("ProductIPAddress", "127.0.0.9");
    first.WriteDword("Product", 3);
    first.WriteString("ComPort", "COM1");
    const SettingsStore::WriteResult firstSave = first.EndBatch();
    ASSERT_TRUE(firstSave);
    EXPECT_TRUE(firstSave.overwritten.isEmpty());

    second.BeginBatch();
    second.WriteString("ProductIPAddress", "10.0.0.1");
    second.WriteDword("Product", 7);
    second.WriteString("ComPort", "COM1");
    const SettingsStore::WriteResult secondSave = second.EndBatch();
    ASSERT_TRUE(secondSave);
    EXPECT_TRUE(secondSave.overwritten.isEmpty()) << secondSave.overwritten.join(',').toStdString();
    {
        SettingsStore merged(path);
        EXPECT_EQ(merged.ReadString("ProductIPAddress"), "127.0.0.9");
        EXPECT_EQ(merged.ReadDword("Product").value, 7u);
        EXPECT_EQ(merged.ReadString("ComPort"), "COM1");
    }

    // Both change the same value: the later save's value stands, and its result names it.
    ASSERT_TRUE(first.WriteString("ComPort", "/dev/ttyUSB0"));
    // The second store last knew COM1 and now finds ttyUSB0 in the file, so its own ttyUSB1
    // replaces another program's change. The batch is used because EndBatch returns the result
    // that lists such names.
    const SettingsStore::WriteResult last = [&] {
        second.BeginBatch();
        second.WriteString("ComPort", "/dev/ttyUSB1");
        return second.EndBatch();
    }();
    ASSERT_TRUE(last);
    EXPECT_EQ(last.overwritten, QStringList({"ComPort"}));
    SettingsStore merged(path);
    EXPECT_EQ(merged.ReadString("ComPort"), "/dev/ttyUSB1");
    EXPECT_EQ(merged.ReadString("ProductIPAddress"), "127.0.0.9");

    // A removal of a value this store never had leaves another program's value alone.
    ASSERT_TRUE(first.WriteString("CustomStringHistory3", "\"kept\""));
    ASSERT_TRUE(second.Remove("CustomStringHistory3"));
    EXPECT_EQ(SettingsStore(path).ReadString("CustomStringHistory3"), "\"kept\"");
    // No save leaves its lock file behind.
    EXPECT_FALSE(QFileInfo::exists(SettingsStore::LockFilePath(path)));
}

// A merged write reads the file as it is at the write, after what another program saved meanwhile and
// after the merged writes queued before it; a write that fails keeps it for the next one.
TEST(SettingsStore, AMergedWriteReadsTheFileAsItIsWhenWritten) {
    const QString folder = FreshFolder();
    const QString path = folder + "/VeskTerm.conf";
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[VeskTerm]\nCount=1\n");
    }
    SettingsStore mine(path);
    SettingsStore other(path);
    ASSERT_TRUE(other.WriteDword("Count", 5)); // after this store read the file
    // Adds one to the count as the file holds it, and removes Gone.
    const auto addOne = [](const SettingsStore::ValueReader& now) {
        return SettingsStore::Values{
            {"Count", QVariant(QString::number(now("Count").value_or(0).toInt() + 1))},
            {"Gone", std::nullopt}};
    };
    mine.BeginBatch();
    mine.WriteMerged(addOne);
    mine.WriteMerged(addOne);
    mine.WriteString("Plain", "x");
    ASSERT_TRUE(mine.EndBatch());
    EXPECT_EQ(SettingsStore(path).ReadDword("Count").value, 7u);
    EXPECT_EQ(SettingsStore(path).ReadString("Plain"), "x");
    EXPECT_EQ(mine.ReadDword("Count").value, 7u) << "the store knows what it wrote";

    // A folder where the file should be: the write fails, the merge stays and goes with the next,
    // reading the file as that write finds it.
    const QString later = folder + "/Later.conf";
    SettingsStore failing(later);
    ASSERT_TRUE(QDir().mkpath(later)); // after the store read the path, so the save finds it in the way
    EXPECT_FALSE(failing.WriteMerged(addOne));
    EXPECT_TRUE(failing.HasPendingWrites());
    ASSERT_TRUE(QDir().rmdir(later));
    SettingsStore meanwhile(later);
    ASSERT_TRUE(meanwhile.WriteDword("Count", 10));
    ASSERT_TRUE(meanwhile.WriteString("Gone", "soon"));
    EXPECT_TRUE(failing.Commit());
    EXPECT_FALSE(failing.HasPendingWrites());
    SettingsStore reread(later);
    EXPECT_EQ(reread.ReadDword("Count").value, 11u);
    EXPECT_FALSE(reread.HasValue("Gone"));
}

// A save waits for another program's save to end instead of building on the file it is replacing:
// up to 5 s, then it fails and says why. A lock let go within that time is taken and the save goes on.
TEST(SettingsStore, ASaveWaitsForTheLockAndFailsWithTheReasonWhenItStaysHeld) {
    constexpr qint64 kLockWaitMs = 5000;
    const QString path = WriteFile("[VeskTerm]\nProduct=1\n");
    SettingsStore store(path);
    QLockFile other(SettingsStore::LockFilePath(path));
    ASSERT_TRUE(other.tryLock(0)); // held by a live process, as another program's save would
    QElapsedTimer waited;
    waited.start();
    const SettingsStore::WriteResult held = [&] {
        store.BeginBatch();
        store.WriteDword("Product", 2);
        return store.EndBatch();
    }();
    const qint64 heldMs = waited.elapsed();
    EXPECT_FALSE(held);
    EXPECT_TRUE(held.reason.contains("lock file")) << held.reason.toStdString();
    EXPECT_GE(heldMs, kLockWaitMs) << "the save gave up before the wait was over";
    EXPECT_LT(heldMs, kLockWaitMs + 3000) << "the save went on waiting after the wait was over";
    EXPECT_EQ(SettingsStore(path).ReadDword("Product").value, 1u);

    // The other save ends while the retry waits: the value kept pending goes out then.
    waited.restart();
    std::thread otherSave([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        other.unlock();
    });
    const SettingsStore::WriteResult retried = store.Commit();
    const qint64 retriedMs = waited.elapsed();
    otherSave.join();
    EXPECT_TRUE(retried) << retried.reason.toStdString();
    EXPECT_GE(retriedMs, 500) << "the save did not wait for the lock";
    EXPECT_EQ(SettingsStore(path).ReadDword("Product").value, 2u);
}

// What a power cut or a foreign editor leaves is not settings: it is copied aside, the values start
// at their defaults, and the next save writes a good file that the start after it reads cleanly.
TEST(SettingsStore, ADamagedFileIsCopiedAsideAndReplacedByTheNextSave) {
    struct Case {
        const char* name;
        QByteArray contents;
    };
    // The byte order mark FF FE is followed by each character and a zero byte. The text holds a
    // LocalUDPPort that would be readable if decoded, so reading it as Missing below shows that
    // the damaged file's values are not used.
    QByteArray utf16("\xFF\xFE", 2);
    for (char c : QByteArray("[VeskTerm]\r\nLocalUDPPort=1234\r\n"))
        utf16 += QByteArray(1, c) + QByteArray(1, '\0');
    // The formula gives the same bytes on every run, starting 13, 252. The step is odd, so 512
    // bytes contain each possible byte value twice, NUL and control characters among them.
    QByteArray garbage;
    for (int i = 0; i < 512; ++i)
        garbage += char((i * 7919 + 13) % 256);
    const Case cases[] = {
        {"zero-filled", QByteArray(4096, '\0')},
        {"UTF-16", utf16},
        {"garbage", garbage},
        {"settings then NULs", QByteArray("[VeskTerm]\nProduct=4\n") + QByteArray(300, '\0')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = WriteFile(c.contents);
        // The inner scope closes the store before the copy and the new file are examined, so the
        // checks below see the state after a finished run. Only the copy's path is carried out.
        const QString copy = [&] {
            SettingsStore store(path);
            EXPECT_FALSE(store.DamagedCopyPath().isEmpty());
            EXPECT_TRUE(store.DamageNotice().contains(store.DamagedCopyPath()))
                << store.DamageNotice().toStdString();
            EXPECT_EQ(store.ReadDword("LocalUDPPort").status, SettingsStore::DwordStatus::Missing);
            store.BeginBatch();
            store.WriteDword("LocalUDPPort", 2639);
            store.WriteString("ProductIPAddress", "192.168.0.254");
            const SettingsStore::WriteResult saved = store.EndBatch();
            EXPECT_TRUE(saved) << saved.reason.toStdString();
            return store.DamagedCopyPath();
        }();
        EXPECT_TRUE(QFileInfo(copy).fileName().startsWith("VeskTerm.conf.damaged-") ||
                    QFileInfo(copy).fileName().startsWith(QFileInfo(path).fileName() + ".damaged-"))
            << copy.toStdString();
        // The copy stays beside the settings file, where a user would look for it.
        EXPECT_EQ(QFileInfo(copy).absolutePath(), QFileInfo(path).absolutePath());
        QFile kept(copy);
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        // The copy must match the damaged file byte for byte, so that whatever can be rescued from
        // it is still there.
        EXPECT_EQ(kept.readAll(), c.contents);

        // The save has replaced the damaged contents, so the next start finds a sound file, gives
        // no notice and makes no second copy.
        SettingsStore next(path);
        EXPECT_TRUE(next.DamageNotice().isEmpty());
        EXPECT_TRUE(next.DamagedCopyPath().isEmpty());
        EXPECT_EQ(next.ReadDword("LocalUDPPort").value, 2639u);
        EXPECT_EQ(next.ReadString("ProductIPAddress"), "192.168.0.254");
        QFile::remove(copy);
    }
    // Nothing readable: a first start, with the key-missing defaults.
    SettingsStore zeros(WriteFile(QByteArray(64, '\0')));
    // With no key, loading takes the first-run path and keeps the constructed values, instead of
    // the defaults for values missing from an existing key.
    EXPECT_FALSE(zeros.KeyExists());
    QFile::remove(zeros.DamagedCopyPath());
}

// An empty file, Windows line ends and a two-byte UTF-8 character are all normal. Taking one of
// them for damage would throw away a user's settings at start-up.
TEST(SettingsStore, SoundFilesAreNotTakenForDamagedOnes) {
    for (const QByteArray& contents : {QByteArray(), QByteArray("[VeskTerm]\r\nProduct=1\r\n"),
                                       QByteArray("[VeskTerm]\nCustomString=\"\xc3\xa9\"\n")}) {
        const QString path = WriteFile(contents);
        SettingsStore store(path);
        EXPECT_TRUE(store.DamagedCopyPath().isEmpty()) << contents.toStdString();
        EXPECT_TRUE(store.DamageNotice().isEmpty());
    }
}

// The limit is on the bytes the text has on the wire: one per character, whatever the file holds.
TEST(SettingsStore, TheLimitCountsWireBytes) {
    struct Case {
        const char* name;
        QString text;
        bool fits;
    };
    // This character is one byte on the wire but two in UTF-8. Eighty of them are 160 bytes in
    // UTF-8 and would fail a limit counted that way, yet they fit here, and so do 159.
    const QChar e(0xE9);
    const Case cases[] = {
        {"159 ASCII", QString(159, 'x'), true},  {"160 ASCII", QString(160, 'x'), false},
        {"161 ASCII", QString(161, 'x'), false}, {"80 accented", QString(80, e), true},
        {"159 accented", QString(159, e), true}, {"160 accented", QString(160, e), false},
    };
    const QString path = FreshSettingsPath();
    {
        SettingsStore store(path);
        store.BeginBatch();
        for (const Case& c : cases)
            store.WriteString(c.name, c.text);
        // The save succeeds with the too-long texts in it. The limit applies when a value is read,
        // so a caller who wants to avoid losing a text has to ask FitsString before writing.
        ASSERT_TRUE(store.EndBatch());
    }
    SettingsStore store(path);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SettingsStore::FitsString(c.text), c.fits);
        // For these texts the stored size is the number of characters, accented or not.
        EXPECT_EQ(SettingsStore::StoredSize(c.text), c.text.size());
        EXPECT_EQ(store.ReadString(c.name).has_value(), c.fits);
    }
}

// A settings path that leads to something other than a regular file (or to a file far too large for
// settings) is never opened: the store starts empty, keeps its writes in memory for the run, never
// writes there (no rename over it, no lock file beside it) and says why once.
TEST(SettingsStore, APathThatIsNotARegularFileIsNeitherReadNorWritten) {
    for (const SpecialFiles::Case& c : SpecialFiles::kCases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString path = dir.filePath("VeskTerm.conf");
        if (const QString error = SpecialFiles::Make(c.kind, path); !error.isEmpty()) {
            ADD_FAILURE() << "cannot make it: " << error.toStdString();
            continue;
        }
        const QString before = SpecialFiles::Identity(path);
        const QStringList entries =
            QDir(dir.path()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
        {
            SettingsStore store(path);
            EXPECT_EQ(store.UnusableReason(), SettingsStore::UnusableReasonFor(path));
            EXPECT_TRUE(store.UnusableReason().contains(c.reason)) << store.UnusableReason().toStdString();
            EXPECT_TRUE(store.DamageNotice().contains(path)) << store.DamageNotice().toStdString();
            EXPECT_TRUE(store.DamageNotice().contains(store.UnusableReason()));
            EXPECT_FALSE(store.KeyExists());
            EXPECT_TRUE(store.WriteDword("LocalUDPPort", 2639));
            EXPECT_EQ(store.ReadDword("LocalUDPPort").value, 2639u) << "kept for the run";
            store.BeginBatch();
            store.WriteString("CustomString", "\"?V\"");
            EXPECT_TRUE(store.EndBatch());
            // Nor is it the target of a save from another store.
            SettingsStore other(FreshSettingsPath());
            other.WriteString("ComPort", "/dev/ttyUSB0");
            const SettingsStore::WriteResult moved = other.CommitTo(path);
            EXPECT_FALSE(moved.ok);
            EXPECT_TRUE(moved.reason.contains(c.reason)) << moved.reason.toStdString();
        }
        EXPECT_EQ(SpecialFiles::Identity(path), before);
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot), entries)
            << "nothing new beside it";
    }
    // A link to a regular file is a settings file like any other, and stays a link.
    QTemporaryDir dir;
    const QString target = dir.filePath("real.conf");
    const QString link = dir.filePath("VeskTerm.conf");
    ASSERT_TRUE(QFile::link(target, link));
    {
        SettingsStore store(link);
        EXPECT_TRUE(store.UnusableReason().isEmpty());
        EXPECT_TRUE(store.WriteDword("LocalUDPPort", 2640));
    }
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(SettingsStore(target).ReadDword("LocalUDPPort").value, 2640u);
}

// From a store whose file is not usable, the settings may still be saved to another file, which is
// used from then on.
TEST(SettingsStore, AnUnusableFilesSettingsCanBeSavedElsewhere) {
    QTemporaryDir dir;
    const QString fifo = dir.filePath("pipe.conf");
    ASSERT_EQ(SpecialFiles::Make(SpecialFiles::Kind::Fifo, fifo), QString());
    SettingsStore store(fifo);
    store.WriteString("ComPort", "/dev/ttyUSB0");
    const QString elsewhere = dir.filePath("kept.conf");
    ASSERT_TRUE(store.CommitTo(elsewhere));
    EXPECT_EQ(store.FilePath(), elsewhere);
    EXPECT_TRUE(store.UnusableReason().isEmpty());
    EXPECT_TRUE(store.WriteDword("LocalUDPPort", 2640));
    SettingsStore reread(elsewhere);
    EXPECT_EQ(reread.ReadString("ComPort"), QString("/dev/ttyUSB0"));
    EXPECT_EQ(reread.ReadDword("LocalUDPPort").value, 2640u);
}
