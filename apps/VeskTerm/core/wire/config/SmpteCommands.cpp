/*
 * Holds one table row per timecode setting and derives labels, list items, starting values and
 * commands from it. A row is either a typed time with a starting text or a list whose items pair a
 * shown text with the value sent. Build puts the value before the mnemonic, or sends the mnemonic
 * alone when the fields are not in set mode. A new setting needs a row at the position its Button
 * value gives.
 */
#include "wire/config/SmpteCommands.h"

#include "wire/WireText.h"

#include <span>

namespace SmpteCommands {

namespace {

struct Item {
    const char* text;
    const char* value;
};

struct Row {
    Button button;
    const char* label;
    const char* mnemonic;
    const char* initialText; ///< the time texts; null for a list
    std::span<const Item> items;
};

// In this and the following lists the order is what the user sees, and the first item is the
// starting choice. Moving an item therefore changes the default, here "Gen", but not the value
// sent for it.
constexpr Item kMode[] = {{"Gen", "1"}, {"Gen (VSync)", "2"}, {"Read", "0"}};
// The values run against the list order, so they cannot be taken from an item's position: "30" is
// first and sends 5.
constexpr Item kFramerate[] = {{"30", "5"}, {"30d", "4"}, {"29.97", "3"},
                               {"25", "2"}, {"24", "1"},  {"23.976", "0"}};
constexpr Item kLoopMode[] = {{"Enabled", "1"}, {"Disabled", "0"}};
constexpr Item kPowerupMode[] = {{"Idle", "0"}, {"Start", "1"}};
constexpr Item kRestartMode[] = {{"Enabled", "1"}, {"Disabled", "0"}};
constexpr Item kIdleMode[] = {{"Active", "0"}, {"Muted", "1"}};
constexpr Item kSelfGenMode[] = {{"Disabled", "0"}, {"1 Sec", "1"},   {"2 Sec", "2"}, {"3 Sec", "3"},
                                 {"4 Sec", "4"},    {"5 Sec", "5"},   {"6 Sec", "6"}, {"7 Sec", "7"},
                                 {"8 Sec", "8"},    {"Infinite", "I"}};
constexpr Item kOutputLevel[] = {{"0dBV", "0"}, {"1dBV", "1"}, {"2dBV", "2"}, {"3dBV", "3"}, {"4dBV", "4"}};

// clang-format off
constexpr Row kRows[kButtonCount] = {
    {Button::PrerollTime, "Preroll Time",  "PT", "00:59:55.00", {}},
    {Button::StartTime,   "Start Time",    "RT", "01:00:00.00", {}},
    {Button::EndTime,     "End Time",      "ET", "02:00:00.00", {}},
    {Button::Mode,        "Mode",          "SO", nullptr, kMode},
    {Button::Framerate,   "Framerate",     "FR", nullptr, kFramerate},
    {Button::LoopMode,    "Loop Mode",     "LM", nullptr, kLoopMode},
    {Button::PowerupMode, "Powerup Mode",  "PM", nullptr, kPowerupMode},
    {Button::RestartMode, "Restart Mode",  "RM", nullptr, kRestartMode},
    {Button::IdleMode,    "Idle Mode",     "IM", nullptr, kIdleMode},
    {Button::SelfGenMode, "Self-Gen Mode", "SG", nullptr, kSelfGenMode},
    {Button::OutputLevel, "Output Level",  "OL", nullptr, kOutputLevel},
};
// clang-format on

const Row& RowOf(Button button) {
    // The row is found by position, not by its button member, so the table must keep the order of
    // the enum; a row out of place would send another setting's mnemonic.
    return kRows[std::size_t(button)];
}

} // namespace

QString Label(Button button) {
    return QString::fromLatin1(RowOf(button).label);
}

bool IsList(Button button) {
    return RowOf(button).initialText == nullptr;
}

QStringList Items(Button button) {
    QStringList items;
    for (const Item& item : RowOf(button).items)
        items << QString::fromLatin1(item.text);
    return items;
}

Fields InitialFields() {
    Fields fields;
    // A row without a starting text must have at least one item, since front() on an empty span is
    // undefined.
    for (const Row& row : kRows)
        fields[row.button] = QString::fromLatin1(row.initialText ? row.initialText : row.items.front().text);
    return fields;
}

PageCommand Build(Button button, const Fields& fields) {
    const Row& row = RowOf(button);
    // "FR" alone goes out here, whatever the field holds; with set on and "29.97" chosen it would
    // be "3FR".
    if (!fields.set)
        return PageCommand(row.mnemonic);
    const QString& shown = fields[button];
    QByteArray value;
    if (!row.initialText) {
        // Items are matched by their whole text, so the field must hold it exactly as Items gave
        // it. With no match the value stays empty and only the mnemonic is sent.
        for (const Item& item : row.items)
            if (shown == QLatin1String(item.text))
                value = item.value;
    } else {
        // A time goes out as typed, "01:00:00.00RT", with no check of its form; its characters
        // must already have passed WireText::IsEncodable.
        value = WireText::Bytes(shown);
    }
    return PageCommand(value + row.mnemonic);
}

} // namespace SmpteCommands
