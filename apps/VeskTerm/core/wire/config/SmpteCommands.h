#pragma once

#include "wire/PageCommand.h"

#include <QString>
#include <QStringList>

#include <array>

/// The SMPTE page's commands as plain functions of its field values.
namespace SmpteCommands {

enum class Button {
    PrerollTime,
    StartTime,
    EndTime,
    Mode,
    Framerate,
    LoopMode,
    PowerupMode,
    RestartMode,
    IdleMode,
    SelfGenMode,
    OutputLevel,
};
inline constexpr int kButtonCount = 11;

/// The page's values: Set mode, and for each button the text its field shows.
struct Fields {
    bool set = false;
    std::array<QString, kButtonCount> text;
    QString& operator[](Button b) { return text[std::size_t(b)]; }
    const QString& operator[](Button b) const { return text[std::size_t(b)]; }
};

/// The button's label ("Preroll Time").
QString Label(Button button);
/// Whether the field is a list (else a time text).
bool IsList(Button button);
/// The list's items in their order; empty for the time texts.
QStringList Items(Button button);
/// What the page shows when its window is created: the initial time texts, every list's first item.
Fields InitialFields();

/// Get: the mnemonic alone; Set: the field's value, then the mnemonic.
PageCommand Build(Button button, const Fields& fields);

} // namespace SmpteCommands
