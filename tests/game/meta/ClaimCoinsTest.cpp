/*
 * Plays the reward claim from battle to reload: a cut-down game scene is built, a battle fills the
 * coin counter, a result screen opens, a claim control is tapped and coins fly to the wallets. The
 * tests lean on the split between store and display: a tap credits the stored balances at once,
 * while the wallet displays rise as coins land and the last landing raises the event that reloads
 * the level. The fixture records every rise of a wallet as one landing, so the expected lists are
 * the values the coins carried. World options such as the extra scene content or a missing counter
 * must be set before Start, which builds the scene. Later tests cover the interstitial after a
 * defeat and the loading of the reward numbers.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ClaimWorld.h"
#include "ShippedContent.h"
#include "TempDir.h"
#include "TestButton.h"
#include "game/data/Content.h"
#include "game/meta/ClaimButton.h"
#include "game/services/AdsListener.h"

namespace {

using namespace claim_testing;
using platform::AdFormat;
using U = std::vector<std::uint32_t>;

U Repeat(std::uint32_t value, int times) {
    // Parentheses pick the count-and-value constructor; braces would make a list of the two
    // numbers instead, so Repeat(5, 10) would hold 5 and 10 rather than ten fives.
    return U(static_cast<std::size_t>(times), value);
}

// Joins the test framework's fixture to the claim scene, so a fresh world, store and landing
// record exist for each test. The scene itself does not exist until the test calls Start.
class ClaimCoinsTest : public ::testing::Test, public ClaimWorld {
protected:
    // Runs until every coin in flight has landed (and a little longer).
    void Land() { t.Run(3); }
};

// ------------------------------------------------------------ the victory claim

TEST_F(ClaimCoinsTest, AVictoryClaimOfSevenFliesSevenCoinsOfOneAndTenHardCoinsOfFive) {
    Start();
    Battle({3, 4});
    // End also runs the result screen's first frame, where a low count is raised to the minimum of
    // 4; 3 + 4 = 7 is above it and stays.
    End(GameState::Victory);
    ASSERT_EQ(Counter()->Count(), 7u);

    t.Tap(Button("claimButton"));
    // Both batches start in the frame of the tap: the whole of both counts,
    // the first icon of each exists.
    EXPECT_EQ(Claimer().CoinsCount(), 17);
    // Icons leave one after another, so the number of existing coins lags behind the claimer's
    // count, which covers the whole batch from the start: 7 soft and 10 hard make 17, with one
    // icon of each kind out.
    EXPECT_EQ(Coins(), 2);
    // The store is credited at once; the displays wait for the coins.
    EXPECT_EQ(Stored("coinsSave"), "7");
    EXPECT_EQ(Stored("hardCurrencySave"), "50");
    EXPECT_EQ(Text("coinsWalletText"), "0");
    EXPECT_EQ(Text("hardCurrencyWalletText"), "0");
    // The controls and the hard-currency label go at once.
    EXPECT_FALSE(Named("claimButton")->activeSelf());
    EXPECT_FALSE(Named("claimX2Button")->activeSelf());
    EXPECT_FALSE(Named("winScreenHardCurrencyText")->activeSelf());

    Land();
    // Landings are the differences between successive wallet balances, and they are sorted so that
    // the check does not depend on the order of arrival. Seven is under the limit of ten coins, so
    // each carries 1; fifty hard makes ten coins of 5.
    EXPECT_EQ(Sorted(softLandings), Repeat(1, 7));
    EXPECT_EQ(Sorted(hardLandings), Repeat(5, 10));
    EXPECT_EQ(allClaimedAfter, std::vector<int>{17}) << "one event, after the 17th landing";
    // One build comes from Start and one from the reload after the last landing.
    EXPECT_EQ(builds, 2);
    EXPECT_EQ(Game().State(), GameState::LevelMap) << "a won level opens the map";
    EXPECT_EQ(Stored("coinsSave"), "7");
    EXPECT_EQ(Stored("hardCurrencySave"), "50");
    EXPECT_EQ(Text("coinsWalletText"), "7") << "the new scene reads the wallets back";
    EXPECT_EQ(Text("hardCurrencyWalletText"), "50");
}

TEST_F(ClaimCoinsTest, TheDisplaysRiseCoinByCoinAndTheAmountsHideWhenTheLastSoftCoinLeaves) {
    Start();
    // Twelve is more than the ten coins a batch may have: 12 / 10 gives 1 per coin, and the last
    // takes what remains, 12 - 9 = 3.
    Battle({12});
    End(GameState::Victory);
    t.Tap(Button("claimButton"));
    EXPECT_TRUE(Named("winScreenCoinsText")->activeSelf());
    // Ten soft coins leave 0.05 s apart, each taking its value off the count.
    for (int frame = 0; frame < 120 && Counter()->Count() > 0; ++frame) t.Step();
    EXPECT_EQ(Counter()->Count(), 0u);
    EXPECT_FALSE(Named("winScreenCoinsText")->activeSelf());
    // The label of the other screen hides as well. The object's own flag is read because the
    // defeat screen is inactive here, and its children would count as hidden in the hierarchy
    // whatever the claim did.
    EXPECT_FALSE(Named("loseScreenCoinsText")->activeSelf());
    EXPECT_TRUE(allClaimedAfter.empty()) << "the hard coins are still on their way";
    Land();
    EXPECT_EQ(Sorted(softLandings), (U{1, 1, 1, 1, 1, 1, 1, 1, 1, 3}));
    EXPECT_EQ(allClaimedAfter.size(), 1u);
}

TEST_F(ClaimCoinsTest, TheResultScreenRaisesTheCountToTheMinimumWhenItStarts) {
    Start();
    Battle({2});
    // The state is changed directly instead of through End, so the count can be read before the
    // screen's first frame. Activating the screen and stepping once then lifts 2 to 4.
    Game().ChangeState(GameState::Victory);
    EXPECT_EQ(Counter()->Count(), 2u) << "no minimum on a victory";
    Screen(true).SetActive(true);
    t.Step();
    EXPECT_EQ(Counter()->Count(), 4u);
    t.Tap(Button("claimButton"));
    EXPECT_EQ(Stored("coinsSave"), "4");
}

// ------------------------------------------------------------ the defeat claims

TEST_F(ClaimCoinsTest,
       APlainDefeatClaimAfterOneCoinPaysFourSoftAndTenHardThenReloadsIntoGameField) {
    Start();
    // One coin is lifted to the minimum of 4, which flies as four coins of 1. The 10 hard coins of
    // a defeat fly as ten of 1, so the event comes after 4 + 10 = 14 landings.
    Battle({1});
    End(GameState::Defeat);
    t.Tap(Button("claimButtonDefeat"));
    EXPECT_EQ(Stored("coinsSave"), "4");
    EXPECT_EQ(Stored("hardCurrencySave"), "10");
    EXPECT_FALSE(Named("loseScreenHardCurrencyText")->activeSelf());
    Land();
    EXPECT_EQ(Sorted(softLandings), Repeat(1, 4));
    EXPECT_EQ(Sorted(hardLandings), Repeat(1, 10));
    EXPECT_EQ(allClaimedAfter, std::vector<int>{14});
    EXPECT_EQ(builds, 2);
    EXPECT_EQ(Game().State(), GameState::GameField);
    // A defeat does not advance the level, so the reload starts the same one again.
    EXPECT_EQ(Stored("Level"), "0");
}

TEST_F(ClaimCoinsTest, TheDoubledDefeatClaimPaysEightAndTwentyAfterTheRewardedAdAndReportsCoinsX2) {
    Start();
    Battle({3});
    End(GameState::Defeat);
    ASSERT_EQ(Counter()->Count(), 4u) << "raised when the defeat began";
    // The doubled claim needs a loaded ad; the step after the report gives the control a frame to
    // take it up before the tap.
    ads.RaiseLoaded(AdFormat::Rewarded, "rewarded-unit");
    t.Step();
    t.Tap(Button("claimX2ButtonDefeat"));
    ASSERT_EQ(ads.Count("show_rewarded"), 1);
    EXPECT_EQ(Stored("coinsSave"), "0") << "nothing is paid before the ad pays";
    EXPECT_EQ(Reported("rv_start_CoinsX2"), 1);

    // The payment hangs on the reward callback, not on the tap. The raised count doubles from 4 to
    // 8 and the hard reward from 10 to 20, so the flight is eight coins of 1 and ten of 2.
    ads.RaiseReward("rewarded-unit");
    EXPECT_EQ(Reported("Coins2x"), 1);
    EXPECT_EQ(Stored("coinsSave"), "8");
    EXPECT_EQ(Stored("hardCurrencySave"), "20");
    EXPECT_FALSE(Named("claimButtonDefeat")->activeSelf());
    EXPECT_FALSE(Named("claimX2ButtonDefeat")->activeSelf());

    // The next ad loads while the coins fly: the control stays hidden.
    ads.RaiseLoaded(AdFormat::Rewarded, "rewarded-unit");
    t.Step();
    EXPECT_FALSE(Named("claimX2ButtonDefeat")->activeInHierarchy());

    Land();
    EXPECT_EQ(Sorted(softLandings), Repeat(1, 8));
    EXPECT_EQ(Sorted(hardLandings), Repeat(2, 10));
    EXPECT_EQ(allClaimedAfter, std::vector<int>{18});
    EXPECT_EQ(Game().State(), GameState::GameField);
    EXPECT_EQ(Text("coinsWalletText"), "8");
    EXPECT_EQ(Text("hardCurrencyWalletText"), "20");
}

TEST_F(ClaimCoinsTest, TheDoubledVictoryClaimPaysTwiceTheCountAndAHundred) {
    Start();
    Battle({5, 6});
    End(GameState::Victory);
    ads.RaiseLoaded(AdFormat::Rewarded, "rewarded-unit");
    t.Step();
    t.Tap(Button("claimX2Button"));
    ads.RaiseReward("rewarded-unit");
    // The count is 5 + 6 = 11, doubled to 22. With ten coins, 22 / 10 gives 2 each; nine of them
    // carry 18 and the last takes 4. The hard 100 splits evenly into ten coins of 10.
    EXPECT_EQ(Stored("coinsSave"), "22");
    EXPECT_EQ(Stored("hardCurrencySave"), "100");
    Land();
    EXPECT_EQ(Sorted(softLandings), (U{2, 2, 2, 2, 2, 2, 2, 2, 2, 4}));
    EXPECT_EQ(Sorted(hardLandings), Repeat(10, 10));
    EXPECT_EQ(allClaimedAfter.size(), 1u);
}

TEST_F(ClaimCoinsTest, WithoutAReadyAdTheDoubleControlWaitsAndItsTapDoesNothing) {
    Start();
    Battle({5});
    End(GameState::Victory);
    auto* listener = Named("claimX2Button")->GetComponent<Ads::AdsListener>();
    ASSERT_NE(listener, nullptr);
    EXPECT_NE(listener->LoadingImage(), nullptr);
    // While no ad is loaded the control itself stays on the screen with its label hidden, so the
    // tap below reaches a visible button that must not start an ad or pay.
    EXPECT_FALSE(Named("claimX2Button")->transform().Find("label")->gameObject().activeSelf());
    t.Tap(Button("claimX2Button"));
    EXPECT_EQ(ads.Count("show_rewarded"), 0);
    EXPECT_EQ(Stored("coinsSave"), "0");
    EXPECT_TRUE(Named("claimButton")->activeSelf()) << "the plain claim is still offered";
}

// Another rewarded offer on screen (a booster's, say) starts the ad: its
// reward is not a doubled claim, and the other way round.
TEST_F(ClaimCoinsTest, TheRewardReachesOnlyTheListenerThatStartedTheAd) {
    int boosterRewards = 0;
    // The scene builder calls this at the end of each build, so it has to be set before Start. It
    // adds a second rewarded offer with its own listener, and the counter shows which listener got
    // the reward.
    extra = [&boosterRewards](engine::World& w, engine::Transform& canvas) {
        auto& holder =
            SceneKit::Node(w, "boosterOffer", canvas, Place::At({0.5f, 0}, {0, 200}, {300, 150}));
        auto& button =
            testing_support::MakeButton(w, "boosterAdButton", holder.transform(), Place::Fill());
        auto& listener = holder.AddComponent<Ads::AdsListener>();
        listener.rvButton = &button;
        listener.placementType = PlacementType::Meteor;
        listener.receiveRewardEvent.AddListener([&boosterRewards] { ++boosterRewards; });
    };
    Start();
    Battle({5});
    End(GameState::Victory);
    ads.RaiseLoaded(AdFormat::Rewarded, "rewarded-unit");
    t.Step();

    t.Tap(Button("boosterAdButton"));
    ads.RaiseReward("rewarded-unit");
    EXPECT_EQ(boosterRewards, 1);
    EXPECT_EQ(Reported("Coins2x"), 0);
    EXPECT_EQ(Stored("coinsSave"), "0");
    EXPECT_TRUE(Named("claimX2Button")->activeSelf());

    // The same reward callback is now raised for an ad that the claim control started. The
    // booster's counter must stay at 1 while the claim pays 2 * 5 = 10.
    ads.RaiseLoaded(AdFormat::Rewarded, "rewarded-unit");
    t.Step();
    t.Tap(Button("claimX2Button"));
    ads.RaiseReward("rewarded-unit");
    EXPECT_EQ(boosterRewards, 1);
    EXPECT_EQ(Reported("Coins2x"), 1);
    EXPECT_EQ(Stored("coinsSave"), "10");
}

// ------------------------------------------------------------ the flight itself

TEST_F(ClaimCoinsTest, TwentyFiveSoftCoinsFlyAsNineOfTwoAndOneOfSevenAndAStoreFlightDoesNotReload) {
    Start();
    auto& from = static_cast<engine::RectTransform&>(Named("MainCanvas")->transform());
    // The wallet is credited separately from the flight: SpawnCoins moves the display, and the
    // store would stay at its old balance without this call. The false in CoinsInfo sends the
    // coins to the soft wallet.
    CoinsManager::Instance(t.world)->SafeAddCurrency(25);
    Claimer().SpawnCoins(CoinsInfo(25, &from, false));
    EXPECT_EQ(Claimer().CoinsCount(), 10);
    EXPECT_EQ(Coins(), 1);
    Land();
    // 25 / 10 gives 2 per coin; nine carry 18 and the last takes the remaining 7, so no part of
    // the amount is lost to the division.
    EXPECT_EQ(Sorted(softLandings), (U{2, 2, 2, 2, 2, 2, 2, 2, 2, 7}));
    EXPECT_EQ(Claimer().CoinsCount(), 0);
    EXPECT_EQ(allClaimedAfter, std::vector<int>{10})
        << "the event comes outside a result screen too";
    EXPECT_EQ(builds, 1) << "the level manager ignores it in GameField";
    EXPECT_EQ(Stored("coinsSave"), "25");
}

TEST_F(ClaimCoinsTest, SmallAmountsFlyAsCoinsOfOneAndNothingFliesForZero) {
    Start();
    auto& from = static_cast<engine::RectTransform&>(Named("MainCanvas")->transform());
    Claimer().SpawnCoins(CoinsInfo(0, &from, true));
    EXPECT_EQ(Claimer().CoinsCount(), 0);
    EXPECT_EQ(Coins(), 0);
    Claimer().SpawnCoins(CoinsInfo(3, &from, true));
    // The limit is changed between two batches: the first has already become three coins of 1,
    // while the second must put all 9 into a single coin. The claimer's count adds up over both, 3
    // + 1 = 4.
    Claimer().coinsSpawnAmountMax = 1;
    Claimer().SpawnCoins(CoinsInfo(9, &from, true));
    EXPECT_EQ(Claimer().CoinsCount(), 4);
    Land();
    EXPECT_EQ(Sorted(hardLandings), (U{1, 1, 1, 9}));
    // A single entry also shows that the zero amount raised no event of its own, and that the
    // smaller batch did not raise one before the other had landed.
    EXPECT_EQ(allClaimedAfter, std::vector<int>{4})
        << "one event when the last of both batches lands";
}

TEST_F(ClaimCoinsTest, CoinsBurstToTheirScatterPointThenFlyToTheWalletIconAtDoubleSpeed) {
    Start();
    auto& from = static_cast<engine::RectTransform&>(Named("MainCanvas")->transform());
    Claimer().SpawnCoins(CoinsInfo(1, &from, false));
    engine::Ref<UICoin> coin = t.world.FindObjectOfType<UICoin>();
    ASSERT_NE(coin, nullptr);
    // A launched coin has two waypoints: a scatter point within the set radius of the start, then
    // the wallet icon. It starts at the plain speed and doubles it once the first waypoint is
    // reached.
    ASSERT_EQ(coin->Destinations().size(), 2u);
    glm::vec3 start = from.position();
    EXPECT_LE(glm::length(coin->Destinations()[0] - start), content.scatterRadius + 0.01f);
    glm::vec3 icon = static_cast<engine::RectTransform&>(
                         *Named("coinsWalletIcon")->GetComponent<engine::Transform>())
                         .position();
    EXPECT_EQ(coin->Destinations()[1], icon);
    EXPECT_EQ(coin->transform().position(), start);
    EXPECT_TRUE(coin->transform().IsChildOf(Claimer().transform()));
    EXPECT_EQ(coin->CarryAmount(), 1u);
    EXPECT_FLOAT_EQ(coin->speed, content.coinSpeed);
    t.Step();
    float moved = glm::length(coin->transform().position() - start);
    // The first step covers speed times frame time but stops at the scatter point if that is
    // nearer, hence the smaller of the two distances.
    EXPECT_NEAR(moved,
                std::min(content.coinSpeed * testing_support::TestWorld::kStep,
                         glm::length(coin->Destinations()[0] - start)),
                0.01f);
    t.Step(2);  // past the scatter point (at most 60 away), not at the icon yet
    ASSERT_NE(coin, nullptr);
    EXPECT_FLOAT_EQ(coin->speed, 2 * content.coinSpeed);
}

TEST_F(ClaimCoinsTest, ACoinWithoutWaypointsLandsOnItsFirstFrame) {
    Start();
    auto& object = t.world.CreateUIObject("looseCoin", &Claimer().transform());
    auto& coin = object.AddComponent<UICoin>();
    // The wallet kind and the value are set before Release lets the object wake. With no waypoints
    // there is nothing to fly to, so the first frame credits 6 to the hard wallet.
    coin.isHardValue = true;
    coin.SetupValue(6);
    t.world.Release(object);
    t.Step();
    EXPECT_EQ(hardLandings, U{6});
    // The general landing event still comes for a loose coin; the last-landing event does not, as
    // it depends on the claimer's count of launched coins.
    EXPECT_EQ(landings, 1);
    EXPECT_TRUE(allClaimedAfter.empty()) << "it was never counted as launched";
}

// ------------------------------------------------------------ the plain claim control

class ClaimButtonTest : public ClaimCoinsTest {
protected:
    // Runs before the test body, so the extra control is in place when Start builds the scene, and
    // again in every reload. Tests here may still change other world options first.
    void SetUp() override {
        extra = [](engine::World& w, engine::Transform& canvas) {
            // On the defeat screen, so it shows with it.
            engine::Transform* defeat = canvas.Find("defeatScreen");
            auto& button = testing_support::MakeButton(w, "plainClaim", *defeat,
                                                       Place::At({0.5f, 0}, {0, 300}, {300, 120}));
            button.gameObject().AddComponent<ClaimButton>();
        };
    }
};

TEST_F(ClaimButtonTest, APlainClaimAfterABattleWithoutKillsFliesFourSoftCoinsOfOne) {
    Start();
    // No kills leave the count at 0, and the defeat raises it to 4. This control pays the soft
    // count and no hard reward, so four landings in all complete the claim.
    Battle();
    End(GameState::Defeat);
    t.Tap(Button("plainClaim"));
    EXPECT_EQ(Stored("coinsSave"), "4");
    EXPECT_EQ(Stored("hardCurrencySave"), "0") << "soft coins only";
    EXPECT_FALSE(Button("plainClaim").interactable);
    EXPECT_EQ(Claimer().CoinsCount(), 4);
    Land();
    EXPECT_EQ(Sorted(softLandings), Repeat(1, 4));
    EXPECT_EQ(allClaimedAfter, std::vector<int>{4});
    EXPECT_EQ(builds, 2);
    EXPECT_EQ(Game().State(), GameState::GameField);
}

TEST_F(ClaimButtonTest, WithNothingToPayThePlainClaimReloadsDirectly) {
    // Without a counter the amount is 0. No coin flies, so no last-landing event can start the
    // reload and the control has to start it itself.
    withCounter = false;
    Start();
    Battle();
    End(GameState::Defeat);
    t.Tap(Button("plainClaim"));
    EXPECT_EQ(Claimer().CoinsCount(), 0);
    EXPECT_EQ(Coins(), 0);
    EXPECT_EQ(Stored("coinsSave"), "0");
    EXPECT_FALSE(Button("plainClaim").interactable);
    t.Run(0.6);
    EXPECT_TRUE(allClaimedAfter.empty());
    EXPECT_EQ(builds, 2) << "reloaded without a landing";
    EXPECT_EQ(Game().State(), GameState::GameField);
}

TEST_F(ClaimButtonTest, ANothingToPayClaimDuringABattleDoesNotReload) {
    withCounter = false;
    Start();
    Battle();
    Screen(false).SetActive(true);  // shown out of turn
    t.Step();
    t.Tap(Button("plainClaim"));
    // The same claim after a defeat reloads within 0.6, so a run of 2 leaves ample time for a
    // wrong reload to show up.
    t.Run(2);
    EXPECT_EQ(builds, 1);
    EXPECT_EQ(Game().State(), GameState::Game);
}

// ------------------------------------------------------------ the level manager

TEST_F(ClaimCoinsTest, TheLevelManagerReloadsOnTheLastLandingOnlyWhileEnabledAndAfterABattle) {
    Start();
    // The event is raised by hand, without any coins, to test the level manager's own conditions
    // alone. Each run afterwards leaves time for a reload that must not come.
    ClaimCoins::OnAllCoinsClaimed(t.world).Invoke();
    t.Run(2);
    EXPECT_EQ(builds, 1) << "GameField: ignored";

    Battle();
    ClaimCoins::OnAllCoinsClaimed(t.world).Invoke();
    t.Run(2);
    EXPECT_EQ(builds, 1) << "Game: ignored";

    Game().ChangeState(GameState::Defeat);
    auto& manager = LevelManager::Instance(t.world)->gameObject();
    // Deactivating the object stops its listening, and activating it again restores it. The events
    // raised in between are not kept for later: the build count rises by just one at the end.
    manager.SetActive(false);
    ClaimCoins::OnAllCoinsClaimed(t.world).Invoke();
    t.Run(2);
    EXPECT_EQ(builds, 1) << "disabled: not listening";

    manager.SetActive(true);
    ClaimCoins::OnAllCoinsClaimed(t.world).Invoke();
    t.Run(2);
    EXPECT_EQ(builds, 2);
    EXPECT_EQ(Game().State(), GameState::GameField);
}

// ------------------------------------------------------------ the interstitial after a defeat

struct InterstitialCase {
    // Counted from zero, as stored, so 3 is the fourth level.
    int level;
    GameState result;
    bool shown;
};

// The parameter interface is added on its own because the base fixture already derives from the
// framework's Test class; the combined parameter fixture would bring in that class a second time.
class DefeatInterstitialTest : public ClaimCoinsTest,
                               public ::testing::WithParamInterface<InterstitialCase> {};

TEST_P(DefeatInterstitialTest, ADefeatAsksForAnInterstitialFromTheFourthLevelOn) {
    const auto& c = GetParam();
    Start(c.level);
    // An ad is ready in all cases, so a missing one can be put down to the level or the result and
    // not to the ad service.
    ads.interstitialReady = true;
    Battle();
    End(c.result);
    // The defeat screen is seen first; the ad follows a moment later.
    EXPECT_EQ(ads.Count("show_interstitial"), 0);
    // The two runs bracket the delay: no ad by 1, and the ad shown by 2.5 in total.
    t.Run(1);
    EXPECT_EQ(ads.Count("show_interstitial"), 0);
    t.Run(1.5);
    EXPECT_EQ(ads.Count("show_interstitial"), c.shown ? 1 : 0);
    if (c.shown) {
        EXPECT_EQ(Reported("inter_start"), 1);
        bool lose = false;
        for (const auto& entry : t.record.ForService("design"))
            if (entry.op == "ad_event")
                for (const auto& param : entry.params) lose |= param.text == "Lose";
        EXPECT_TRUE(lose) << "placement Lose";
    }
}

TEST_F(ClaimCoinsTest, AClaimBeforeTheDefeatAdIsDueLeavesNoAdOverTheNextScreen) {
    // Level 5 is past the threshold, so this defeat would bring an ad. Leaving the defeat state
    // first must cancel it, and the run of 3 goes beyond the moment it was due.
    Start(5);
    ads.interstitialReady = true;
    Battle();
    End(GameState::Defeat);
    Game().ChangeState(GameState::GameField);
    t.Run(3);
    EXPECT_EQ(ads.Count("show_interstitial"), 0);
}

// Levels 2 and 3 pin both sides of the threshold. The victory at level 5 shows that a high level
// is not enough without a defeat.
INSTANTIATE_TEST_SUITE_P(Levels, DefeatInterstitialTest,
                         ::testing::Values(InterstitialCase{0, GameState::Defeat, false},
                                           InterstitialCase{2, GameState::Defeat, false},
                                           InterstitialCase{3, GameState::Defeat, true},
                                           InterstitialCase{7, GameState::Defeat, true},
                                           InterstitialCase{5, GameState::Victory, false}));

// ------------------------------------------------------------ content

TEST(ClaimContentTest, TheShippedRewardsGiveFiftyAndTenAndAFlightOfTen) {
    // The fixture sets its own speed, scatter radius and coin limit, so the flight tests would not
    // notice a change in the shipped file; this test reads that file itself.
    ClaimContent content = LoadClaimContent(testing_support::ShippedContent());
    EXPECT_EQ(content.hardPerWin, 50u);
    EXPECT_EQ(content.hardPerLose, 10u);
    EXPECT_EQ(content.coinsSpawnAmountMax, 10u);
    EXPECT_GT(content.coinSpeed, 0.f);
}

TEST(ClaimContentTest, ABadRewardsFileStopsStartUpNamingFileAndField) {
    testing_support::TempDir temp;
    const std::filesystem::path& dir = temp.Path();
    const std::string good =
        R"({"hardCurrency": {"win": 50, "lose": 10, "winLabel": "+50", "loseLabel": "+10"},
        "flight": {"coinsSpawnAmountMax": MAX, "scatterRadius": 100, "coinSpeed": 900, "coinSize": 64}})";
    auto write = [&](const std::string& max) {
        std::string text = good;
        // The search is case-sensitive, so it finds the placeholder value and passes over the
        // "Max" within the field name.
        text.replace(text.find("MAX"), 3, max);
        // The stream is a temporary that closes at the end of the statement, so the text is on
        // disk before the loader reads it. Opening it again replaces the earlier content.
        std::ofstream(dir / "rewards.json") << text;
    };
    write("0");
    try {
        LoadClaimContent(dir);
        ADD_FAILURE() << "accepted a batch of no coins";
    } catch (const ContentError& error) {
        std::string message = error.what();
        EXPECT_NE(message.find("rewards.json"), std::string::npos) << message;
        EXPECT_NE(message.find("coinsSpawnAmountMax"), std::string::npos) << message;
    }
    // Only the one number differs from the rejected file, which shows that the 0 caused the
    // refusal and not some other part of the text.
    write("4");
    EXPECT_EQ(LoadClaimContent(dir).coinsSpawnAmountMax, 4u);
}

}  // namespace
