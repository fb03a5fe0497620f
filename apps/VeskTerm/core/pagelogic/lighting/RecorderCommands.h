#pragma once

#include "wire/lighting/RecorderCommands.h"

#include <array>

// The recorders' page rules that need no widget; the message bytes are in
// wire/lighting/RecorderCommands.h.

/// What sets the two recorders' pages apart. Flare chooses among four universes; Cinder has one,
/// so its universe boxes exist but stay hidden with universe 1 ticked, and every command it sends
/// addresses universe 1 (or all universes where the command says so).
enum class UniverseChoice { Four, FixedFirst };

/// Whether the page shows its universe boxes.
inline bool UniverseBoxesShown(UniverseChoice choice) {
    return choice == UniverseChoice::Four;
}

/// Check-box members (0 or 1) as the ticked universes.
RecorderCommands::Universes TickedOf(const std::array<int, RecorderCommands::kUniverseCount>& boxes);
