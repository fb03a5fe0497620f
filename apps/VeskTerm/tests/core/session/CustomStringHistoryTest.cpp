#include "session/CustomStringHistory.h"
#include "settings/SettingsStore.h"
#include "support/TestEnvironment.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

struct AddCase {
    const char* name;
    QStringList sent;     ///< in the order sent
    QStringList expected; ///< newest first
};

class HistoryAdds : public ::testing::TestWithParam<AddCase> {};

TEST_P(HistoryAdds, KeepNewestFirstWithoutDuplicates) {
    CustomStringHistory history;
    for (const QString& text : GetParam().sent)
        history.Add(text);
    EXPECT_EQ(history.Entries(), GetParam().expected);
}

QStringList Numbered(int from, int to) {
    QStringList list;
    for (int i = from; from <= to ? i <= to : i >= to; i += from <= to ? 1 : -1)
        list << QStringLiteral("\"%1\"").arg(i);
    return list;
}

INSTANTIATE_TEST_SUITE_P(
    CustomStringHistory, HistoryAdds,
    ::testing::Values(AddCase{"Order", {"\"A\"", "\"B\"", "h0D"}, {"h0D", "\"B\"", "\"A\""}},
                      AddCase{"DuplicateMovesToTheFront", {"\"A\"", "\"B\"", "\"A\""}, {"\"A\"", "\"B\""}},
                      AddCase{"SameTwiceIsOne", {"\"A\"", "\"A\""}, {"\"A\""}},
                      AddCase{"EmptyIsNotKept", {"\"A\"", ""}, {"\"A\""}},
                      // Differences of case or spacing are different strings on the wire.
                      AddCase{
                          "CaseAndSpaceMatter", {"\"a\"", "\"A\"", "\"A\" "}, {"\"A\" ", "\"A\"", "\"a\""}},
                      AddCase{"FiftyKept", Numbered(1, 50), Numbered(50, 1)},
                      AddCase{"OldestFallOff", Numbered(1, 53), Numbered(53, 4)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CustomStringHistory, UpAndDownStepThroughAndGiveBackTheDraft) {
    CustomStringHistory history;
    EXPECT_EQ(history.Older("draft"), std::nullopt); // nothing sent yet
    EXPECT_EQ(history.Newer(), std::nullopt);
    for (const char* text : {"\"1\"", "\"2\"", "\"3\""})
        history.Add(text);

    EXPECT_EQ(history.Newer(), std::nullopt); // not browsing: Down leaves the box alone
    EXPECT_EQ(history.Older("draft"), QString("\"3\""));
    EXPECT_EQ(history.Older("\"3\""), QString("\"2\""));
    EXPECT_EQ(history.Older("\"2\""), QString("\"1\""));
    EXPECT_EQ(history.Older("\"1\""), std::nullopt); // the oldest stays
    EXPECT_EQ(history.Newer(), QString("\"2\""));
    EXPECT_EQ(history.Newer(), QString("\"3\""));
    EXPECT_EQ(history.Newer(), QString("draft"));
    EXPECT_EQ(history.Newer(), std::nullopt);

    // Sending ends browsing: the next Up starts again from the newest.
    EXPECT_EQ(history.Older("x"), QString("\"3\""));
    EXPECT_EQ(history.Older("x"), QString("\"2\""));
    history.Add("\"2\"");
    EXPECT_EQ(history.Older(""), QString("\"2\""));
    EXPECT_EQ(history.Newer(), QString(""));
}

TEST(CustomStringHistory, SavedAndLoadedUnderItsOwnNames) {
    const QString path = FreshSettingsPath();
    {
        SettingsStore store(path);
        CustomStringHistory none;
        none.Load(store); // no key at all
        EXPECT_TRUE(none.Entries().isEmpty());
    }
    const QString tooLong = QString(200, 'x'); // does not fit a settings value
    CustomStringHistory history;
    for (const QString& text : Numbered(1, 5) + QStringList{tooLong, "\"\xc3\xa9\""})
        history.Add(text);
    SettingsStore store(path);
    history.Save(store);
    EXPECT_EQ(store.ReadString("CustomStringHistory1"), QString("\"\xc3\xa9\""));
    EXPECT_EQ(store.ReadString("CustomStringHistory2"), QString("\"5\"")); // no gap where the long one was
    EXPECT_EQ(store.ReadString("CustomStringHistory6"), QString("\"1\""));
    EXPECT_FALSE(store.HasValue("CustomStringHistory7"));
    // The kept values of the key are left alone.
    EXPECT_FALSE(store.HasValue("CustomString"));

    CustomStringHistory reloaded;
    reloaded.Load(SettingsStore(path));
    EXPECT_EQ(reloaded.Entries(), QStringList({"\"\xc3\xa9\""}) + Numbered(5, 1));

    // A shorter list removes what the longer one left.
    CustomStringHistory shorter;
    shorter.Add("\"only\"");
    shorter.Save(store);
    CustomStringHistory again;
    again.Load(SettingsStore(path));
    EXPECT_EQ(again.Entries(), QStringList({"\"only\""}));
    EXPECT_FALSE(SettingsStore(path).HasValue("CustomStringHistory2"));
}

TEST(CustomStringHistory, HandEditedValuesKeepTheListsRules) {
    const QString path = FreshSettingsPath();
    SettingsStore store(path);
    store.WriteString("CustomStringHistory1", "\"a\"");
    store.WriteString("CustomStringHistory2", "\"a\"");
    store.WriteString("CustomStringHistory3", "\"b\"");
    store.WriteString("CustomStringHistory5", "\"after a gap\"");
    CustomStringHistory history;
    history.Load(store);
    EXPECT_EQ(history.Entries(), QStringList({"\"a\"", "\"b\"", "\"after a gap\""})); // read past the gap

    // More than fit are cut at fifty.

    SettingsStore many(FreshSettingsPath());
    for (int n = 1; n <= 55; ++n)
        many.WriteString(CustomStringHistory::ValueName(n), QString::number(n));
    history.Load(many);
    EXPECT_EQ(history.Entries().size(), CustomStringHistory::kMaxEntries);
    EXPECT_EQ(history.Entries().back(), "50");
}

// One unreadable value (too long, after a gap, or the first one) must not cost the entries after it,
// neither at the load nor at the save that follows; the unreadable value itself is kept too.
TEST(CustomStringHistory, ABadEntryIsSkippedAndKeptAndTheLaterOnesSurvive) {
    struct Case {
        const char* name;
        QByteArray file;
        QStringList loaded;
    };
    const QByteArray longValue(200, 'x');
    const QByteArray hugeValue(100 * 1024, 'y');
    const Case cases[] = {
        {"too long in the middle",
         "[VeskTerm]\nCustomStringHistory1=alpha\nCustomStringHistory2=" + longValue +
             "\nCustomStringHistory3=gamma\nCustomStringHistory4=delta\n",
         {"alpha", "gamma", "delta"}},
        {"a gap",
         "[VeskTerm]\nCustomStringHistory1=alpha\nCustomStringHistory3=gamma\nCustomStringHistory4=delta\n",
         {"alpha", "gamma", "delta"}},
        {"100 KB first",
         "[VeskTerm]\nCustomStringHistory1=" + hugeValue +
             "\nCustomStringHistory2=beta\nCustomStringHistory3=gamma\n",
         {"beta", "gamma"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = FreshSettingsPath();
        {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(c.file);
        }
        CustomStringHistory history;
        {
            SettingsStore store(path);
            history.Load(store);
            EXPECT_EQ(history.Entries(), c.loaded);
            // A run that sends one more string and closes.
            history.Add("new");
            store.BeginBatch();
            history.Save(store);
            ASSERT_TRUE(store.EndBatch());
        }
        CustomStringHistory reloaded;
        SettingsStore store(path);
        reloaded.Load(store);
        EXPECT_EQ(reloaded.Entries(), QStringList({"new"}) + c.loaded);
        // The unreadable value is still in the file, whole.
        QList<QByteArray> raw;
        for (int n = 1; n <= CustomStringHistory::kMaxEntries; ++n) {
            if (const std::optional<QVariant> value = store.ReadRaw(CustomStringHistory::ValueName(n)))
                raw << value->toString().toUtf8();
        }
        const bool hadUnreadable = c.file.contains(longValue) || c.file.contains(hugeValue);
        EXPECT_EQ(raw.contains(c.file.contains(hugeValue) ? hugeValue : longValue), hadUnreadable);
        EXPECT_EQ(reloaded.UnreadableCount(), hadUnreadable ? 1 : 0);
    }
}

} // namespace
