/*
 * Checks the two signs of a hit, the tint that fades on a unit's sprites and the bar that shows
 * its remaining health. FlashRig and BarRig each build a small object by hand, set the component's
 * fields and only then release it. The flash tests step in quarters of the flash time and read the
 * sprites' flash amount, the bar tests call Setup and UpdateHPBar without stepping at all. The
 * last test joins both on a real unit that takes damage.
 */
#include <vector>

#include <gtest/gtest.h>

#include "BattleWorld.h"
#include "engine/SpriteRenderer.h"

namespace {

using namespace battle_testing;
using Talgrove::Units::DamageFlash;
using Talgrove::Units::HPBar;

// An object with two sprites (one on a child) and a flash of 0.2 s.
struct FlashRig {
    // The second sprite sits on a child, which shows that the flash reaches down the hierarchy and
    // not just its own object.
    explicit FlashRig(BattleWorld& bw) {
        auto& object = bw.world.CreateObject("flashed");
        first = &object.AddComponent<engine::SpriteRenderer>();
        auto& child = bw.world.CreateObject("part", &object.transform());
        second = &child.AddComponent<engine::SpriteRenderer>();
        flash = &object.AddComponent<DamageFlash>();
        flash->_flashColor = engine::Color{1, 0, 0, 1};
        flash->_flashTime = 0.2f;
        bw.world.Release(object);
    }
    std::vector<float> Amounts() const {
        return {first->GetFloat("_FlashAmount"), second->GetFloat("_FlashAmount")};
    }

    engine::SpriteRenderer* first;
    engine::SpriteRenderer* second;
    DamageFlash* flash;
};

TEST(DamageFlash, TheTintFadesLinearlyOverTheFlashTimeOnEverySprite) {
    BattleWorld bw;
    FlashRig rig(bw);
    // Makes the current frame 0.05 s long, because the flash takes its first step inside the call
    // with that time: 1 - 0.05 / 0.2 = 0.75.
    bw.Step(1, 0.05f);
    rig.flash->CallDamageFlash();  // the first step runs in the frame of the hit
    EXPECT_EQ(rig.first->GetColor("_FlashColor"), (engine::Color{1, 0, 0, 1}));
    EXPECT_EQ(rig.second->GetColor("_FlashColor"), (engine::Color{1, 0, 0, 1}));
    std::vector<float> seen{rig.first->GetFloat("_FlashAmount")};
    for (int i = 0; i < 4; ++i) {
        bw.Step(1, 0.05f);
        EXPECT_EQ(rig.Amounts()[0], rig.Amounts()[1]);
        seen.push_back(rig.first->GetFloat("_FlashAmount"));
    }
    ASSERT_EQ(seen.size(), 5u);
    EXPECT_NEAR(seen[0], 0.75f, 1e-5f);
    EXPECT_NEAR(seen[1], 0.5f, 1e-5f);
    EXPECT_NEAR(seen[2], 0.25f, 1e-5f);
    EXPECT_NEAR(seen[3], 0.f, 1e-5f);
    EXPECT_NEAR(seen[4], 0.f, 1e-5f);
    // The amount is already 0 after the third step; the flash is checked as finished one step
    // later.
    EXPECT_FALSE(rig.flash->IsFlashing());
}

TEST(DamageFlash, ASecondHitRestartsTheFlashFromTheTop) {
    BattleWorld bw;
    FlashRig rig(bw);
    bw.Step(1, 0.05f);
    rig.flash->CallDamageFlash();
    bw.Step(1, 0.05f);
    ASSERT_NEAR(rig.first->GetFloat("_FlashAmount"), 0.5f, 1e-5f);
    // The amount goes back to 0.75 instead of down to 0.25, as the new flash starts its time from
    // zero.
    rig.flash->CallDamageFlash();
    EXPECT_NEAR(rig.first->GetFloat("_FlashAmount"), 0.75f, 1e-5f);
    bw.Step(1, 0.05f);
    EXPECT_NEAR(rig.first->GetFloat("_FlashAmount"), 0.5f, 1e-5f);  // one flash running, not two
    // The steps pass 0.25 and 0 and then leave one more, so the flash has ended.
    bw.Step(3, 0.05f);
    EXPECT_EQ(rig.first->GetFloat("_FlashAmount"), 0.f);
}

// However many sprites an object has, every one flashes; one removed during
// a flash is left out from then on, the others go on fading.
TEST(DamageFlash, EverySpriteFlashesAndARemovedOneIsLeftOut) {
    for (int count : {3, 8, 9, 14}) {
        BattleWorld bw;
        auto& object = bw.world.CreateObject("flashed");
        std::vector<engine::SpriteRenderer*> sprites;
        for (int i = 0; i < count; ++i)
            sprites.push_back(&bw.world.CreateObject("part", &object.transform())
                                   .AddComponent<engine::SpriteRenderer>());
        auto& flash = object.AddComponent<DamageFlash>();
        flash._flashTime = 0.2f;
        bw.world.Release(object);
        bw.Step(1, 0.05f);
        flash.CallDamageFlash();
        // Index 1 exists for each count tried, since the smallest is 3. The object lasts until the
        // end of the next step, so the flash first runs with the sprite and then without it.
        bw.world.Destroy(sprites[1]->gameObject());
        bw.Step(1, 0.05f);  // the part goes at the end of this frame
        bw.Step(1, 0.05f);
        for (int i = 0; i < count; ++i) {
            // The removed sprite's pointer is dangling by now and must not be read.
            if (i == 1) continue;
            EXPECT_NEAR(sprites[i]->GetFloat("_FlashAmount"), 0.25f, 1e-5f)
                << count << " sprites, #" << i;
        }
        // One step brings the amount from 0.25 to 0 and the second ends the flash.
        bw.Step(2, 0.05f);
        EXPECT_FALSE(flash.IsFlashing()) << count;
    }
}

// A bar root whose hidden part holds a back and a fill under a pivot.
struct BarRig {
    explicit BarRig(BattleWorld& bw) {
        auto& root = bw.world.CreateObject("hp");
        auto& bar = bw.world.CreateObject("bar", &root.transform());
        back =
            &bw.world.CreateObject("back", &bar.transform()).AddComponent<engine::SpriteRenderer>();
        auto& pivot = bw.world.CreateObject("pivot", &bar.transform());
        fill = &bw.world.CreateObject("fill", &pivot.transform())
                    .AddComponent<engine::SpriteRenderer>();
        hp = &root.AddComponent<HPBar>();
        hp->hpBar = &bar;
        // The bar scales the pivot and not the fill sprite itself, so the fill shrinks towards the
        // pivot's position.
        hp->barFill = &pivot.transform();
        bw.world.Release(root);
    }
    engine::SpriteRenderer* back;
    engine::SpriteRenderer* fill;
    HPBar* hp;
};

TEST(HPBar, TheBarIsHiddenUntilTheFirstHitThenShowsTheRemainingFraction) {
    struct Case {
        float health;
        float scale;
        float blend;
    };
    // Scale is health divided by the maximum, and blend is 1 minus that. Neither is clamped: 150
    // of 100 gives a scale of 1.5 and a blend of -0.5.
    for (const Case& c :
         {Case{25, 0.25f, 0.75f}, Case{100, 1, 0}, Case{0, 0, 1}, Case{150, 1.5f, -0.5f}}) {
        SCOPED_TRACE(c.health);
        BattleWorld bw;
        BarRig rig(bw);
        // Hidden right after the release, before Setup has run or a frame has passed.
        EXPECT_FALSE(rig.hp->hpBar->activeSelf());
        rig.hp->Setup(100);
        EXPECT_FALSE(rig.hp->hpBar->activeSelf());
        rig.hp->UpdateHPBar(c.health);
        EXPECT_TRUE(rig.hp->hpBar->activeSelf());
        EXPECT_EQ(rig.hp->barFill->localScale(), glm::vec3(c.scale, 1, 1));
        EXPECT_FLOAT_EQ(rig.back->GetFloat("_Blend"), c.blend);
        EXPECT_FLOAT_EQ(rig.fill->GetFloat("_Blend"), c.blend);
    }
}

TEST(HPBar, ANewSetupHidesTheBarAgain) {
    BattleWorld bw;
    BarRig rig(bw);
    rig.hp->Setup(10);
    rig.hp->UpdateHPBar(5);
    rig.hp->Setup(20);
    EXPECT_FALSE(rig.hp->hpBar->activeSelf());
    // Setup also replaces the maximum, so later fractions are taken of 20 and no longer of 10.
    EXPECT_EQ(rig.hp->MaxHealth(), 20.f);
}

TEST(HitFeedback, AUnitsBarCountsItsRaisesAndEachHitFlashesAndShortensIt) {
    BattleWorld bw;
    auto& unit = bw.MakeUnit({.hp = 40, .range = 0.01f});
    // 40 raised by a quarter is 50. The bar must take its maximum after this raise, or the hit
    // below would show the wrong fraction.
    unit.IncreaseHealthPercentage(0.25f);  // raised before its first frame
    bw.Step();
    auto* bar = unit.GetComponentInChildren<HPBar>(true);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->MaxHealth(), 50.f);
    EXPECT_FALSE(bar->hpBar->activeSelf());
    unit.TakeDamage(10);
    EXPECT_TRUE(bar->hpBar->activeSelf());
    // 10 off 50 leaves 40, and 40 / 50 = 0.8.
    EXPECT_EQ(bar->barFill->localScale().x, 0.8f);
    auto* body = unit.character->Find("body")->gameObject().GetComponent<engine::SpriteRenderer>();
    EXPECT_GT(body->GetFloat("_FlashAmount"), 0.8f);
    bw.Run(0.5);
    EXPECT_EQ(body->GetFloat("_FlashAmount"), 0.f);
}

}  // namespace
