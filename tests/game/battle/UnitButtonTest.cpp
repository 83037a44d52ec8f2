/*
 * Drives the battle screen's buy buttons through a simulated world and checks what the player
 * would see and pay. An unlock event switches a button on and gives it the current epoch's price
 * and icon, balance changes and frames decide whether it can be pressed, and a tap takes the
 * price, asks the base for a unit and starts the cooldown. The fixture builds that chain, so the
 * tests move its inputs: unlocks, money, time, taps and the base itself. The last two tests leave
 * the world out and query the price table directly, also with missing or repeated keys.
 */
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "DriverWorld.h"
#include "engine/Debug.h"
#include "game/battle/ButtonCooldown.h"
#include "game/battle/UnitButton.h"
#include "game/data/UnitSpawnCostSO.h"
#include "game/presentation/UIContainer.h"
#include "game/services/VibrationManager.h"

namespace {

using namespace driver_testing;
using Talgrove::UnitSpawnCostSO;
using Talgrove::Core::UnitButton;
using Talgrove::Managers::CurrencyManager;

// Order matters here: tests reach into the table by position, with Cave at index 0 and Greek at
// index 1, and one of them removes Greek's Unit3 by popping the last entry. The prices differ
// between the epochs for each type, so a lookup in the wrong epoch gives a visibly wrong number.
std::shared_ptr<UnitSpawnCostSO> Prices() {
    auto prices = std::make_shared<UnitSpawnCostSO>();
    auto add = [&](Epoch epoch, std::vector<Talgrove::UnitSpawnCost> costs) {
        Talgrove::UnitsSpawnCostEpoch entry;
        entry.epoch = epoch;
        entry.UnitCosts = std::move(costs);
        prices->UnitsSpawnCost.push_back(entry);
    };
    add(Epoch::Cave, {{UnitType::Unit1, 60}, {UnitType::Unit2, 30}, {UnitType::Unit3, 90}});
    add(Epoch::Greek, {{UnitType::Unit1, 70}, {UnitType::Unit2, 45}, {UnitType::Unit3, 100}});
    return prices;
}

// The battle screen's buy buttons over a base, a currency earning one unit
// a frame at 0.25 s frames once its income is switched on, icons for the
// Cave and Greek epochs, and the three buttons locked as the scene builds them.
class UnitButtonTest : public ::testing::Test {
protected:
    UnitButtonTest() {
        // The click test expects a haptic to be played, so the preference is switched on before
        // the managers are added.
        w.prefs.SetInt("vibration", 1);
        w.AddManagers();
        auto& vibration = w.world.CreateObject("VibrationManager");
        vibration.AddComponent<VibrationManager>();
        w.world.Release(vibration);
        auto& icons = w.world.CreateObject("UIContainer");
        auto& container = icons.AddComponent<Talgrove::UIContainer>();
        for (Epoch epoch : {Epoch::Cave, Epoch::Greek}) {
            auto catalogue = std::make_shared<Talgrove::EpochUISO>();
            catalogue->Epoch = epoch;
            for (UnitType type : {UnitType::Unit1, UnitType::Unit2, UnitType::Unit3})
                catalogue->EpochUnitUI.push_back({type,
                                                  "icon_" + std::string(Talgrove::ToString(epoch)) +
                                                      "_" + std::string(Talgrove::ToString(type)),
                                                  ""});
            container.epochUI.push_back(catalogue);
        }
        w.world.Release(icons);
        base = &w.AddBase({-10, 0, 0}, {-8, 0, 0}, {}, {-9, 0, 0},
                          w.Collection(DriverWorld::Still(), DriverWorld::Still()));

        auto& wallet = w.world.CreateObject("currency");
        currency = &wallet.AddComponent<CurrencyManager>();
        // With the single value 4, a frame of 0.25 s earns 4 * 0.25 = 1, which lets a test count
        // income in whole frames.
        currency->currencyIncomeValuesSO =
            std::make_shared<Talgrove::FloatListValuesSO>(Talgrove::FloatListValuesSO{0, {4}});
        w.world.Release(wallet);

        auto& canvas = w.world.CreateUIObject("canvas");
        canvas.AddComponent<engine::Canvas>();
        controller = &canvas.AddComponent<Talgrove::Units::UnitButtonsController>();
        controller->unitSpawnCostSO = Prices();
        engine::Ref<UnitButton>* slots[] = {&controller->unit1Button, &controller->unit2Button,
                                            &controller->unit3Button};
        for (int i = 0; i < 3; ++i) {
            auto& object = w.world.CreateUIObject("unit" + std::to_string(i + 1) + "Button",
                                                  &canvas.transform());
            auto& rect = static_cast<engine::RectTransform&>(object.transform());
            rect.setAnchors({0, 0}, {0, 0});
            // The buttons are 200 wide and their positions 300 apart, which leaves a gap of 100,
            // so a tap on one cannot land on its neighbour.
            rect.setAnchoredPosition({200.f + 300.f * static_cast<float>(i), 300});
            rect.setSizeDelta({200, 200});
            object.AddComponent<engine::Image>();
            auto& button = object.AddComponent<UnitButton>();
            // This relies on Unit1, Unit2 and Unit3 having the values 0, 1 and 2; the slot index,
            // the object name and the type all come from the same counter.
            button.unitType = static_cast<UnitType>(i);
            button.button = &object.AddComponent<engine::Button>();
            button.icon =
                &w.world.CreateUIObject("icon", &object.transform()).AddComponent<engine::Image>();
            // The icon lies over the button as its child. Like the shade and the glow below, it is
            // kept out of raycasts so that a tap reaches the button itself.
            button.icon->raycastTarget = false;
            button.costTextMesh =
                &w.world.CreateUIObject("cost", &object.transform()).AddComponent<engine::Text>();
            auto& shade = w.world.CreateUIObject("nonInteractable", &object.transform());
            shade.AddComponent<engine::Image>().raycastTarget = false;
            button.nonInteractable = &shade;
            auto& glow = w.world.CreateUIObject("readyGlow", &object.transform());
            glow.AddComponent<engine::Image>().raycastTarget = false;
            button.readyGlow = &glow;
            button.cooldown = &object.AddComponent<Talgrove::ButtonCooldown>();
            // The waits in the tests are chosen around this one second: 0.9 s is still inside the
            // cooldown, 1.1 s and 1.2 s are past it.
            button.cooldown->cooldownTime = 1;
            button.playerUnitSpawner = base;
            // The buttons are switched off before the canvas is released, so they begin locked and
            // stay inactive until an unlock event names their type.
            object.SetActive(false);
            *slots[i] = &button;
        }
        w.world.Release(canvas);
        w.Step();
        w.game->ChangeState(GameState::Game);
    }

    UnitButton& Button(int index) const {
        const engine::Ref<UnitButton>* slots[] = {
            &controller->unit1Button, &controller->unit2Button, &controller->unit3Button};
        // The first dereference yields the controller's reference, the second the button it points
        // to. The index must be 0 to 2, as nothing checks it.
        return **slots[index];
    }
    static bool Usable(const UnitButton& button) { return button.button->interactable; }
    static bool Shaded(const UnitButton& button) { return button.nonInteractable->activeSelf(); }
    void Unlock(UnitType type, bool unlocked = true) {
        // Raising the world's event directly stands in for a lock object, so the tests need none
        // in the scene.
        Talgrove::LockObject::OnUnitUnlock(w.world).Invoke(type, unlocked);
    }
    void Income() {
        // Calls the upgrade handler itself, with level 1. Before this call, time passing leaves
        // the balance alone, and a test's AddCurrency amounts are exact.
        currency->StructureUpgradeOnOnStructureUpgraded(1, Talgrove::StructureUpgrade::Income);
    }

    DriverWorld w;
    // These are plain pointers into objects the world owns. Once a test destroys the base, this
    // one must not be used again.
    UnitSpawner* base = nullptr;
    CurrencyManager* currency = nullptr;
    Talgrove::Units::UnitButtonsController* controller = nullptr;
};

TEST_F(UnitButtonTest, AButtonBecomesUsableOnTheIncomeTickThatReachesItsPrice) {
    Unlock(UnitType::Unit1);
    UnitButton& button = Button(0);
    EXPECT_EQ(button.cost, 60u);
    // Starting at 50 puts the price of 60 exactly ten income frames away: nine frames give 59, one
    // short, and the tenth gives 60. The button must therefore accept a balance equal to its
    // price.
    currency->AddCurrency(50);
    w.Step(1, 0.25f);  // the button's first frame
    EXPECT_FALSE(Usable(button));
    EXPECT_TRUE(Shaded(button));

    Income();
    w.Step(9, 0.25f);
    EXPECT_EQ(currency->Currency(), 59u);
    EXPECT_FALSE(Usable(button));
    w.Step(1, 0.25f);
    EXPECT_EQ(currency->Currency(), 60u);
    EXPECT_TRUE(Usable(button));
    EXPECT_FALSE(Shaded(button));
}

// Ready, cooling down and unaffordable read apart: the outline, the grey
// shade and the price's colour.
TEST_F(UnitButtonTest, TheThreeStatesShowTheOutlineTheShadeAndTheRedPriceApart) {
    Unlock(UnitType::Unit1);
    UnitButton& button = Button(0);
    struct Look {
        bool glow, shade, redPrice;
        // The defaulted comparison lets one EXPECT_EQ check the three flags together, so a state
        // with one wrong sign fails as a whole.
        bool operator==(const Look&) const = default;
    };
    auto look = [&] {
        return Look{button.readyGlow->activeSelf(), Shaded(button),
                    button.costTextMesh->color == button.missingColor};
    };
    w.Step();
    EXPECT_EQ(look(), (Look{false, true, true})) << "unaffordable";
    currency->AddCurrency(60);
    w.Step();
    EXPECT_EQ(look(), (Look{true, false, false})) << "ready";
    // The tap takes the balance from 60 to 0. The price turns red at once, yet the shade stays
    // off, because the cooldown takes precedence over it.
    w.Tap(*button.button);
    EXPECT_EQ(look(), (Look{false, false, true})) << "cooling down, the price spent";
    currency->AddCurrency(60);
    w.Step();
    EXPECT_EQ(look(), (Look{false, false, false})) << "cooling down, the price back";
    w.Run(1.2);
    EXPECT_EQ(look(), (Look{true, false, false})) << "ready again";
}

TEST_F(UnitButtonTest, AClickPaysSpawnsAndKeepsTheButtonUnusableUntilTheCooldownEnds) {
    Unlock(UnitType::Unit1);
    UnitButton& button = Button(0);
    currency->AddCurrency(60);
    w.Step();
    ASSERT_TRUE(Usable(button));

    w.Tap(*button.button);
    EXPECT_EQ(currency->Currency(), 0u);
    EXPECT_EQ(w.Units(false).size(), 1u);
    EXPECT_EQ(w.haptics.Played(),
              std::vector<platform::HapticKind>{platform::HapticKind::LightImpact});
    EXPECT_FALSE(Usable(button));
    // Cooling down shows the sweep, not the grey of a price out of reach.
    EXPECT_FALSE(Shaded(button));
    EXPECT_TRUE(button.cooldown->OnCooldown());

    // The price is back during the cooldown: the button waits for its end.
    currency->AddCurrency(60);
    // At 0.9 s of a 1 s cooldown the balance covers the price again, so the cooldown alone is what
    // blocks the button.
    w.Run(0.9);
    EXPECT_FALSE(Usable(button));
    EXPECT_FALSE(Shaded(button));
    // A tap on an unusable button must have no effect: the 60 stay in the wallet and no second
    // unit appears.
    w.Tap(*button.button);
    EXPECT_EQ(currency->Currency(), 60u);
    EXPECT_EQ(w.Units(false).size(), 1u);
    // This brings the wait to 1.1 s. The button becomes usable by itself, with no further balance
    // change to prompt it.
    w.Run(0.2);
    EXPECT_TRUE(Usable(button));
    EXPECT_FALSE(Shaded(button));

    // Without the price at the end, it stays unusable.
    w.Tap(*button.button);
    EXPECT_EQ(currency->Currency(), 0u);
    EXPECT_EQ(w.Units(false).size(), 2u);
    // The cooldown runs out with the balance at 0, and now the shade appears, since being
    // unaffordable is the only reason left.
    w.Run(1.2);
    EXPECT_FALSE(Usable(button));
    EXPECT_TRUE(Shaded(button));
}

TEST_F(UnitButtonTest, AClickWhileTheBaseIsSwitchedOffOrGoneStillPaysButSpawnsNothing) {
    Unlock(UnitType::Unit1);
    UnitButton& button = Button(0);
    // Each purchase starts from an empty wallet and ends with one, so the balance check holds on
    // every call. A failed ASSERT in here leaves just the lambda, and the test goes on.
    auto buy = [&] {
        currency->AddCurrency(60);
        w.Run(1.1);  // past any cooldown
        ASSERT_TRUE(Usable(button));
        w.Tap(*button.button);
        EXPECT_EQ(currency->Currency(), 0u);
    };
    base->gameObject().SetActive(false);
    buy();
    EXPECT_EQ(w.Units(false).size(), 0u);
    base->gameObject().SetActive(true);
    buy();
    EXPECT_EQ(w.Units(false).size(), 1u);
    // The 1.1 s that buy lets pass before its tap give the world time to remove the base. The
    // count then stays at the one unit bought while the base was active.
    w.world.Destroy(base->gameObject());
    buy();
    EXPECT_EQ(w.Units(false).size(), 1u);
}

TEST_F(UnitButtonTest, AnUnlockAfterAnEpochChangeShowsThatEpochsIconAndPrice) {
    Unlock(UnitType::Unit2);
    UnitButton& button = Button(1);
    EXPECT_TRUE(button.gameObject().activeSelf());
    EXPECT_EQ(button.costTextMesh->text, "30");
    EXPECT_EQ(button.icon->sprite, "icon_Cave_Unit2");
    EXPECT_TRUE(engine::Debug::Contains("Unit2 is unlockedTrue"));

    EpochController::Instance(w.world)->currentEpoch = Epoch::Greek;
    // A second unlock of a button that is already active sets it up again, which is how it moves
    // from the Cave price of 30 to the Greek price of 45.
    Unlock(UnitType::Unit2);
    EXPECT_EQ(button.cost, 45u);
    EXPECT_EQ(button.costTextMesh->text, "45");
    EXPECT_EQ(button.icon->sprite, "icon_Greek_Unit2");
    EXPECT_FALSE(Button(0).gameObject().activeSelf());
    EXPECT_FALSE(Button(2).gameObject().activeSelf());
}

TEST_F(UnitButtonTest, TheMeleeUnlockOnlyLogs) {
    Unlock(UnitType::Unit3);
    // Clearing the log drops what the Unit3 unlock wrote, so the absence of "Setup" below speaks
    // for the melee unlock alone.
    engine::Debug::Clear();
    Unlock(UnitType::UnitMelee);
    EXPECT_TRUE(engine::Debug::Contains("UnitMelee is unlockedTrue"));
    EXPECT_FALSE(engine::Debug::Contains("Setup"));
    EXPECT_FALSE(Button(0).gameObject().activeSelf());
    EXPECT_FALSE(Button(1).gameObject().activeSelf());
    EXPECT_TRUE(Button(2).gameObject().activeSelf());
    // A cost still at 0 shows that this button was never set up.
    EXPECT_EQ(Button(0).cost, 0u);
}

TEST_F(UnitButtonTest, ALockedButtonIsInactiveAndHearsNoBalance) {
    Unlock(UnitType::Unit1);
    UnitButton& button = Button(0);
    w.Step();
    EXPECT_FALSE(Usable(button));
    std::size_t listeners = CurrencyManager::MoneyChangedEvent(w.world).Count();

    Unlock(UnitType::Unit1, false);
    EXPECT_TRUE(engine::Debug::Contains("Unit1 is unlockedFalse"));
    EXPECT_FALSE(button.gameObject().activeSelf());
    // Locking must remove exactly one listener. One left behind would let an inactive button react
    // to money, and repeated unlocks would pile up more.
    EXPECT_EQ(CurrencyManager::MoneyChangedEvent(w.world).Count(), listeners - 1);
    currency->AddCurrency(500);
    EXPECT_FALSE(Usable(button));

    Unlock(UnitType::Unit1);
    EXPECT_EQ(CurrencyManager::MoneyChangedEvent(w.world).Count(), listeners);
    // The balance is already 500, far above the price of 60. Adding 1 raises a balance change that
    // the button, listening again, answers without a frame passing.
    currency->AddCurrency(1);
    EXPECT_TRUE(Usable(button));
}

// The text of what a lookup throws, with its kind.
std::string Thrown(const std::function<void()>& lookup) {
    try {
        lookup();
    } catch (const std::out_of_range& error) {
        // The kind goes in front of the text so that a case fails when the message is right but
        // the exception type is not. Other exception types pass through and fail the test.
        return std::string("out_of_range: ") + error.what();
    } catch (const std::invalid_argument& error) {
        return std::string("invalid_argument: ") + error.what();
    }
    // No exception gives an empty string, which matches none of the expected texts, so a lookup
    // that wrongly succeeds is reported.
    return "";
}

TEST(UnitSpawnCostTest, PricesFollowTheEpochOfEveryLookup) {
    auto prices = Prices();
    // One table answers for both epochs in turn, so a result remembered from the Cave lookup would
    // show up in the Greek ones.
    EXPECT_EQ(prices->GetSpawnCost(Epoch::Cave, UnitType::Unit3), 90u);
    EXPECT_EQ(prices->GetSpawnCost(Epoch::Greek, UnitType::Unit3), 100u);
    EXPECT_EQ(prices->GetSpawnCost(Epoch::Greek, UnitType::Unit1), 70u);
    EXPECT_EQ(prices->UnitsSpawnCost[0].GetCostByType(UnitType::Unit2), 30u);
}

TEST(UnitSpawnCostTest, MissingAndRepeatedKeysAreDataErrors) {
    struct Case {
        const char* name;
        std::function<void(UnitSpawnCostSO&)> change;
        Epoch epoch;
        UnitType type;
        std::string expected;
    };
    // Both repeat cases ask for Unit1 in Cave, whose price is present. In the last one it is Unit2
    // that appears twice, so the lookup has to check the epoch's whole list and not stop at the
    // type it was asked for.
    const Case cases[] = {
        {"missing epoch", [](UnitSpawnCostSO&) {}, Epoch::WW1, UnitType::Unit1,
         "out_of_range: unit spawn costs: no prices for WW1"},
        {"missing type", [](UnitSpawnCostSO& so) { so.UnitsSpawnCost[1].UnitCosts.pop_back(); },
         Epoch::Greek, UnitType::Unit3,
         "out_of_range: unit spawn costs of Greek: no price for Unit3"},
        {"melee has no price", [](UnitSpawnCostSO&) {}, Epoch::Cave, UnitType::UnitMelee,
         "out_of_range: unit spawn costs of Cave: no price for UnitMelee"},
        {"repeated epoch",
         [](UnitSpawnCostSO& so) { so.UnitsSpawnCost.push_back(so.UnitsSpawnCost[0]); },
         Epoch::Cave, UnitType::Unit1, "invalid_argument: unit spawn costs: Cave appears twice"},
        {"repeated type",
         [](UnitSpawnCostSO& so) {
             so.UnitsSpawnCost[0].UnitCosts.push_back({UnitType::Unit2, 5});
         },
         Epoch::Cave, UnitType::Unit1,
         "invalid_argument: unit spawn costs of Cave: Unit2 appears twice"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh table for each case keeps one case's damage out of the next.
        auto prices = Prices();
        c.change(*prices);
        EXPECT_EQ(Thrown([&] { prices->GetSpawnCost(c.epoch, c.type); }), c.expected);
    }
}

}  // namespace
