#pragma once

#include "wire/audio/AudioAddressing.h"

#include <QString>

class SettingsStore;

/// The audio players' addressing rules above the wire; the tokens and the PIN command are in
/// wire/audio/AudioAddressing.h.
namespace AudioAddressing {

/// The PIN a page starts with comes from the settings; a missing value gives the shipped one.
inline constexpr char kDefaultPinSetting[] = "DefaultPin";
inline constexpr char kShippedDefaultPin[] = "6083";
QString DefaultPin(const SettingsStore& store);

} // namespace AudioAddressing
