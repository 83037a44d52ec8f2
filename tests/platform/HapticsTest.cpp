/*
 * Checks the two haptics services through what they leave behind: LogHaptics by its lines in the
 * shared engine::Debug log, RecordingHaptics by the list of kinds it hands back.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/Debug.h"
#include "platform/Haptics.h"

namespace {

using platform::HapticKind;

TEST(Haptics, LogHapticsWritesOneLinePerImpact) {
    // The log is shared by the whole process, so lines from earlier tests have to go before the
    // exact comparison below.
    engine::Debug::Clear();
    platform::LogHaptics haptics;
    haptics.PlayImpact(HapticKind::LightImpact);
    haptics.PlayImpact(HapticKind::MediumImpact);
    haptics.PlayImpact(HapticKind::LightImpact);
    EXPECT_EQ(engine::Debug::Lines(),
              (std::vector<std::string>{"Haptic: LightImpact", "Haptic: MediumImpact",
                                        "Haptic: LightImpact"}));
}

TEST(Haptics, RecordingKeepsKindsInOrder) {
    platform::RecordingHaptics haptics;
    platform::Haptics& service = haptics;
    service.PlayImpact(HapticKind::MediumImpact);
    service.PlayImpact(HapticKind::LightImpact);
    service.PlayImpact(HapticKind::HeavyImpact);
    EXPECT_EQ(haptics.Played(),
              (std::vector<HapticKind>{HapticKind::MediumImpact, HapticKind::LightImpact,
                                       HapticKind::HeavyImpact}));
    haptics.Clear();
    EXPECT_TRUE(haptics.Played().empty());
}

TEST(Haptics, KindOutsideTheEnumerationIsRejectedByName) {
    platform::LogHaptics haptics;
    try {
        // The cast is needed to get a value that no enumerator has. The exception text must equal
        // "kind", not merely contain it.
        haptics.PlayImpact(static_cast<HapticKind>(9));
        FAIL() << "played an unknown kind";
    } catch (const std::out_of_range& e) {
        EXPECT_STREQ(e.what(), "kind");
    }
}

}  // namespace
