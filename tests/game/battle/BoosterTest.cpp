/*
 * Covers the life of a booster button: when it appears, how it leaves, and what a tap does. Waves
 * bring the meteor and freeze boosters through events, while the currency booster depends on a
 * stored count of defeats in a row that outlasts scene reloads. Tests set preferences, content and
 * ad options before calling Battle, because that call builds the scene from them. Runs of 0.35 s
 * recur because they just outlast the 0.3 s hide clip.
 */
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "BoosterWorld.h"
#include "engine/Animator.h"
#include "game/battle/CurrencyIncomeBooster.h"

namespace {

using namespace booster_testing;
using V = std::vector<std::string>;

TEST(BoosterWaves, AWaveShowsItsBoosterAndTheNextWaveHidesOneNotUsed) {
    BoosterWorld bw;
    bw.Battle();
    EXPECT_EQ(bw.Shown(), V{});

    bw.StartWave(Boosters::Meteor);
    ASSERT_EQ(bw.Shown(), V{"meteorBooster"});
    Booster* meteor = bw.Find("meteor");
    EXPECT_EQ(bw.controller().CurrentActiveBooster(), meteor);
    EXPECT_EQ(meteor->transform().parent()->gameObject().name(), "boosterSpawnPoint");
    EXPECT_EQ(meteor->booster, Boosters::Meteor);
    bw.Step();

    bw.StartWave(Boosters::Froze);
    EXPECT_TRUE(meteor->GetComponent<engine::Animator>()->IsTriggerSet("Hide"));
    // The old booster stays in the scene until its hide clip ends, so both are found for a while,
    // the older first.
    EXPECT_EQ(bw.Shown(), (V{"meteorBooster", "frozeBooster"}));
    EXPECT_EQ(bw.controller().CurrentActiveBooster(), bw.Find("froze"));
    bw.Run(0.35);
    EXPECT_EQ(bw.Shown(), V{"frozeBooster"}) << "removed at the end of its hide clip";

    // Waves without a kind the waves grant leave the screen empty.
    for (Boosters none : {Boosters::None, Boosters::Currency}) {
        // The first pass hides the freeze booster left from above; the second starts with nothing
        // on screen.
        bw.StartWave(none);
        bw.Run(0.35);
        EXPECT_EQ(bw.Shown(), V{});
    }
}

TEST(BoosterWaves, AHiddenBoosterShrinksAwayWithItsHideClip) {
    BoosterWorld bw;
    bw.Battle();
    bw.StartWave(Boosters::Meteor);
    bw.Step();
    Booster* meteor = bw.Find("meteor");
    EXPECT_FLOAT_EQ(meteor->transform().localScale().x, 1);

    bw.StartWave(Boosters::Froze);
    bw.Run(0.15);  // half of the 0.3 s clip
    // Halfway through an even shrink from 1 to 0 the scale is 0.5. The tolerance of 0.12 equals
    // 0.036 s of the 0.3 s clip, which leaves room for frames that do not end exactly on the
    // midpoint.
    EXPECT_NEAR(meteor->transform().localScale().x, 0.5f, 0.12f);
    EXPECT_FLOAT_EQ(meteor->transform().localScale().x, meteor->transform().localScale().y);
    EXPECT_FLOAT_EQ(bw.Find("froze")->transform().localScale().x, 1)
        << "the shown one keeps its size";
}

TEST(BoosterWaves, AUsedBoosterLocksItsButtonAndGoesAndTheNextWaveChangesNothing) {
    BoosterWorld bw;
    bw.Battle();
    bw.StartWave(Boosters::Froze);
    bw.Step();
    int freezes = 0;
    // The counter's address also serves as the key that identifies this handler.
    FrozeBooster::OnFrozeBoosterActivated(bw.world).Add(engine::HandlerKey::Tagged(&freezes, 1),
                                                        [&](float) { ++freezes; });
    engine::Button& button = bw.ButtonOf("froze");
    bw.Tap(button);
    EXPECT_EQ(freezes, 1);
    EXPECT_FALSE(button.interactable);
    // The booster is still hiding, so this tap reaches a button that exists but is no longer
    // interactable.
    bw.Tap(button);
    EXPECT_EQ(freezes, 1) << "a second tap does nothing";

    bw.StartWave(Boosters::None);  // while it is still hiding: hidden again
    bw.Run(0.35);
    EXPECT_EQ(bw.Shown(), V{});
    EXPECT_EQ(bw.controller().CurrentActiveBooster(), nullptr);
    // No booster is active by now, so this covers a wave that has nothing to hide.
    EXPECT_NO_THROW(bw.StartWave(Boosters::None));
}

TEST(BoosterWaves, AKindOutsideTheEnumerationIsRejectedByName) {
    BoosterWorld bw;
    bw.Battle();
    try {
        // Calls the handler directly with a value that is not an enumerator. The error is caught
        // by hand because its message is checked as well as its type.
        bw.controller().WaveControllerOnOnWaveHaveBooster(static_cast<Boosters>(7));
        FAIL() << "no error";
    } catch (const std::out_of_range& error) {
        EXPECT_NE(std::string(error.what()).find("booster"), std::string::npos);
    }
}

// Battles ending in these results, then one more battle.
TEST(CurrencyBooster, OfferedOnlyAfterTwoOrMoreDefeatsInARow) {
    struct Case {
        std::vector<GameState> results;
        int count;
        bool offered;
    };
    // The count is the number of defeats since the last victory. Defeat, Victory, Defeat gives 1
    // and no offer, although two battles were lost; the offer starts at 2.
    const Case cases[] = {
        {{}, 0, false},
        {{GameState::Defeat}, 1, false},
        {{GameState::Defeat, GameState::Defeat}, 2, true},
        {{GameState::Defeat, GameState::Defeat, GameState::Defeat}, 3, true},
        {{GameState::Defeat, GameState::Defeat, GameState::Victory}, 0, false},
        {{GameState::Defeat, GameState::Victory, GameState::Defeat}, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        BoosterWorld bw;
        bw.Battle();
        for (GameState result : c.results) {
            bw.game().ChangeState(result);
            // This reloads the scene, so the count has to reach the new controller by way of the
            // stored value.
            bw.NextBattle();
        }
        EXPECT_EQ(bw.controller().DefeatedLevelCount(), c.count);
        EXPECT_EQ(bw.Stored("defeatLevelCount"), std::to_string(c.count));
        EXPECT_EQ(bw.Shown(), c.offered ? V{"currencyBooster"} : V{});
        if (c.offered) {
            EXPECT_EQ(bw.Find("currency")->transform().parent()->gameObject().name(),
                      "currencyBoosterSpawnPoint");
            // No wave hides it.
            bw.StartWave(Boosters::Meteor);
            // Long enough for a hide clip to finish, so a currency booster sent away by the wave
            // would be gone from the list below.
            bw.Run(0.35);
            EXPECT_EQ(bw.Shown(), (V{"currencyBooster", "meteorBooster"}));
        }
    }
}

TEST(CurrencyBooster, TheCountIsReadBackFromTheStore) {
    BoosterWorld bw;
    // Stored before the battle is built, as if earlier sessions had ended in four defeats. That is
    // above the threshold of 2, so the booster is offered at once.
    bw.prefs.SetString("defeatLevelCount", "4");
    bw.Battle();
    EXPECT_EQ(bw.controller().DefeatedLevelCount(), 4);
    EXPECT_EQ(bw.Shown(), V{"currencyBooster"});
    bw.game().ChangeState(GameState::Defeat);
    // The new count is written as soon as the result is known, not at the next scene load.
    EXPECT_EQ(bw.Stored("defeatLevelCount"), "5");
    bw.game().ChangeState(GameState::Victory);
    EXPECT_EQ(bw.Stored("defeatLevelCount"), "0");
}

// Seconds of income at the rate when shown, granted at the rate when used.
TEST(CurrencyBooster, ShowsAndGrantsTheTruncatedIncomeOfItsSeconds) {
    struct Case {
        float shownRate;
        float multiplier;
        float usedRate;
        const char* shown;
        std::uint32_t granted;
    };
    // The amount is rate times multiplier with the fraction cut off: 0.35 * 2 = 0.7 gives 0. In
    // the last case the label keeps the 2.5 * 10 = 25 it was made with, while the tap pays 4 * 10
    // = 40.
    const Case cases[] = {
        {2.5f, 10, 2.5f, "25", 25},
        {0.35f, 2, 0.35f, "0", 0},
        {2.5f, 10, 4.f, "25", 40},  // income raised since the button appeared
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        BoosterWorld bw;
        bw.prefs.SetString("defeatLevelCount", "2");
        // Has to precede Battle, which hands the content to the booster builder.
        bw.content.multiplier = c.multiplier;
        bw.Battle(c.shownRate);
        ASSERT_EQ(bw.Shown(), V{"currencyBooster"});
        auto* text = bw.Find("currency")->GetComponentInChildren<engine::Text>();
        EXPECT_EQ(text->text, c.shown);
        // Income paused, so only the booster moves the balance.
        bw.currency->setEnabled(false);
        bw.SetIncome(c.usedRate);
        std::uint32_t before = bw.currency->Currency();
        bw.Tap(bw.ButtonOf("currency"));
        EXPECT_EQ(bw.currency->Currency() - before, c.granted);
        // The label is not rewritten by the tap, even when a different amount was granted.
        EXPECT_EQ(text->text, c.shown);
    }
}

TEST(BoosterUse, EachKindReportsItselfAndBuzzesOnce) {
    struct Case {
        Boosters kind;
        const char* name;
    };
    for (Case c : {Case{Boosters::Meteor, "meteor"}, Case{Boosters::Froze, "froze"},
                   Case{Boosters::Currency, "currency"}}) {
        SCOPED_TRACE(c.name);
        BoosterWorld bw;
        // Two stored defeats put the currency booster on screen in each pass. Its own pass depends
        // on this, since a wave that names Currency shows nothing.
        bw.prefs.SetString("defeatLevelCount", "2");
        bw.Battle();
        bw.StartWave(c.kind);
        bw.Step();
        // Drops what the battle start and the wave recorded, so only the tap's report and buzz are
        // compared.
        bw.record.Clear();
        bw.haptics.Clear();
        bw.Tap(bw.ButtonOf(c.name));
        std::vector<std::string> reported;
        for (const auto& entry : bw.record.ForService("design"))
            if (entry.name == "Booster")
                for (const auto& p : entry.params)
                    if (p.name == "BoosterType") reported.push_back(p.text);
        // Comparing the whole list also catches a second report of the same use.
        EXPECT_EQ(reported, V{std::string(Talgrove::ToString(c.kind))});
        EXPECT_EQ(bw.haptics.Played(),
                  std::vector<platform::HapticKind>{platform::HapticKind::LightImpact});
    }
}

TEST(BoosterUse, BehindARewardedAdTheBoosterWorksOnlyWhenTheAdPays) {
    BoosterWorld bw;
    // The scene builder reads this flag, so it must be set before Battle for the ad interface to
    // exist.
    bw.withAds = true;
    bw.content.frozeRewardedAd = true;
    bw.ads.rewardedReady = true;
    bw.Battle();
    bw.StartWave(Boosters::Froze);
    bw.Step();
    int freezes = 0;
    FrozeBooster::OnFrozeBoosterActivated(bw.world).Add(engine::HandlerKey::Tagged(&freezes, 1),
                                                        [&](float) { ++freezes; });
    engine::Button& button = bw.ButtonOf("froze");
    bw.Tap(button);
    EXPECT_EQ(bw.ads.Count("show_rewarded"), 1);
    EXPECT_EQ(freezes, 0) << "not before the reward";
    // The button is locked by the reward, not by the tap, so an ad that does not pay leaves the
    // booster usable.
    EXPECT_TRUE(button.interactable);

    // The name matches the rewarded unit that BoosterWorld passes to the ads builder.
    bw.ads.RaiseReward("rewarded-unit");
    EXPECT_EQ(freezes, 1);
    EXPECT_FALSE(button.interactable);
    bw.Run(0.35);
    EXPECT_EQ(bw.Shown(), V{});
}

}  // namespace
