/*
 * Drives the battle currency through a small world: income that builds up over frame time, the
 * balance it feeds, and the fill, text and change event that show it. The fixture builds the
 * manager in the GameField state, announces income level 1 and then enters the battle, so each
 * test begins at balance 0 with an empty fill timer. Frames mostly last 0.125 s, which floats hold
 * exactly, so fills are compared without a tolerance. Announcements made during set-up are moved
 * to a list of their own, leaving the other list to the test's own changes.
 */
#include <limits>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "BattleWorld.h"
#include "engine/UI.h"

namespace {

using namespace battle_testing;
using Talgrove::FloatListValuesSO;
using Talgrove::StructureUpgrade;
using Talgrove::StructureUpgradeHandler;
using Talgrove::Managers::CurrencyManager;

// The battle currency with its fill and text, income 2 a second at level 1.
class CurrencyTest : public ::testing::Test {
protected:
    CurrencyTest() {
        game = &bw.MakeGameManager(GameState::GameField);
        auto& object = bw.world.CreateUIObject("currency");
        manager = &object.AddComponent<CurrencyManager>();
        fill = &bw.world.CreateUIObject("fill", &object.transform()).AddComponent<engine::Image>();
        text = &bw.world.CreateUIObject("text", &object.transform()).AddComponent<engine::Text>();
        auto table = std::make_shared<FloatListValuesSO>();
        table->DefaultValue = 0;
        // Level 0 reads DefaultValue and level n reads values[n - 1], so level 1 earns 2 a second
        // and level 2 earns 4.
        table->values = {2, 4};
        manager->currencyIncomeValuesSO = table;
        manager->fillImage = fill;
        manager->currencyText = text;
        // Added before the object is released, so that the opening announcement of 0 is recorded
        // as well.
        CurrencyManager::MoneyChangedEvent(bw.world).Add(
            engine::HandlerKey::Tagged(this, 1),
            [this](std::uint32_t balance) { events.push_back(balance); });
        bw.world.Release(object);
        StructureUpgradeHandler::OnStructureUpgraded(bw.world).Invoke(1, StructureUpgrade::Income);
        bw.Step(1, 0.125f);
        game->ChangeState(GameState::Game);
        startEvents = std::move(events);
        events.clear();
    }

    BattleWorld bw;
    GameManager* game = nullptr;
    CurrencyManager* manager = nullptr;
    engine::Image* fill = nullptr;
    engine::Text* text = nullptr;
    std::vector<std::uint32_t> events;
    std::vector<std::uint32_t> startEvents;
};

TEST_F(CurrencyTest, ItStartsAtZeroAnnouncedOnceAndTakesTheRateOfTheIncomeLevel) {
    EXPECT_EQ(startEvents, std::vector<std::uint32_t>{0});
    EXPECT_EQ(CurrencyManager::Instance(bw.world), manager);
    EXPECT_EQ(manager->Currency(), 0u);
    EXPECT_EQ(text->text, "0");
    EXPECT_EQ(manager->CurrencyInSec(), 2.f);
    StructureUpgradeHandler::OnStructureUpgraded(bw.world).Invoke(2, StructureUpgrade::Fence);
    EXPECT_EQ(manager->CurrencyInSec(), 2.f);
    StructureUpgradeHandler::OnStructureUpgraded(bw.world).Invoke(2, StructureUpgrade::Income);
    EXPECT_EQ(manager->CurrencyInSec(), 4.f);
}

TEST_F(CurrencyTest, EveryFourthEighthOfASecondEarnsOneAndTheFillCountsUpToIt) {
    std::vector<float> fills;
    std::vector<std::uint32_t> balances;
    for (int i = 0; i < 8; ++i) {
        bw.Step(1, 0.125f);
        fills.push_back(fill->fillAmount);
        balances.push_back(manager->Currency());
    }
    // At 2 a second one unit takes 0.5 s, which is four frames. The frame that earns it still
    // shows a full fill of 1, and the next one starts again at 0.25.
    EXPECT_EQ(fills, (std::vector<float>{0.25f, 0.5f, 0.75f, 1, 0.25f, 0.5f, 0.75f, 1}));
    EXPECT_EQ(balances, (std::vector<std::uint32_t>{0, 0, 0, 1, 1, 1, 1, 2}));
    EXPECT_EQ(events, (std::vector<std::uint32_t>{1, 2}));
    EXPECT_EQ(text->text, "2");
}

TEST_F(CurrencyTest, ALongFrameEarnsOneUnitOnly) {
    // 2 s at 2 a second would be worth 4 units, yet the frame pays out 1.
    bw.Step(1, 2.0f);
    EXPECT_EQ(manager->Currency(), 1u);
}

TEST_F(CurrencyTest, OutsideTheBattleNeitherTimerNorFillMove) {
    bw.Step(1, 0.125f);
    game->ChangeState(GameState::Victory);
    bw.Step(10, 0.125f);
    EXPECT_EQ(fill->fillAmount, 0.25f);
    EXPECT_EQ(manager->Currency(), 0u);
    game->ChangeState(GameState::Game);
    bw.Step(3, 0.125f);  // carries on from where it stopped
    EXPECT_EQ(manager->Currency(), 1u);
}

TEST_F(CurrencyTest, ARateOfZeroEarnsNothingAndLeavesTheFillEmpty) {
    StructureUpgradeHandler::OnStructureUpgraded(bw.world).Invoke(0, StructureUpgrade::Income);
    bw.Step(20, 0.125f);
    EXPECT_EQ(manager->Currency(), 0u);
    EXPECT_EQ(fill->fillAmount, 0.f);
}

TEST_F(CurrencyTest, SpendingTakesWhatThereIsAndAddingStopsAtTheTop) {
    manager->AddCurrency(20);
    EXPECT_TRUE(manager->IsEnoughCurrency(20));
    EXPECT_FALSE(manager->IsEnoughCurrency(21));
    manager->SpendCurrency(30);
    EXPECT_EQ(manager->Currency(), 0u);
    manager->AddCurrency(7);
    manager->SpendCurrency(5);
    constexpr auto top = std::numeric_limits<std::uint32_t>::max();
    manager->AddCurrency(top);
    manager->AddCurrency(5);  // no wrap round to a small balance
    // Taking 30 from 20 leaves 0, 7 - 5 leaves 2, and both large additions end at the top. The
    // last one is announced even though the balance did not change.
    EXPECT_EQ(events, (std::vector<std::uint32_t>{20, 0, 7, 2, top, top}));
    EXPECT_EQ(text->text, std::to_string(top));
}

}  // namespace
