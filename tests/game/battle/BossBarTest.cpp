/*
 * Checks two battle warnings that show and hide themselves: the boss's banner with its health bar,
 * and the alarm raised when the base is hit. Both tests wire the component to hidden interface
 * objects, release them into the world, and then watch the active flags as time and damage go on.
 * The banner leaves by time, the bar by the boss's death.
 */
#include <gtest/gtest.h>

#include "DriverWorld.h"
#include "game/battle/BossBar.h"
#include "game/battle/Unit.h"

namespace {

using driver_testing::DriverWorld;
using Talgrove::Core::BaseAlarm;
using Talgrove::Core::BossBar;
using Talgrove::Units::Unit;

// The boss's banner and bar as the battle screen builds them: the bar's
// parts start hidden.
struct BossScene {
    explicit BossScene(DriverWorld& w) {
        auto& root = w.world.CreateUIObject("bossBar");
        bar = &root.AddComponent<BossBar>();
        auto part = [&](const char* name) -> engine::GameObject& {
            auto& object = w.world.CreateUIObject(name, &root.transform());
            object.SetActive(false);
            return object;
        };
        bar->banner = &part("banner");
        auto& health = part("health");
        bar->healthBar = &health;
        // Fill and name hang under the health object, so switching that one object shows or hides
        // the whole bar.
        bar->fill =
            &w.world.CreateUIObject("fill", &health.transform()).AddComponent<engine::Image>();
        bar->nameText =
            &w.world.CreateUIObject("name", &health.transform()).AddComponent<engine::Text>();
        bar->bannerSeconds = 2;
        // Released last, once the parts are linked and the banner time is set.
        w.world.Release(root);
    }
    BossBar* bar = nullptr;
};

TEST(BossBarTest, TheBannerShowsAMomentAndTheBarFollowsTheBossUntilItFalls) {
    DriverWorld w;
    BossScene scene(w);
    w.Step();
    Unit& boss = w.world.Instantiate(
        Talgrove::Units::MakeUnitTemplate(w.content, DriverWorld::Still(200), true), glm::vec3(0));
    scene.bar->Show(boss, "Chieftain");
    EXPECT_TRUE(scene.bar->banner->activeSelf());
    EXPECT_TRUE(scene.bar->healthBar->activeSelf());
    EXPECT_EQ(scene.bar->nameText->text, "Chieftain");
    EXPECT_FLOAT_EQ(scene.bar->fill->fillAmount, 1.f);

    boss.TakeDamage(50);
    w.Step();
    // 50 of 200 health is gone, so 150 / 200 = 0.75 of the bar remains.
    EXPECT_FLOAT_EQ(scene.bar->fill->fillAmount, 0.75f);
    // Past the banner's 2 s. The bar has no time limit and must still be up.
    w.Run(2.1);
    EXPECT_FALSE(scene.bar->banner->activeSelf());
    EXPECT_TRUE(scene.bar->healthBar->activeSelf());

    // Takes the remaining 150, so the boss dies and the bar has nothing left to follow.
    boss.TakeDamage(150);
    w.Step();
    EXPECT_FALSE(scene.bar->healthBar->activeSelf());
    EXPECT_FALSE(scene.bar->Showing());
}

TEST(BaseAlarmTest, EachHitKeepsTheWarningUpForItsTimeFromThatHit) {
    DriverWorld w;
    auto& holder = w.world.CreateObject("alarm");
    auto& alarm = holder.AddComponent<BaseAlarm>();
    auto& warning = w.world.CreateUIObject("warning");
    warning.SetActive(false);
    alarm.alarm = &warning;
    alarm.showSeconds = 1;
    w.world.Release(holder);
    w.world.Release(warning);
    w.Step();
    alarm.Raise();
    EXPECT_TRUE(warning.activeSelf());
    w.Run(0.8);
    alarm.Raise();  // a second hit before the first one's time ran out
    w.Run(0.8);
    // 1.6 s after the first hit but only 0.8 s after the second, so the warning stays up only if
    // the second hit restarted its 1 s. The next 0.3 s brings that to 1.1 s.
    EXPECT_TRUE(warning.activeSelf());
    w.Run(0.3);
    EXPECT_FALSE(warning.activeSelf());
}

}  // namespace
