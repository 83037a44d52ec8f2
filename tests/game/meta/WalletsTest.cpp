/*
 * Tests the soft and hard currency wallets: the balance, the text shown, the change events and the
 * stored value, and when these may differ. SafeAddCurrency stores an amount ahead of its flight,
 * and AddCurrency then moves it into the balance. The soft wallet writes balance plus coins in
 * flight, so a plain credit is kept, while the hard one leaves its store alone on AddCurrency. The
 * developer credits are checked against the same rules, and a separate case covers ending a
 * battle.
 */
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "FlowWorld.h"
#include "MetaWorld.h"
#include "game/flow/MainMenuButtons.h"
#include "game/meta/ForGD.h"
#include "game/meta/UpgradeMenu.h"

namespace {

using namespace meta_testing;

class WalletsTest : public ::testing::Test {
protected:
    // Both handlers are added before a wallet exists, so the announcement made at start is the
    // first entry of soft and of hard.
    WalletsTest() {
        CoinsManager::MoneyChangedEvent(mw.world).Add(engine::HandlerKey::Tagged(this, 1),
                                                      [this](std::uint32_t balance) {
                                                          // The store is written after the event,
                                                          // so this sees the old text.
                                                          soft.push_back(balance);
                                                      });
        HardCurrencyManager::HardCurrencyChangeEvent(mw.world).Add(
            engine::HandlerKey::Tagged(this, 2),
            [this](std::uint32_t balance) { hard.push_back(balance); });
    }

    MetaWorld mw;
    std::vector<std::uint32_t> soft, hard;
};

TEST_F(WalletsTest, AFreshInstallShowsZeroInBothAndAnnouncesOnceAtStart) {
    auto& coins = mw.AddCoins();
    auto& gems = mw.AddHard();
    mw.Begin();
    EXPECT_EQ(coins.currencyText->text, "0");
    EXPECT_EQ(gems.currencyText->text, "0");
    EXPECT_EQ(soft, std::vector<std::uint32_t>{0});
    EXPECT_EQ(hard, std::vector<std::uint32_t>{0});
    EXPECT_EQ(mw.Stored("coinsSave"), "0");
    EXPECT_EQ(mw.Stored("hardCurrencySave"), "0");
}

TEST_F(WalletsTest, EverySoftChangeIsStoredAtOnce) {
    auto& coins = mw.AddCoins("100");
    mw.Begin();
    coins.AddCurrency(25);
    EXPECT_EQ(mw.Stored("coinsSave"), "125");
    coins.SpendCurrency(40);
    EXPECT_EQ(mw.Stored("coinsSave"), "85");
    EXPECT_EQ(coins.currencyText->text, "85");
    EXPECT_EQ(soft, (std::vector<std::uint32_t>{100, 125, 85}));
}

TEST_F(WalletsTest, SpendsPastTheBalanceEmptyIt) {
    auto& coins = mw.AddCoins("20");
    auto& gems = mw.AddHard("20");
    mw.Begin();
    // Taking 30 from 20 would wrap an unsigned balance to about 4.29 billion; both wallets stop at
    // 0 instead, in the balance and in the store.
    coins.SpendCurrency(30);
    gems.SpendCurrency(30);
    EXPECT_EQ(coins.Currency(), 0u);
    EXPECT_EQ(gems.Currency(), 0u);
    EXPECT_EQ(mw.Stored("coinsSave"), "0");
    EXPECT_EQ(mw.Stored("hardCurrencySave"), "0");
}

// Coins announced for a flight are stored with the balance, so a game
// stopped before they land keeps them; each landing moves them across.
TEST_F(WalletsTest, SoftCoinsInFlightAreStoredWithTheBalance) {
    auto& coins = mw.AddCoins("10");
    mw.Begin();
    coins.SafeAddCurrency(50);
    EXPECT_EQ(coins.Currency(), 10u);
    EXPECT_EQ(coins.currencyText->text, "10");
    EXPECT_EQ(soft.back(), 10u);
    EXPECT_EQ(mw.Stored("coinsSave"), "60");
    // InFlight falls by what lands, so the sum stays the same: 10 + 50 before, 30 + 30 after. The
    // spend that follows lowers the balance alone, 25 + 30 = 55.
    coins.AddCurrency(20);  // a landing coin
    EXPECT_EQ(coins.Currency(), 30u);
    EXPECT_EQ(coins.InFlight(), 30u);
    EXPECT_EQ(mw.Stored("coinsSave"), "60");
    coins.SpendCurrency(5);
    EXPECT_EQ(mw.Stored("coinsSave"), "55");
    coins.AddCurrency(30);
    EXPECT_EQ(coins.InFlight(), 0u);
    EXPECT_EQ(mw.Stored("coinsSave"), "55");
    EXPECT_EQ(coins.currencyText->text, "55");
}

TEST_F(WalletsTest, ARestartBeforeTheSoftCoinsLandStartsWithThem) {
    auto& coins = mw.AddCoins("10");
    mw.Begin();
    coins.SafeAddCurrency(50);
    coins.AddCurrency(1);
    // The game stops with 49 coins still flying; the next start reads the store.
    mw.world.Destroy(coins.gameObject());
    mw.Step();
    // The new wallet is given no amount, so it starts from what the old one left: 11 in the
    // balance plus 49 in flight.
    auto& restarted = mw.AddCoins();
    mw.Begin();
    EXPECT_EQ(restarted.Currency(), 60u);
    EXPECT_EQ(restarted.currencyText->text, "60");
}

TEST_F(WalletsTest, HardSafeAddStoresAheadAndTheLandingOnlyMovesTheBalance) {
    auto& gems = mw.AddHard("10");
    mw.Begin();
    gems.SafeAddCurrency(50);
    EXPECT_EQ(gems.currencyText->text, "10");
    EXPECT_EQ(hard.back(), 10u);
    EXPECT_EQ(mw.Stored("hardCurrencySave"), "60");
    // The landing must not store again, or the 50 would count twice and the store read 110. The
    // later spend lowers balance and store together, to 45.
    gems.AddCurrency(50);
    EXPECT_EQ(gems.currencyText->text, "60");
    EXPECT_EQ(mw.Stored("hardCurrencySave"), "60");
    gems.SpendCurrency(15);
    EXPECT_EQ(gems.Currency(), 45u);
    EXPECT_EQ(mw.Stored("hardCurrencySave"), "45");
}

TEST_F(WalletsTest, AHardSpendBeyondWhatIsStoredLeavesTheStoreAtZero) {
    auto& gems = mw.AddHard("20");
    mw.Begin();
    gems.AddCurrency(1000);  // a test credit, not stored
    // The balance is 1020 but the store still 20, so taking 100 leaves 920 in one and stops the
    // other at 0.
    gems.SpendCurrency(100);
    EXPECT_EQ(gems.Currency(), 920u);
    EXPECT_EQ(mw.Stored("hardCurrencySave"), "0");
}

TEST_F(WalletsTest, SoftSafeAddWithoutAFlightStillAnnouncesAndRefreshesTheBadge) {
    auto& coins = mw.AddCoins("100");
    auto& menu = mw.Ui("upgradeMenu").AddComponent<UpgradeMenu>();
    auto& control =
        mw.world.CreateUIObject("buy", &menu.transform()).AddComponent<engine::Button>();
    auto& badge = mw.Ui("badge");
    auto& tab = mw.Ui("tab").AddComponent<MainMenuButtons>();
    tab.notificationObject = &badge;
    menu.upgradeMenuButton = &tab;
    coins.upgradeMenu = &menu;
    mw.Begin();
    control.interactable = false;
    coins.SafeAddCurrency(50);
    EXPECT_EQ(soft.size(), 2u);
    EXPECT_FALSE(badge.activeSelf());
    control.interactable = true;
    // An amount of 0 changes no number but still makes the badge follow the menu's controls, one
    // of which is now interactable.
    coins.SafeAddCurrency(0);
    EXPECT_TRUE(badge.activeSelf());
}

TEST_F(WalletsTest, KeyAAddsAThousandSoftCoinsEachPressInDeveloperModeOnly) {
    auto& coins = mw.AddCoins();
    mw.Begin();
    mw.world.QueueKeyDown(engine::Key::A);
    mw.Step();
    EXPECT_EQ(coins.Currency(), 0u);
    mw.SetDeveloperMode(true);
    for (int i = 0; i < 3; ++i) {
        mw.world.QueueKeyDown(engine::Key::A);
        mw.Step();
    }
    // A step with no key queued adds nothing, so the total is one credit per press, 3000, and not
    // one per frame.
    mw.Step();
    EXPECT_EQ(coins.Currency(), 3000u);
    EXPECT_EQ(mw.Stored("coinsSave"), "3000");
    EXPECT_EQ(coins.currencyText->text, "3000");
}

TEST_F(WalletsTest, DevelopmentCreditsStoreSoftCoinsButNotHardCurrency) {
    auto& coins = mw.AddCoins("5");
    auto& gems = mw.AddHard("7");
    auto& tools = mw.Add("ForGD").AddComponent<ForGD>();
    mw.Begin();
    coins.SafeAddCurrency(40);  // a flight under way keeps its share of the store
    // The credit must not pass for a landing, which would bring InFlight to 0 and store 1005. Kept
    // apart, the store is 5 + 1000 + 40 = 1045.
    tools.AddSC();
    tools.AddHC();
    EXPECT_EQ(coins.Currency(), 1005u);
    EXPECT_EQ(coins.InFlight(), 40u);
    EXPECT_EQ(mw.Stored("coinsSave"), "1045");
    EXPECT_EQ(gems.Currency(), 1007u);
    EXPECT_EQ(gems.currencyText->text, "1007");
    EXPECT_EQ(mw.Stored("hardCurrencySave"), "7");
}

TEST(ForGDTest, LoseAndWinEndOnlyARunningBattle) {
    flow_testing::FlowWorld fw;
    fw.extra = [](engine::World& w) { w.CreateObject("ForGD").AddComponent<ForGD>(); };
    fw.Start();
    using Managers::GameState;
    auto& tools = *fw.world.FindObjectOfType<ForGD>();
    auto& game = fw.game();
    ASSERT_EQ(game.State(), GameState::GameField);
    // Neither call has an effect in GameField. Further down WinGame leaves Defeat as it is, so a
    // finished battle keeps its result until the state is set to Game again.
    tools.LoseGame();
    tools.WinGame();
    EXPECT_EQ(game.State(), GameState::GameField);
    game.ChangeState(GameState::Game);
    tools.LoseGame();
    EXPECT_EQ(game.State(), GameState::Defeat);
    tools.WinGame();
    EXPECT_EQ(game.State(), GameState::Defeat);
    game.ChangeState(GameState::Game);
    tools.WinGame();
    EXPECT_EQ(game.State(), GameState::Victory);
}

}  // namespace
