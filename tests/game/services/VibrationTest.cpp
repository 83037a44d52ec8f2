/*
 * Follows the stored "vibration" number from start-up through button presses to the haptics
 * played. Tests build a scene, step the world so that the indicators catch up, and compare the
 * pref, the indicators shown and the haptics recorded. Building without the button shows that the
 * manager alone neither writes the pref nor vibrates. A pref that should be found at start-up has
 * to be set before Build().
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "GameTestWorld.h"
#include "game/services/VibrationButton.h"
#include "game/services/VibrationManager.h"

namespace {

using platform::HapticKind;
using Talgrove::VibrationButton;
using testing_support::GameTestWorld;

// A scene with the manager and, when asked, the settings button with its
// two indicators, both hidden as the scene has them.
struct VibrationScene {
    // With false, the button, its component and both indicators stay null, so Shown() must not be
    // called on such a scene.
    void Build(bool withButton) {
        auto& root = tw.world.CreateUIObject("Canvas");
        manager = &tw.world.CreateObject("VibrationManager", &root.transform())
                       .AddComponent<VibrationManager>();
        if (withButton) {
            auto& object = tw.world.CreateUIObject("vibrationButton", &root.transform());
            button = &object.AddComponent<engine::Button>();
            vibration = &object.AddComponent<VibrationButton>();
            on = &tw.world.CreateUIObject("on", &object.transform());
            off = &tw.world.CreateUIObject("off", &object.transform());
            on->SetActive(false);
            off->SetActive(false);
            vibration->on = &on->transform();
            vibration->off = &off->transform();
        }
        // Components wake here, not on the first step: the fresh-install test finds the pref
        // written as soon as Build() returns. Hence the wiring is finished first.
        tw.world.Release(root);
    }

    // "on"/"off"/"both"/"none": the indicators shown.
    std::string Shown() const {
        if (on->activeSelf() && off->activeSelf()) return "both";
        return on->activeSelf() ? "on" : off->activeSelf() ? "off" : "none";
    }

    GameTestWorld tw;
    VibrationManager* manager = nullptr;
    engine::Button* button = nullptr;
    VibrationButton* vibration = nullptr;
    engine::GameObject* on = nullptr;
    engine::GameObject* off = nullptr;
};

// Inheriting the scene lets test bodies use its members directly; the table test below makes its
// own scene for each row instead.
class VibrationTest : public ::testing::Test, public VibrationScene {};

TEST_F(VibrationTest, FreshInstallWithTheButtonTurnsVibrationOn) {
    Build(true);
    auto entry = tw.prefs.Get("vibration");
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->kind, engine::PrefKind::Int);
    EXPECT_EQ(entry->value, 1);
    EXPECT_EQ(Shown(), "none");  // indicators follow on the first frame
    tw.Step();
    EXPECT_EQ(Shown(), "on");

    VibrationManager::instance(tw.world)->PlayVibration(HapticKind::LightImpact);
    VibrationManager::instance(tw.world)->PlayVibration(HapticKind::MediumImpact);
    EXPECT_EQ(tw.haptics.Played(),
              (std::vector<HapticKind>{HapticKind::LightImpact, HapticKind::MediumImpact}));
    // The whole log is compared, so it must hold one line per vibration and nothing else.
    EXPECT_EQ(engine::Debug::Lines(), (std::vector<std::string>{"Vibrate", "Vibrate"}));
}

TEST_F(VibrationTest, BeforeAnyButtonWokeNothingVibrates) {
    Build(false);
    tw.Step();
    manager->PlayVibration(HapticKind::LightImpact);
    // With no stored value the manager stays silent, and asking it to vibrate does not create the
    // key either.
    EXPECT_TRUE(tw.haptics.Played().empty());
    EXPECT_FALSE(tw.prefs.HasKey("vibration"));
    EXPECT_TRUE(engine::Debug::Lines().empty());
}

TEST(Vibration, OnlyTheStoredValueOneVibrates) {
    struct Case {
        int stored;
        const char* shown;
        bool vibrates;
    };
    // The value 2 is where the two sides part: the button shows it as on, while the manager plays
    // for exactly 1.
    const Case cases[] = {{0, "off", false}, {1, "on", true}, {2, "on", false}};
    for (const auto& c : cases) {
        // A new world per row keeps the prefs and recorded haptics of one row out of the next,
        // which the size check below relies on.
        VibrationScene fresh;
        fresh.tw.prefs.SetInt("vibration", c.stored);
        fresh.Build(true);
        fresh.tw.Step();
        EXPECT_EQ(fresh.Shown(), c.shown) << c.stored;
        // Start-up must leave an existing value alone, even 2. The fallback -1 is not among the
        // stored values, so a lost key would show.
        EXPECT_EQ(fresh.tw.prefs.GetInt("vibration", -1), c.stored);
        fresh.manager->PlayVibration(HapticKind::LightImpact);
        EXPECT_EQ(fresh.tw.haptics.Played().size(), c.vibrates ? 1u : 0u) << c.stored;
    }
}

TEST_F(VibrationTest, TwoPressesReturnToTheStart) {
    Build(true);
    tw.Step();
    // One handler exactly: with two, a single press would flip the setting and flip it straight
    // back.
    ASSERT_EQ(button->onClick.Count(), 1u);

    button->onClick.Invoke();
    EXPECT_EQ(Shown(), "off");
    EXPECT_EQ(tw.prefs.GetInt("vibration", -1), 0);
    manager->PlayVibration(HapticKind::LightImpact);
    EXPECT_TRUE(tw.haptics.Played().empty());

    button->onClick.Invoke();
    EXPECT_EQ(Shown(), "on");
    EXPECT_EQ(tw.prefs.GetInt("vibration", -1), 1);
    manager->PlayVibration(HapticKind::LightImpact);
    // One and not two: the request made while vibration was off was dropped, not kept for later.
    EXPECT_EQ(tw.haptics.Played().size(), 1u);
}

TEST_F(VibrationTest, TheLastManagerToWakeIsTheInstance) {
    Build(false);
    auto& second = tw.world.CreateObject("VibrationManager2").AddComponent<VibrationManager>();
    tw.world.Release(second.gameObject());
    EXPECT_EQ(VibrationManager::instance(tw.world), &second);
    tw.Step();
    // Losing the instance role does not destroy the first manager; its reference still holds after
    // a full step.
    EXPECT_TRUE(engine::Ref<VibrationManager>(manager));
}

}  // namespace
