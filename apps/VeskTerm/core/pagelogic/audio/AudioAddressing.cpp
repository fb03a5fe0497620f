/*
 * Looks up the starting PIN in the settings, with a built-in fallback when ReadString returns no
 * value.
 */
#include "pagelogic/audio/AudioAddressing.h"

#include "settings/SettingsStore.h"

namespace AudioAddressing {

QString DefaultPin(const SettingsStore& store) {
    return store.ReadString(QString::fromLatin1(kDefaultPinSetting))
        .value_or(QString::fromLatin1(kShippedDefaultPin));
}

} // namespace AudioAddressing
