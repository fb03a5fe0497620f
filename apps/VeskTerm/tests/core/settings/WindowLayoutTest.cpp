/*
 * Checks that a window's layout and the serial rate survive the settings file, and that bad values
 * fall back without harming the rest. A WindowLayout is saved to a store and loaded into a new
 * object; the frame and the two splitters are separate parts that are kept or dropped on their
 * own. FitToScreens is a step apart from loading and works on plain rectangles, so it is tested
 * without any screen. The rate test loads and saves TerminalSettings in the same way.
 */
#include "settings/SettingsStore.h"
#include "settings/TerminalSettings.h"
#include "support/TestEnvironment.h"

#include <QFile>
#include <gtest/gtest.h>

#include <functional>

namespace {

TEST(WindowLayout, RoundTripsThroughTheSettingsFile) {
    const QString path = FreshSettingsPath();
    WindowLayout layout;
    layout.geometry = QRect(-1270, 35, 1100, 740); // a screen left of the first one
    layout.maximized = true;
    layout.pageSplitter = {240, 860};
    layout.logSplitter = {420, 300};
    {
        SettingsStore store(path);
        layout.Save(store);
    }
    // The raw values are read as well as the loaded layout, which fixes the format in the file:
    // splitter sizes joined by a comma, and the flag as 1. A change that Save and Load shared
    // would otherwise pass unnoticed while older files stopped loading.
    SettingsStore store(path);
    EXPECT_EQ(store.ReadString("PageSplitterSizes"), QString("240,860"));
    EXPECT_EQ(store.ReadDword("WindowMaximized").value, 1u);
    WindowLayout loaded;
    loaded.Load(store);
    EXPECT_EQ(loaded.geometry, layout.geometry);
    EXPECT_TRUE(loaded.maximized);
    EXPECT_EQ(loaded.pageSplitter, layout.pageSplitter);
    EXPECT_EQ(loaded.logSplitter, layout.logSplitter);
}

// A stored frame is fitted into the available area of a screen that exists, so no stored size can
// make a window larger than the screen.
TEST(WindowLayout, AStoredFrameIsFittedToAScreenThatExists) {
    // The frame is first cut to the area's size and then moved inside it. One that touches no area
    // goes to the first in the list, and an empty list leaves it unchanged.
    struct Case {
        const char* name;
        QRect stored;
        QList<QRect> areas;
        QRect fitted;
    };
    const QRect small(0, 0, 1024, 740); // 1024x768 less a panel
    const QRect right(1024, 0, 1280, 1024);
    // In "too wide", 2000 is cut to 1024, which fills the area, so the left edge moves from 300 to
    // 0. In the tall case the height is cut to 1024 and the top moves from -50 to 0, but 1100 +
    // 900 = 2000 is within the second screen, so the left edge stays. "left of the first" ends at
    // -170 and so touches nothing.
    const Case cases[] = {
        {"fits already", QRect(100, 50, 800, 600), {small}, QRect(100, 50, 800, 600)},
        {"32768 square", QRect(0, 0, 32768, 32768), {small}, QRect(0, 0, 1024, 740)},
        {"too wide, moved in", QRect(300, 10, 2000, 500), {small}, QRect(0, 10, 1024, 500)},
        {"off every screen", QRect(20000, 15000, 1200, 800), {small, right}, QRect(0, 0, 1024, 740)},
        {"on the second screen", QRect(1300, 100, 900, 700), {small, right}, QRect(1300, 100, 900, 700)},
        {"mostly on the second, too tall",
         QRect(1100, -50, 900, 5000),
         {small, right},
         QRect(1100, 0, 900, 1024)},
        {"left of the first", QRect(-1270, 35, 1100, 740), {small}, QRect(0, 0, 1024, 740)},
        {"no screen known", QRect(5, 5, 32768, 32768), {}, QRect(5, 5, 32768, 32768)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(WindowLayout::FitToScreens(c.stored, c.areas), c.fitted);
    }
}

// Parts that are not known are left out instead of being written as zeros, so a later Load finds
// them missing and keeps the start-up layout.
TEST(WindowLayout, NothingKnownWritesOnlyTheMaximisedFlag) {
    SettingsStore store(FreshSettingsPath());
    WindowLayout().Save(store);
    for (const char* name :
         {"WindowLeft", "WindowTop", "WindowWidth", "WindowHeight", "PageSplitterSizes", "LogSplitterSizes"})
        EXPECT_FALSE(store.HasValue(name)) << name;
    EXPECT_EQ(store.ReadDword("WindowMaximized").value, 0u);
}

// spoil changes the store after a good layout has been saved. The four frame numbers count as one
// part, so geometryKept covers them together. The log splitter needs no flag because it must
// survive every case.
struct BadValueCase {
    const char* name;
    std::function<void(SettingsStore&)> spoil;
    bool geometryKept;
    bool pageSplitterKept;
};

class WindowLayoutBadValues : public ::testing::TestWithParam<BadValueCase> {};

// A damaged or hand-edited value costs only its own part of the layout.
TEST_P(WindowLayoutBadValues, LeaveThatPartAtTheStartUpLayout) {
    SettingsStore store(FreshSettingsPath());
    WindowLayout good;
    good.geometry = QRect(10, 20, 900, 600);
    good.pageSplitter = {230, 700};
    good.logSplitter = {300, 300};
    good.Save(store);
    GetParam().spoil(store);
    // Loading into a new object makes sure that a kept part came from the file and not from the
    // layout that was saved.
    WindowLayout loaded;
    loaded.Load(store);
    EXPECT_EQ(loaded.geometry.has_value(), GetParam().geometryKept);
    EXPECT_EQ(!loaded.pageSplitter.isEmpty(), GetParam().pageSplitterKept);
    EXPECT_EQ(loaded.logSplitter, good.logSplitter);
}

// 5000000 is a valid dword, so it is Load that must refuse it as a width. The names double as test
// names, which is why they have no spaces.
INSTANTIATE_TEST_SUITE_P(
    WindowLayout, WindowLayoutBadValues,
    ::testing::Values(
        BadValueCase{"Intact", [](SettingsStore&) {}, true, true},
        BadValueCase{"WidthMissing", [](SettingsStore& s) { s.Remove("WindowWidth"); }, false, true},
        BadValueCase{"HeightZero", [](SettingsStore& s) { s.WriteDword("WindowHeight", 0); }, false, true},
        BadValueCase{"WidthHuge", [](SettingsStore& s) { s.WriteDword("WindowWidth", 5000000); }, false,
                     true},
        BadValueCase{"LeftNotANumber", [](SettingsStore& s) { s.WriteString("WindowLeft", "left"); }, false,
                     true},
        BadValueCase{"SplitterText", [](SettingsStore& s) { s.WriteString("PageSplitterSizes", "a,b"); },
                     true, false},
        BadValueCase{"SplitterNegative",
                     [](SettingsStore& s) { s.WriteString("PageSplitterSizes", "-5,300"); }, true, false},
        BadValueCase{"SplitterThreeParts",
                     [](SettingsStore& s) { s.WriteString("PageSplitterSizes", "1,2,3"); }, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace

namespace {

// A key without a usable rate shows and saves the rate every product preselects, never an empty one.
TEST(TerminalSettingsRate, AMissingOrEmptyRateIsTheDefault) {
    // The ComPort line makes the key exist in all three files, so Load succeeds and the rate alone
    // varies: absent, empty, or 19200, which the default must not replace.
    for (const char* file : {"[VeskTerm]\nComPort=COM2\n", "[VeskTerm]\nComPort=COM2\nBaudRate=\n",
                             "[VeskTerm]\nComPort=COM2\nBaudRate=19200\n"}) {
        SCOPED_TRACE(file);
        const QString path = FreshSettingsPath();
        {
            QFile out(path);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(file);
        }
        const QString expected = QByteArray(file).contains("19200") ? "19200" : "9600";
        SettingsStore store(path);
        TerminalSettings settings;
        ASSERT_TRUE(settings.Load(store, 35));
        EXPECT_EQ(settings.baudRate, expected);
        // Saving writes the rate in use, so a file that had none holds 9600 afterwards.
        ASSERT_TRUE(settings.Save(store));
        EXPECT_EQ(SettingsStore(path).ReadString("BaudRate"), expected);
    }
}

} // namespace
