/*
 * Turns the check-box numbers into flags index by index; any nonzero value counts as ticked.
 */
#include "pagelogic/lighting/RecorderCommands.h"

RecorderCommands::Universes TickedOf(const std::array<int, RecorderCommands::kUniverseCount>& boxes) {
    RecorderCommands::Universes ticked{};
    for (int i = 0; i < RecorderCommands::kUniverseCount; ++i)
        ticked[i] = boxes[i] != 0;
    return ticked;
}
