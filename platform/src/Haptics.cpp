/*
 * Turns a haptic kind into its member name and writes that to the debug log; a value outside the
 * enumeration throws before anything is logged.
 */
#include "platform/Haptics.h"

#include <stdexcept>
#include <string>

#include "engine/Debug.h"

namespace platform {

std::string_view ToString(HapticKind kind) {
    switch (kind) {
        case HapticKind::LightImpact:
            return "LightImpact";
        case HapticKind::MediumImpact:
            return "MediumImpact";
        case HapticKind::HeavyImpact:
            return "HeavyImpact";
    }
    throw std::out_of_range("kind");
}

void LogHaptics::PlayImpact(HapticKind kind) {
    engine::Debug::Log("Haptic: " + std::string(ToString(kind)));
}

}  // namespace platform
