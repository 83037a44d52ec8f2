/*
 * Follows a structure's upgrade control from the stored state through unlock and level purchases
 * to the wallet, the evolution bar and the announced events. Build wires a fence handler to its
 * neighbours, Begin starts the scene, and Tap or Upgrade makes a purchase whose effects can be
 * read straight afterwards. The last two tests add the controller that switches structures on,
 * which depends on the unlock being announced before the level.
 */
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "MetaWorld.h"
#include "game/battle/StructureController.h"

namespace {

using namespace meta_testing;

// One fence handler with the wallet, the bar and the orb flight it calls.
class StructureUpgradeTest : public ::testing::Test {
protected:
    StructureUpgradeTest() {
        // Both events write into one list, so a test checks their relative order as well as their
        // content. The tags 1 and 2 keep the two subscriptions of this fixture apart.
        StructureUpgradeHandler::OnStructureUnlocked(mw.world).Add(
            engine::HandlerKey::Tagged(this, 1), [this](StructureUpgrade kind) {
                events.push_back("unlocked " + std::string(ToString(kind)));
            });
        StructureUpgradeHandler::OnStructureUpgraded(mw.world).Add(
            engine::HandlerKey::Tagged(this, 2), [this](int level, StructureUpgrade kind) {
                events.push_back("level " + std::to_string(level) + " " +
                                 std::string(ToString(kind)));
            });
    }

    // Leaves the scene unreleased, so a test can still add objects before Begin. The wallet and
    // bar pointers are null until this has run.
    StructureUpgradeHandler& Build(const char* coins, bool unlockedByDefault = false) {
        wallet = &mw.AddCoins(coins);
        mw.AddEpochs();
        bar = &mw.AddBar();
        mw.AddClaimExp(*bar, 2);
        auto& panel = mw.Ui("Fence_panel");
        auto& handler = panel.AddComponent<StructureUpgradeHandler>();
        auto costs = std::make_shared<CostSO>();
        costs->UnlockCost = 50;
        // The current level is the index of the next price: level 0 pays 100, level 2 pays 300,
        // and level 3 has no price left.
        costs->Costs = {100, 200, 300};
        handler.structureType = StructureUpgrade::Fence;
        handler.upgradeCostSO = costs;
        handler.upgradeButton = &mw.MakeButton("Fence_upgradeButton");
        handler.costTextMesh = &mw.MakeText("Fence_cost");
        handler.levelTextMesh = &mw.MakeText("Fence_level");
        handler.lockObject = &mw.Ui("Fence_lock");
        handler.maxLevelGO = &mw.Ui("Fence_max");
        handler.isUnlockedByDefault = unlockedByDefault;
        return handler;
    }

    MetaWorld mw;
    CoinsManager* wallet = nullptr;
    EvolutionBar* bar = nullptr;
    std::vector<std::string> events;
};

TEST_F(StructureUpgradeTest, ANewPlayerBuysTheUnlockWithoutAnEvolutionPoint) {
    auto& handler = Build("60");
    mw.Begin();
    EXPECT_EQ(events, std::vector<std::string>{"level 0 Fence"});  // locked: no unlock replay
    EXPECT_TRUE(handler.lockObject->activeSelf());
    // While the fence is locked the label shows the unlock price, not the price of the first
    // level.
    EXPECT_EQ(handler.costTextMesh->text, "50");
    // The label counts from one, so stored level 0 reads as 1.
    EXPECT_EQ(handler.levelTextMesh->text, "Lvl. 1");
    EXPECT_EQ(mw.Stored("IsStructureUnlockedFence"), "false");
    EXPECT_TRUE(handler.upgradeButton->interactable);

    events.clear();
    mw.Tap(*handler.upgradeButton);
    EXPECT_EQ(events, (std::vector<std::string>{"unlocked Fence", "level 0 Fence"}));
    EXPECT_FALSE(handler.lockObject->activeSelf());
    EXPECT_EQ(handler.levelTextMesh->text, "Lvl. 1");
    EXPECT_EQ(handler.costTextMesh->text, "100");
    // 60 coins less the unlock price of 50.
    EXPECT_EQ(wallet->Currency(), 10u);
    EXPECT_FALSE(handler.upgradeButton->interactable);  // 10 coins, price 100
    EXPECT_EQ(mw.Stored("IsStructureUnlockedFence"), "true");
    EXPECT_EQ(mw.Stored("CurrencyIncomeLevelsFence"), "0");
    // Unlocking is not a level up: it adds no point and starts no orb flight, yet it is reported
    // and felt like any other purchase.
    EXPECT_EQ(bar->EvolutionPoints(), 0);
    EXPECT_EQ(mw.Orbs(), 0);
    EXPECT_EQ(mw.Reported("Fence"), 1);
    EXPECT_EQ(mw.haptics.Played().size(), 1u);
}

TEST_F(StructureUpgradeTest, ALevelUpChargesTheLevelsPriceAndAddsAPoint) {
    mw.prefs.SetString("IsStructureUnlockedFence", "true");
    mw.prefs.SetString("CurrencyIncomeLevelsFence", "2");
    auto& handler = Build("350");
    mw.Begin();
    // Stored level 2 selects the third price, so 350 less 300 leaves 50 below.
    EXPECT_EQ(handler.costTextMesh->text, "300");
    EXPECT_EQ(handler.levelTextMesh->text, "Lvl. 3");
    events.clear();
    handler.Upgrade();
    EXPECT_EQ(events, std::vector<std::string>{"level 3 Fence"});
    EXPECT_EQ(wallet->Currency(), 50u);
    EXPECT_EQ(mw.Stored("CurrencyIncomeLevelsFence"), "3");
    EXPECT_EQ(mw.Stored("evolutionPoints"), "1");
    EXPECT_EQ(handler.levelTextMesh->text, "Lvl. 4");
    // The flight holds two orbs, but only the first has appeared, since no frame has run since the
    // purchase.
    EXPECT_EQ(mw.Orbs(), 1);  // the flight has started from the button
    EXPECT_EQ(mw.Reported("Fence"), 1);
}

// With three prices level 3 is the top: nothing is left to sell, so the
// control is not offered and a press changes nothing.
TEST_F(StructureUpgradeTest, AtTheTopLevelTheButtonIsNotOfferedAndDoesNothing) {
    mw.prefs.SetString("IsStructureUnlockedFence", "true");
    mw.prefs.SetString("CurrencyIncomeLevelsFence", "2");
    auto& handler = Build("1000");
    mw.Begin();
    EXPECT_FALSE(handler.maxLevelGO->activeSelf());
    // Buys the last level for 300, which leaves 700 coins and no further price.
    handler.Upgrade();
    EXPECT_TRUE(handler.maxLevelGO->activeSelf());
    EXPECT_EQ(handler.costTextMesh->text, "0");
    EXPECT_EQ(handler.GetCost(), 0u);
    EXPECT_FALSE(handler.upgradeButton->interactable);
    // A new balance makes the control check itself again. The price now reads 0, which any balance
    // could cover, so the top level has to keep the button off by itself.
    wallet->AddCurrency(5);
    EXPECT_FALSE(handler.upgradeButton->interactable);
    events.clear();
    handler.Upgrade();
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(mw.Stored("CurrencyIncomeLevelsFence"), "3");
    EXPECT_EQ(mw.Stored("evolutionPoints"), "1");
    // 700 plus the 5 added: the second Upgrade charged nothing.
    EXPECT_EQ(wallet->Currency(), 705u);
}

TEST_F(StructureUpgradeTest, TheButtonFollowsTheBalance) {
    auto& handler = Build("40");
    mw.Begin();
    EXPECT_FALSE(handler.upgradeButton->interactable);
    // Exactly the price is enough: 50 coins buy the unlock, 49 do not. No frame runs in between,
    // so the button follows the wallet's change directly.
    wallet->AddCurrency(10);
    EXPECT_TRUE(handler.upgradeButton->interactable);
    wallet->SpendCurrency(1);
    EXPECT_FALSE(handler.upgradeButton->interactable);
}

TEST_F(StructureUpgradeTest, ADefaultUnlockedKindIsStoredAsUnlockedAndReplaysItsUnlock) {
    Build("0", true);
    mw.Begin();
    // The default is written to the preferences in the first frame, without a purchase and with an
    // empty wallet.
    EXPECT_EQ(mw.Stored("IsStructureUnlockedFence"), "true");
    EXPECT_EQ(events, (std::vector<std::string>{"unlocked Fence", "level 0 Fence"}));
}

// A fence that subscribes when it is switched on, as the real one does.
class FenceProbe : public engine::Behaviour {
public:
    std::vector<int> levels;

protected:
    void OnEnable() override {
        // Remove below names the same object and method, so a probe that is switched off hears no
        // levels.
        StructureUpgradeHandler::OnStructureUpgraded(world()).Add(this, &FenceProbe::Level);
    }
    void OnDisable() override {
        StructureUpgradeHandler::OnStructureUpgraded(world()).Remove(this, &FenceProbe::Level);
    }

private:
    void Level(int level, StructureUpgrade kind) {
        // The event carries every structure's level, so other kinds have to be filtered out.
        if (kind == StructureUpgrade::Fence) levels.push_back(level);
    }
};

TEST_F(StructureUpgradeTest, AtSceneStartTheFenceIsSwitchedOnBeforeItReceivesItsLevel) {
    mw.prefs.SetString("IsStructureUnlockedFence", "true");
    mw.prefs.SetString("CurrencyIncomeLevelsFence", "2");
    auto& controller = mw.Add("StructureController").AddComponent<StructureController>();
    auto& fence = mw.Add("Fence").AddComponent<FenceProbe>();
    // Switched off before the release, so the probe is not yet subscribed when the scene starts.
    fence.gameObject().SetActive(false);
    auto& tower = mw.Add("Tower").AddComponent<FenceProbe>();
    tower.gameObject().SetActive(false);
    controller.fence = &fence;
    controller.towers = {&tower};
    Build("0");
    mw.Begin();
    EXPECT_TRUE(fence.gameObject().activeSelf());
    // The unlock switches the fence on and so subscribes it, just in time for the level that
    // follows. In the reverse order the level would be announced before it listens, and the list
    // would stay empty.
    EXPECT_EQ(fence.levels, std::vector<int>{2});
    // The only handler in this scene sells the fence, so nothing unlocks the tower.
    EXPECT_FALSE(tower.gameObject().activeSelf());
    EXPECT_EQ(events, (std::vector<std::string>{"unlocked Fence", "level 2 Fence"}));
}

TEST_F(StructureUpgradeTest, TheControllerSwitchesOnByKindAndRejectsOtherValues) {
    auto& controller = mw.Add("StructureController").AddComponent<StructureController>();
    auto& fence = mw.Add("Fence").AddComponent<FenceProbe>();
    auto& towerA = mw.Add("TowerA").AddComponent<FenceProbe>();
    auto& towerB = mw.Add("TowerB").AddComponent<FenceProbe>();
    for (auto* probe : {&fence, &towerA, &towerB}) probe->gameObject().SetActive(false);
    controller.fence = &fence;
    controller.towers = {&towerA, &towerB};
    mw.Begin();
    // Income has no object to switch on, so the call is accepted and changes nothing.
    controller.StructureUpgradeHandlerOnOnStructureUnlocked(StructureUpgrade::Income);
    EXPECT_FALSE(fence.gameObject().activeSelf());
    // One kind stands for the whole list of towers, and the fence has to stay as it was.
    controller.StructureUpgradeHandlerOnOnStructureUnlocked(StructureUpgrade::Turrets);
    EXPECT_TRUE(towerA.gameObject().activeSelf());
    EXPECT_TRUE(towerB.gameObject().activeSelf());
    EXPECT_FALSE(fence.gameObject().activeSelf());
    try {
        // The known kinds have the values 0 to 2, so 3 names none of them and must be refused, not
        // ignored.
        controller.StructureUpgradeHandlerOnOnStructureUnlocked(static_cast<StructureUpgrade>(3));
        FAIL() << "an unknown kind was accepted";
    } catch (const std::out_of_range& error) {
        EXPECT_NE(std::string(error.what()).find("obj"), std::string::npos);
    }
}

}  // namespace
