/*
 * Spins a UIRotator for one second per table row and checks the z angle it reaches, depending on
 * its on/off switch and on whether it follows scaled or unscaled time.
 */
#include <gtest/gtest.h>

#include "TestWorld.h"
#include "engine/Time.h"
#include "game/foundation/UIRotator.h"

namespace {

using Talgrove::HCTalgroveCore::UIRotator;
using testing_support::TestWorld;

TEST(UIRotator, TurnsClockwiseByTheChosenClock) {
    struct Case {
        const char* name;
        bool rotating;
        bool useUnscaledTime;
        float timeScale;
        float expectedZ;  // local euler z in [0, 360) after one second
    };
    // At 40 degrees per second clockwise, one second gives 0 - 40, read back as 320; at half speed
    // the scaled clock gives 0 - 20, read back as 340.
    const Case cases[] = {
        {"unscaled", true, true, 1.f, 320.f},
        {"unscaled while paused", true, true, 0.f, 320.f},
        {"scaled at half speed", true, false, 0.5f, 340.f},
        {"scaled while paused", true, false, 0.f, 0.f},
        {"switched off", false, true, 1.f, 0.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestWorld tw;
        auto& object = tw.world.CreateUIObject("Spinner");
        auto& rotator = object.AddComponent<UIRotator>();
        rotator.useUnscaledTime = c.useUnscaledTime;
        rotator.SetIsRotation(c.rotating);
        tw.world.Release(object);
        // Each row sets the scale itself, so none depends on the row before.
        engine::Time::setTimeScale(c.timeScale);

        tw.Step(60);  // rotationSpeed 40 degrees per second
        EXPECT_EQ(rotator.IsRotation(), c.rotating);
        EXPECT_NEAR(object.transform().localEulerAngles().z, c.expectedZ, 1e-2f);
        EXPECT_NEAR(object.transform().localEulerAngles().x, 0.f, 1e-3f);
    }
}

}  // namespace
