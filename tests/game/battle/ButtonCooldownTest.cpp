/*
 * Checks that a button cooldown drains its image, calls back once when done and can then be
 * started again. Make must run first in each test, since it links the image, sets the length and
 * steps the world so that the component has started.
 */
#include <gtest/gtest.h>

#include "TestWorld.h"
#include "game/battle/ButtonCooldown.h"

namespace {

struct ButtonCooldownTest : ::testing::Test {
    testing_support::TestWorld t;
    // These references are initialised from one another, so the order of world, object and
    // components matters.
    engine::GameObject& object = t.world.CreateUIObject("unit1Button");
    engine::Image& image = object.AddComponent<engine::Image>();
    Talgrove::ButtonCooldown& cooldown = object.AddComponent<Talgrove::ButtonCooldown>();
    int callbacks = 0;

    void Make(float time) {
        cooldown.cooldownImage = &image;
        cooldown.cooldownTime = time;
        t.world.Release(object);
        t.Step(1, 0.5f);  // Start sets the countdown
    }
};

TEST_F(ButtonCooldownTest, DrainsTheFillThenRunsTheCallbackOneFrameLater) {
    Make(2);
    cooldown.Cooldown([&] { ++callbacks; });
    EXPECT_TRUE(cooldown.OnCooldown());
    // The first step runs in the caller's frame with that frame's time.
    std::vector<float> fills{image.fillAmount};
    for (int i = 0; i < 3; ++i) {
        t.Step(1, 0.5f);
        fills.push_back(image.fillAmount);
    }
    // Each 0.5 s step takes a quarter of the 2 s length, starting with the call itself.
    EXPECT_EQ(fills, (std::vector<float>{0.75f, 0.5f, 0.25f, 0.f}));
    EXPECT_TRUE(cooldown.OnCooldown());
    EXPECT_EQ(callbacks, 0);
    t.Step(1, 0.5f);
    EXPECT_FALSE(cooldown.OnCooldown());
    EXPECT_EQ(callbacks, 1);
    // Idle again at full length: a second cooldown takes as long.
    cooldown.Cooldown([&] { ++callbacks; });
    // Three steps empty the fill and the fourth runs the callback, as in the first round.
    t.Step(4, 0.5f);
    EXPECT_EQ(callbacks, 2);
}

TEST_F(ButtonCooldownTest, NonPositiveLengthRunsTheCallbackAtOnce) {
    Make(0);
    cooldown.Cooldown([&] { ++callbacks; });
    EXPECT_EQ(callbacks, 1);
    EXPECT_FALSE(cooldown.OnCooldown());
}

}  // namespace
