/*
 * Tests that autoplay buys the dearest unit that is affordable and reachable, and only in a
 * running battle. The fixture builds a small world with three buy buttons; each test sets a
 * balance, lets autoplay act for one frame and reads the purchase from what was spent. Distinct
 * prices make the amount identify the button.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Autoplay.h"
#include "GameTestWorld.h"
#include "game/battle/CurrencyManager.h"
#include "game/battle/UnitButton.h"
#include "game/flow/GameManager.h"

namespace {

using Talgrove::Core::UnitButton;
using Talgrove::Managers::CurrencyManager;
using Talgrove::Managers::GameManager;
using Talgrove::Managers::GameState;

// Three buy buttons priced 10, 30 and 20 side by side over a battle
// currency; what a tap bought shows as what left the balance.
class AutoplayTest : public ::testing::Test {
protected:
    AutoplayTest() {
        auto& managers = t.world.CreateObject("GameManager");
        game = &managers.AddComponent<GameManager>();
        currency = &managers.AddComponent<CurrencyManager>();
        canvas = &t.world.CreateUIObject("canvas");
        canvas->AddComponent<engine::Canvas>();
        const std::uint32_t prices[] = {10, 30, 20};
        for (int i = 0; i < 3; ++i) {
            // The buttons stand at x 200, 500 and 800; the covering test relies on the middle one,
            // priced 30, being at 500.
            auto& object = t.Ui(*canvas, "unit" + std::to_string(i + 1) + "Button",
                                {200.f + 300.f * static_cast<float>(i), 300});
            auto& button = object.AddComponent<UnitButton>();
            button.button = &object.AddComponent<engine::Button>();
            button.cost = prices[i];
            buttons.push_back(&button);
        }
        t.world.Release(managers);
        t.world.Release(*canvas);
        t.Step();
        game->ChangeState(GameState::Game);
        autoplay.enabled = true;
    }

    // The price of what one frame with autoplay bought; 0 for nothing.
    std::uint32_t Bought(std::uint32_t balance) {
        // Empties the balance first, so leftovers from an earlier call do not add to the new
        // amount.
        currency->SpendCurrency(currency->Currency());
        currency->AddCurrency(balance);
        // Autoplay acts before the step, and the step then carries out its tap.
        autoplay.BeforeFrame(t.world);
        t.Step();
        return balance - currency->Currency();
    }

    testing_support::GameTestWorld t;
    GameManager* game = nullptr;
    CurrencyManager* currency = nullptr;
    engine::GameObject* canvas = nullptr;
    std::vector<UnitButton*> buttons;
    talgrove_app::Autoplay autoplay;
};

TEST_F(AutoplayTest, BuysTheMostExpensiveUnitItCanAfford) {
    EXPECT_EQ(Bought(100), 30u);
    EXPECT_EQ(Bought(25), 20u);
    EXPECT_EQ(Bought(12), 10u);
    EXPECT_EQ(Bought(9), 0u);
}

TEST_F(AutoplayTest, ACoveredButtonLeavesTheChoiceToTheReachableOnes) {
    // Lies over the button priced 30, so 20 is the best choice left although 100 would pay for
    // either.
    auto& cover = t.Ui(*canvas, "popup", {500, 300});
    t.world.Release(cover);
    t.Step();
    EXPECT_EQ(Bought(100), 20u);
}

TEST_F(AutoplayTest, NothingOutsideABattleOrWhenSwitchedOff) {
    game->ChangeState(GameState::Victory);
    EXPECT_EQ(Bought(100), 0u);
    game->ChangeState(GameState::Game);
    autoplay.enabled = false;
    EXPECT_EQ(Bought(100), 0u);
    // Covers both cases above: no tap was made at all, not merely none that bought something.
    EXPECT_EQ(autoplay.taps(), 0);
}

}  // namespace
