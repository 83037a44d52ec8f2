/*
 * Tests the unit cards: unlocking, raising health and attack, the prices and markers shown, and
 * the stat increases the base reads back. A test seeds the stored text first, then calls Scene for
 * the wallet, bar and listener, then MakeCard for its cards, and last starts the world. From there
 * it taps controls or calls the menu directly and compares stored values, labels and recorded
 * events. The small tables from Prices and Increases stand behind the expected numbers. The plain
 * TEST cases check tables and records without a world.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "MetaWorld.h"
#include "game/meta/UpgradeUnitsListener.h"

namespace {

using namespace meta_testing;

// The number of prices in a row is the top level of both stats, so two prices make 2 the top in
// Cave. Index n prices the step from level n to n + 1: 100 first, then 200.
std::shared_ptr<const UnitCostsInfoSO> Prices() {
    auto costs = std::make_shared<UnitCostsInfoSO>();
    costs->Costs.push_back({Epoch::Cave, 100, {100, 200}});
    costs->Costs.push_back({Epoch::Greek, 300, {150, 250, 350}});
    return costs;
}

// Health comes first in a row and attack second, indexed by level from 0, so an untouched Unit2
// already gives 1 and 10. The lists hold four values, but Cave prices stop at level 2, so a card
// there reaches at most the third.
std::shared_ptr<const UnitUpgradesSO> Increases() {
    auto upgrades = std::make_shared<UnitUpgradesSO>();
    upgrades->unitUpgrades.push_back({UnitType::Unit1, {5, 6, 7, 8}, {50, 60, 70, 80}});
    upgrades->unitUpgrades.push_back({UnitType::Unit2, {1, 2, 3, 4}, {10, 20, 30, 40}});
    return upgrades;
}

// Unit cards with their lock, the wallet, the bar, the orb flight and the
// listener the base reads.
class UnitCardTest : public ::testing::Test {
protected:
    struct Card {
        LockObject* lock = nullptr;
        UnitUpgradeMenu* menu = nullptr;
    };

    // The handlers go in before a test builds its scene, so announcements made while the cards
    // start are recorded too. The numbers 1 and 2 keep the two keys of the same owner apart.
    UnitCardTest() {
        LockObject::OnUnitUnlock(mw.world).Add(
            engine::HandlerKey::Tagged(this, 1), [this](UnitType type, bool unlocked) {
                unlocks.push_back(std::string(ToString(type)) + (unlocked ? " true" : " false"));
            });
        UnitUpgradeMenu::OnLevelUpgraded(mw.world).Add(
            engine::HandlerKey::Tagged(this, 2),
            [this](UnitType type, Upgrades upgrade, int level) {
                levels.push_back(std::string(ToString(type)) + " " +
                                 std::string(ToString(upgrade)) + " " + std::to_string(level));
            });
    }

    void Scene(const char* coins, const char* epoch = nullptr) {
        wallet = &mw.AddCoins(coins);
        mw.AddEpochs(epoch);
        bar = &mw.AddBar(40);
        mw.AddClaimExp(*bar, 2);
        listener = &mw.Add("UpgradeUnitsListener").AddComponent<UpgradeUnitsListener>();
        listener->unitUpgradesSO = Increases();
        // The listener answers for a type only if units holds a record of it and gives 0
        // otherwise, so both types used by the cards get one.
        for (UnitType type : {UnitType::Unit1, UnitType::Unit2}) {
            UnitUpgrade unit;
            unit.Type = type;
            listener->units.push_back(unit);
        }
    }

    // Puts lock and menu on one object and wires them up. Names start with the type, as in
    // Unit2_card, which keeps two cards in a scene distinct. The returned pointers own nothing and
    // are usable only while mw lives.
    Card MakeCard(UnitType type, bool unlockedByDefault, bool withAttackControl = true) {
        std::string prefix = std::string(ToString(type)) + "_";
        auto& object = mw.Ui(prefix + "card");
        auto& lock = object.AddComponent<LockObject>();
        lock.Type = type;
        lock.unlockButton = &mw.MakeButton(prefix + "unlockButton", {540, 200});
        lock.costTextMesh = &mw.MakeText(prefix + "unlockCost");
        // Counts on a fresh start and again on an epoch change: a card with true comes back
        // unlocked, one with false has to be bought again.
        lock.isUnlockedByDefault = unlockedByDefault;
        lock.lockObject = &mw.Ui(prefix + "lock");
        auto& menu = object.AddComponent<UnitUpgradeMenu>();
        menu.type = type;
        menu.costSO = Prices();
        menu.healthIncrease = &mw.MakeButton(prefix + "healthIncrease", {300, 600});
        if (withAttackControl)
            menu.attackIncrease = &mw.MakeButton(prefix + "attackIncrease", {800, 600});
        menu.hpCostTextMesh = &mw.MakeText(prefix + "hpCost");
        menu.attackCostTextMesh = &mw.MakeText(prefix + "attackCost");
        menu.hpLvlTextMesh = &mw.MakeText(prefix + "hpLvl");
        menu.attackLvlTextMesh = &mw.MakeText(prefix + "attackLvl");
        menu.maxAttackGO = &mw.Ui(prefix + "maxAttack");
        menu.maxHPGo = &mw.Ui(prefix + "maxHP");
        return {&lock, &menu};
    }

    static std::string Text(const engine::Ref<engine::Text>& text) { return text->text; }

    MetaWorld mw;
    CoinsManager* wallet = nullptr;
    EvolutionBar* bar = nullptr;
    UpgradeUnitsListener* listener = nullptr;
    std::vector<std::string> unlocks, levels;
};

TEST_F(UnitCardTest, AFreshInstallAnnouncesOnlyTheDefaultUnitAndShowsTheFirstPrices) {
    Scene("0");
    Card warrior = MakeCard(UnitType::Unit1, true);
    Card archer = MakeCard(UnitType::Unit2, false);
    mw.Begin();
    // A locked unit sends no event on a start, whereas an epoch change does announce it with
    // false.
    EXPECT_EQ(unlocks, std::vector<std::string>{"Unit1 true"});
    EXPECT_FALSE(warrior.lock->lockObject->activeSelf());
    EXPECT_TRUE(archer.lock->lockObject->activeSelf());
    EXPECT_EQ(Text(archer.lock->costTextMesh), "100");
    EXPECT_EQ(mw.Stored("Unit2unitIsUnlocked"), "false");
    for (const Card& card : {warrior, archer}) {
        // Labels count from 1 while stored levels count from 0, so level 0 reads "Lvl. 1".
        EXPECT_EQ(Text(card.menu->hpLvlTextMesh), "Lvl. 1");
        EXPECT_EQ(Text(card.menu->attackLvlTextMesh), "Lvl. 1");
        EXPECT_EQ(Text(card.menu->hpCostTextMesh), "100");
        EXPECT_EQ(Text(card.menu->attackCostTextMesh), "100");
    }
    EXPECT_FLOAT_EQ(listener->ReturnStatUpgrade(UnitType::Unit2, Upgrades::Health), 1);
    EXPECT_FLOAT_EQ(listener->ReturnStatUpgrade(UnitType::Unit2, Upgrades::Attack), 10);
    EXPECT_FLOAT_EQ(listener->ReturnStatUpgrade(UnitType::Unit1, Upgrades::Attack), 50);
}

TEST_F(UnitCardTest, TheUnlockFollowsTheBalanceAndIsStored) {
    Scene("90");
    Card archer = MakeCard(UnitType::Unit2, false);
    mw.Begin();
    EXPECT_FALSE(archer.lock->unlockButton->interactable);
    // 90 + 10 meets the Cave price of 100 exactly, so a balance equal to the price is enough. The
    // control reacts to the change itself, without another step.
    wallet->AddCurrency(10);
    EXPECT_TRUE(archer.lock->unlockButton->interactable);
    mw.Tap(*archer.lock->unlockButton);
    EXPECT_EQ(unlocks, std::vector<std::string>{"Unit2 true"});
    EXPECT_EQ(mw.Stored("Unit2unitIsUnlocked"), "true");
    EXPECT_FALSE(archer.lock->lockObject->activeSelf());
    EXPECT_EQ(wallet->Currency(), 0u);
    EXPECT_EQ(mw.haptics.Played().size(), 1u);
}

TEST_F(UnitCardTest, ABoughtUnitStartsUnlockedAfterARestart) {
    mw.prefs.SetString("Unit2unitIsUnlocked", "true");
    Scene("0");
    Card archer = MakeCard(UnitType::Unit2, false);
    mw.Begin();
    EXPECT_EQ(unlocks, std::vector<std::string>{"Unit2 true"});
    EXPECT_FALSE(archer.lock->lockObject->activeSelf());
}

// One press raises both stats for the health price: two points, two
// vibrations, one orb flight.
TEST_F(UnitCardTest, TheHealthControlRaisesBothStatsForTheHealthPrice) {
    Scene("150");
    Card archer = MakeCard(UnitType::Unit2, true);
    mw.Begin();
    ASSERT_TRUE(archer.menu->healthIncrease->interactable);
    levels.clear();
    mw.haptics.Clear();
    mw.Tap(*archer.menu->healthIncrease);
    EXPECT_EQ(mw.Stored("Unit2attack_level"), "1");
    EXPECT_EQ(mw.Stored("Unit2hp_level"), "1");
    EXPECT_EQ(wallet->Currency(), 50u);
    EXPECT_EQ(Text(archer.menu->hpLvlTextMesh), "Lvl. 2");
    EXPECT_EQ(Text(archer.menu->attackLvlTextMesh), "Lvl. 2");
    EXPECT_EQ(Text(archer.menu->hpCostTextMesh), "200");
    EXPECT_EQ(Text(archer.menu->attackCostTextMesh), "200");
    EXPECT_EQ(mw.Stored("evolutionPoints"), "2");
    EXPECT_EQ(mw.haptics.Played().size(), 2u);
    EXPECT_EQ(mw.Reported("UnitUpgrade"), 2);
    // Attack is raised first and health second, and each step announces both stats. Hence the
    // first pair has Health 0 with Attack 1; with the steps swapped it would be Health 1 with
    // Attack 0.
    EXPECT_EQ(levels, (std::vector<std::string>{"Unit2 Health 0", "Unit2 Attack 1",
                                                "Unit2 Health 1", "Unit2 Attack 1"}));
    EXPECT_EQ(mw.Orbs(), 1);  // one flight under way
    mw.Run(0.1);
    EXPECT_EQ(mw.Orbs(), 2);
    EXPECT_FLOAT_EQ(listener->ReturnStatUpgrade(UnitType::Unit2, Upgrades::Health), 2);
    EXPECT_FLOAT_EQ(listener->ReturnStatUpgrade(UnitType::Unit2, Upgrades::Attack), 20);
}

TEST_F(UnitCardTest, TheAttackControlRaisesAttackAloneForFree) {
    Scene("100");
    Card archer = MakeCard(UnitType::Unit2, true);
    mw.Begin();
    // The attack step on its own charges nothing, brings one point and starts no orb flight. The
    // price and the flight belong to the health press.
    archer.menu->UpgradeAttack();
    EXPECT_EQ(mw.Stored("Unit2attack_level"), "1");
    EXPECT_EQ(mw.Stored("Unit2hp_level"), "0");
    EXPECT_EQ(wallet->Currency(), 100u);
    EXPECT_EQ(mw.Stored("evolutionPoints"), "1");
    EXPECT_EQ(mw.Orbs(), 0);
    EXPECT_EQ(Text(archer.menu->attackCostTextMesh), "200");
    EXPECT_EQ(Text(archer.menu->hpCostTextMesh), "100");
}

// Two prices make level 2 the top of both stats: the markers show, prices
// read 0 and the controls are neither offered nor effective.
TEST_F(UnitCardTest, AtTheTopOfTheTableTheControlsDoNothing) {
    Scene("1000");
    Card archer = MakeCard(UnitType::Unit2, true);
    mw.Begin();
    archer.menu->UpgradeHealth();
    archer.menu->UpgradeHealth();
    EXPECT_EQ(archer.menu->HpLevel(), 2);
    EXPECT_EQ(archer.menu->AttackLevel(), 2);
    EXPECT_TRUE(archer.menu->maxHPGo->activeSelf());
    EXPECT_TRUE(archer.menu->maxAttackGO->activeSelf());
    EXPECT_EQ(Text(archer.menu->hpCostTextMesh), "0");
    EXPECT_EQ(Text(archer.menu->attackCostTextMesh), "0");
    EXPECT_FALSE(archer.menu->healthIncrease->interactable);
    EXPECT_FALSE(archer.menu->attackIncrease->interactable);
    // A balance change makes the cards compare prices again, and the 0 shown at the top must not
    // turn the control back on. The coin also explains the 701 below: 1000 - 100 - 200 + 1.
    wallet->AddCurrency(1);
    EXPECT_FALSE(archer.menu->healthIncrease->interactable);
    // The methods stop at the top by themselves, not just through the disabled controls, so
    // levels, points and balance stay as they are.
    archer.menu->UpgradeHealth();
    archer.menu->UpgradeAttack();
    EXPECT_EQ(mw.Stored("Unit2hp_level"), "2");
    EXPECT_EQ(mw.Stored("Unit2attack_level"), "2");
    EXPECT_EQ(mw.Stored("evolutionPoints"), "4");
    EXPECT_EQ(wallet->Currency(), 701u);
    EXPECT_FLOAT_EQ(listener->ReturnStatUpgrade(UnitType::Unit2, Upgrades::Health), 3);
}

TEST_F(UnitCardTest, AttackAtItsTopStaysThereWhileTheHealthControlRaisesHealth) {
    Scene("1000");
    Card archer = MakeCard(UnitType::Unit2, true);
    mw.Begin();
    archer.menu->UpgradeAttack();
    archer.menu->UpgradeAttack();
    ASSERT_EQ(archer.menu->AttackLevel(), 2);
    // Only the health step is left to make, so this press adds one point and one report, yet it
    // still costs the full 100.
    archer.menu->UpgradeHealth();
    EXPECT_EQ(archer.menu->AttackLevel(), 2);
    EXPECT_EQ(archer.menu->HpLevel(), 1);
    EXPECT_EQ(mw.Stored("evolutionPoints"), "3");  // two attack steps, then health alone
    EXPECT_EQ(wallet->Currency(), 900u);
    EXPECT_EQ(mw.Reported("UnitUpgrade"), 3);
}

TEST_F(UnitCardTest, AnEpochChangeRelocksResetsAndRepricesEveryCard) {
    mw.prefs.SetString("Unit2unitIsUnlocked", "true");
    mw.prefs.SetString("Unit2hp_level", "1");
    mw.prefs.SetString("Unit2attack_level", "2");
    Scene("0");
    Card warrior = MakeCard(UnitType::Unit1, true);
    Card archer = MakeCard(UnitType::Unit2, false);
    mw.Begin();
    unlocks.clear();
    levels.clear();
    EpochController::Instance(mw.world)->UpgradeEpoch();
    // A card unlocked by default is locked first and unlocked right after, so listeners get false
    // and then true. Unit2 gets false alone and loses its purchase.
    EXPECT_EQ(unlocks, (std::vector<std::string>{"Unit1 false", "Unit1 true", "Unit2 false"}));
    EXPECT_EQ(levels, (std::vector<std::string>{"Unit1 Health 0", "Unit1 Attack 0",
                                                "Unit2 Health 0", "Unit2 Attack 0"}));
    EXPECT_EQ(mw.Stored("Unit2unitIsUnlocked"), "false");
    EXPECT_EQ(mw.Stored("Unit1unitIsUnlocked"), "true");
    EXPECT_EQ(mw.Stored("Unit2hp_level"), "0");
    EXPECT_EQ(mw.Stored("Unit2attack_level"), "0");
    EXPECT_TRUE(archer.lock->lockObject->activeSelf());
    EXPECT_FALSE(warrior.lock->lockObject->activeSelf());
    EXPECT_EQ(Text(archer.lock->costTextMesh), "300");
    // The price now comes from the Greek row at level 0. With attack back at 0 and three steps
    // ahead of it, its top marker is hidden.
    EXPECT_EQ(Text(archer.menu->hpCostTextMesh), "150");
    EXPECT_EQ(Text(archer.menu->hpLvlTextMesh), "Lvl. 1");
    EXPECT_FALSE(archer.menu->maxAttackGO->activeSelf());
    EXPECT_FLOAT_EQ(listener->ReturnStatUpgrade(UnitType::Unit2, Upgrades::Attack), 10);
}

TEST_F(UnitCardTest, StoredLevelsComeBackAndTheBaseFollowsThemOnceTheCardsStart) {
    mw.prefs.SetString("Unit2hp_level", "1");
    mw.prefs.SetString("Unit2attack_level", "9");  // past this table: stops at its end
    Scene("0");
    Card archer = MakeCard(UnitType::Unit2, true);
    // Release and Step are kept apart to look between them: after Release the listener still
    // answers for level 0, and the first step, in which the cards start, brings the stored levels
    // over.
    mw.Release();
    EXPECT_FLOAT_EQ(listener->ReturnStatUpgrade(UnitType::Unit2, Upgrades::Health), 1);
    mw.Step();
    EXPECT_EQ(archer.menu->HpLevel(), 1);
    // The stored 9 is cut to 2, the number of Cave prices, so the listener gives the third attack
    // value, 30, and not the fourth.
    EXPECT_EQ(archer.menu->AttackLevel(), 2);
    EXPECT_EQ(Text(archer.menu->hpLvlTextMesh), "Lvl. 2");
    EXPECT_FLOAT_EQ(listener->ReturnStatUpgrade(UnitType::Unit2, Upgrades::Health), 2);
    EXPECT_FLOAT_EQ(listener->ReturnStatUpgrade(UnitType::Unit2, Upgrades::Attack), 30);
}

TEST_F(UnitCardTest, TheHealthControlAloneCarriesACardWithoutAttackControl) {
    Scene("100");
    Card archer = MakeCard(UnitType::Unit2, true, false);
    mw.Begin();
    // The press raises attack's level without going through attack's control, so a card lacking
    // that control still gains both stats.
    mw.Tap(*archer.menu->healthIncrease);
    EXPECT_EQ(archer.menu->HpLevel(), 1);
    EXPECT_EQ(archer.menu->AttackLevel(), 1);
}

TEST(UnitUpgradeTablesTest, UnknownTypesAndUpgradesIncreaseNothing) {
    auto upgrades = Increases();
    struct Case {
        UnitType type;
        Upgrades upgrade;
        int level;
        float expected;
    };
    // Unit3 has no row and 7 is no known upgrade, so both give 0 instead of failing.
    const Case cases[] = {
        {UnitType::Unit2, Upgrades::Health, 0, 1},
        {UnitType::Unit2, Upgrades::Attack, 3, 40},
        {UnitType::Unit3, Upgrades::Health, 1, 0},
        {UnitType::Unit1, static_cast<Upgrades>(7), 1, 0},
        {UnitType::Unit2, Upgrades::Attack, 12, 40},  // never past the end of the table
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(upgrades->GetStatIncrease(c.type, c.upgrade, c.level), c.expected)
            << ToString(c.type) << " level " << c.level;

    UpgradeUnitsListener listener;
    listener.unitUpgradesSO = upgrades;
    // The table knows Unit2, but the listener has no record to take a level from, so the answer is
    // 0 and not the level 0 increase of 1.
    EXPECT_FLOAT_EQ(listener.ReturnStatUpgrade(UnitType::Unit2, Upgrades::Health),
                    0);  // no record for it

    UnitUpgrade record;
    // An unknown upgrade is dropped on writing and reads as 0; it must not end up in health or
    // attack.
    record.SetStatLevel(static_cast<Upgrades>(5), 3);
    EXPECT_EQ(record.GetStatLevel(Upgrades::Health), 0);
    EXPECT_EQ(record.GetStatLevel(Upgrades::Attack), 0);
    EXPECT_EQ(record.GetStatLevel(static_cast<Upgrades>(5)), 0);
}

TEST(UnitCostsTest, EachEpochHasItsRowAndTheFirstMatchWins) {
    UnitCostsInfoSO costs;
    costs.Costs.push_back({Epoch::Greek, 1, {10}});
    costs.Costs.push_back({Epoch::Greek, 2, {20, 30}});
    ASSERT_NE(costs.GetCosts(Epoch::Greek), nullptr);
    EXPECT_EQ(costs.GetCosts(Epoch::Greek)->UnlockCost, 1u);
    EXPECT_EQ(costs.GetCosts(Epoch::Cave), nullptr);
    // MaxLevel is the number of prices and GetCost counts from 0, so index 1 of {20, 30} gives 30.
    // The row is read directly because GetCosts stops at the first Greek one.
    EXPECT_EQ(costs.Costs[1].MaxLevel(), 2);
    EXPECT_EQ(costs.Costs[1].GetCost(1), 30u);
}

}  // namespace

// A card warns before the press that fills the bar: the health press adds
// its own point and, while attack can still rise, attack's.
TEST_F(UnitCardTest, ACardWarnsBeforeTheHealthPressThatStartsTheNextAge) {
    mw.prefs.SetString("evolutionPoints", "6");
    Scene("1000");
    Card warrior = MakeCard(UnitType::Unit1, true);
    Card archer = MakeCard(UnitType::Unit2, false);
    for (Card* card : {&warrior, &archer}) {
        auto& ribbon = mw.Ui(std::string(ToString(card->menu->type)) + "_ribbon");
        // Hidden before the start, so a ribbon found active later was shown by the card.
        ribbon.SetActive(false);
        card->menu->evolutionWarning = &ribbon;
        card->menu->evolutionWarningLabel = &ribbon.AddComponent<engine::Text>();
    }
    mw.Begin();
    // 6 of 10: a health press brings 8.
    EXPECT_FALSE(warrior.menu->evolutionWarning->activeSelf());
    mw.Tap(*warrior.menu->healthIncrease);
    // 8 of 10: the next health press fills it; the locked card offers none.
    EXPECT_TRUE(warrior.menu->evolutionWarning->activeSelf());
    EXPECT_EQ(warrior.menu->evolutionWarningLabel->text, "This upgrade starts the Greek age");
    EXPECT_FALSE(archer.menu->evolutionWarning->activeSelf());
    mw.Tap(*warrior.menu->healthIncrease);
    mw.Run(1.5);
    EXPECT_EQ(EpochController::Instance(mw.world)->GetCurrentEpoch(), Epoch::Greek);
    EXPECT_FALSE(warrior.menu->evolutionWarning->activeSelf());
}
