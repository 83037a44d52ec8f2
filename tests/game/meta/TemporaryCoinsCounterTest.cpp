/*
 * Follows the coins of one battle from the kills to the claim. A kill is announced and raises the
 * count, a change to Victory or Defeat works out the amount for both result screens, and GetCount,
 * Multiply and RemoveCurrency then act on that amount. The order in which listeners hear of the
 * last kill matters, because that kill can end the battle before the counter has added its coins.
 */
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "DriverWorld.h"
#include "game/meta/TemporaryCoinsCounter.h"

namespace {

using namespace driver_testing;
using Talgrove::TemporaryCoinsCounter;

// Ends the battle inside a kill's announcement once armed, as the wave
// driver does on the last enemy; it listens before the counter does.
class EndsBattleOnKill : public engine::Behaviour {
public:
    // Off by default, so ordinary kills leave the battle running.
    bool armed = false;

protected:
    void OnEnable() override { Unit::OnAnyUnitDead(world()).Add(this, &EndsBattleOnKill::Dead); }
    void OnDisable() override {
        Unit::OnAnyUnitDead(world()).Remove(this, &EndsBattleOnKill::Dead);
    }

private:
    void Dead(Unit*) {
        if (armed) GameManager::Instance(world())->ChangeState(GameState::Victory);
    }
};

// The battle's coin counter with its three amounts, over a game manager;
// each kill is an enemy worth the given coins.
struct CoinsScene {
    void Build(std::initializer_list<std::pair<ArtifactType, float>> artifacts = {}) {
        w.AddManagers();
        if (artifacts.size()) w.AddArtifacts(artifacts);
        auto& enderObject = w.world.CreateObject("waves");
        ender = &enderObject.AddComponent<EndsBattleOnKill>();
        // Released before the counter, so it subscribes first. An armed kill therefore changes the
        // state to Victory before the counter hears of that same kill.
        w.world.Release(enderObject);
        auto& object = w.world.CreateObject("coinsCollected");
        counter = &object.AddComponent<TemporaryCoinsCounter>();
        // The texts are children of the counter's object and are released together with it.
        auto text = [&](const char* name) {
            return &w.world.CreateObject(name, &object.transform()).AddComponent<engine::Text>();
        };
        counter->coinsCollectedTextMesh = text("coinsCollectedText");
        counter->winScreenCoinsTextMesh = text("winScreenCoinsText");
        counter->loseScreenCoinsTextMesh = text("loseScreenCoinsText");
        w.world.Release(object);
        // Runs the first frame before the battle begins, so the counter has started by the time
        // the state changes to Game.
        w.Step();
        w.game->ChangeState(GameState::Game);
    }

    void Kill(std::uint32_t coins, bool enemy = true) {
        auto made =
            Talgrove::Units::MakeUnitTemplate(w.content, DriverWorld::Still(10, coins), enemy);
        Unit& unit = w.world.Instantiate(made, glm::vec3(0, 0, 0));
        // The damage kills at once, so the death is announced and counted within this call and no
        // frame has to pass.
        unit.TakeDamage(100);
    }

    DriverWorld w;
    EndsBattleOnKill* ender = nullptr;
    TemporaryCoinsCounter* counter = nullptr;
};

class TemporaryCoinsCounterTest : public ::testing::Test, public CoinsScene {};

TEST_F(TemporaryCoinsCounterTest, EnemyKillsAddTheirCoinsAndPlayerDeathsNothing) {
    Build();
    Kill(5);
    Kill(5);
    Kill(7);
    Kill(9, false);
    // 5 + 5 + 7 is 17; the 9 of the player's own unit is left out.
    EXPECT_EQ(counter->Count(), 17u);
    EXPECT_EQ(counter->coinsCollectedTextMesh->text, "17");
    // States other than the two results change nothing.
    w.game->ChangeState(GameState::GameField);
    w.game->ChangeState(GameState::Game);
    EXPECT_EQ(counter->Count(), 17u);
    // The result text stays empty until the battle has a result.
    EXPECT_EQ(counter->winScreenCoinsTextMesh->text, "");
}

struct EndCase {
    const char* name;
    GameState result;
    std::uint32_t collected;
    std::initializer_list<std::pair<ArtifactType, float>> artifacts;
    std::string shown;
};

TEST(TemporaryCoinsCounterEndTest, TheResultAddsTheIncomeBonusAfterTheDefeatMinimum) {
    // The income percentages are added together and other artifacts are ignored: 20 coins with 10
    // % and 5 % make 23. Fractions are dropped, so 9 with 10 % is 9.9 and shows 9. Only a defeat
    // is raised to 4, and before the bonus: 1 becomes 4, and 50 % makes it 6, whereas the bonus
    // first would end at 4.
    const EndCase cases[] = {
        {"defeat with nothing", GameState::Defeat, 0, {}, "4"},
        {"victory 20 with 15 %",
         GameState::Victory,
         20,
         {{ArtifactType::Income, 10}, {ArtifactType::Income2, 5}, {ArtifactType::AttackDamage, 50}},
         "23"},
        {"victory 9 with 10 %", GameState::Victory, 9, {{ArtifactType::Income2, 10}}, "9"},
        {"victory keeps a small count", GameState::Victory, 2, {}, "2"},
        {"defeat floors before the bonus", GameState::Defeat, 1, {{ArtifactType::Income, 50}}, "6"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CoinsScene run;
        run.Build(c.artifacts);
        if (c.collected) run.Kill(c.collected);
        run.w.game->ChangeState(c.result);
        // Both screens get the same amount, whichever result was reached.
        EXPECT_EQ(run.counter->winScreenCoinsTextMesh->text, c.shown);
        EXPECT_EQ(run.counter->loseScreenCoinsTextMesh->text, c.shown);
    }
}

struct LastKillCase {
    const char* name;
    std::initializer_list<std::pair<ArtifactType, float>> artifacts;
    std::string shown;
    std::uint32_t paid;
};

// The kill that wins the battle is announced to the counter after the
// victory itself; its coins still belong to the amount, before the bonus.
TEST(TemporaryCoinsCounterEndTest, TheKillThatEndsTheBattleCountsBeforeTheBonus) {
    const LastKillCase cases[] = {
        {"no income artifact", {}, "20", 20},
        {"income 20 % and 15 %",
         {{ArtifactType::Income, 20}, {ArtifactType::Income2, 15}},
         "27",
         27},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CoinsScene run;
        run.Build(c.artifacts);
        run.Kill(16);
        run.ender->armed = true;
        // The state turns to Victory with 16 coins counted, and these 4 arrive afterwards. The
        // amount has to be worked out again from 20: with 35 % that is 27, while a bonus on the 16
        // alone would give 21 and then 25.
        run.Kill(4);
        ASSERT_EQ(run.w.game->State(), GameState::Victory);
        // The counter shown during the battle keeps the plain sum, without the bonus.
        EXPECT_EQ(run.counter->coinsCollectedTextMesh->text, "20") << "the battle's counter";
        EXPECT_EQ(run.counter->winScreenCoinsTextMesh->text, c.shown);
        EXPECT_EQ(run.counter->loseScreenCoinsTextMesh->text, c.shown);
        EXPECT_EQ(run.counter->GetCount(), c.paid);
        // Once the claim spends the amount, a late kill no longer reworks it.
        run.counter->Multiply(1);
        // Disarmed, so this kill only offers coins and does not change the state again.
        run.ender->armed = false;
        run.Kill(5);
        EXPECT_EQ(run.counter->winScreenCoinsTextMesh->text, c.shown);
    }
}

TEST_F(TemporaryCoinsCounterTest, AClaimReadsAtLeastFour) {
    Build();
    Kill(2);
    w.game->ChangeState(GameState::Victory);
    EXPECT_EQ(counter->winScreenCoinsTextMesh->text, "2");
    // Reading the amount for a claim raises 2 to 4 and also stores it, which is why Count returns
    // 4 on the next line. The text written at the victory still says 2.
    EXPECT_EQ(counter->GetCount(), 4u);
    EXPECT_EQ(counter->Count(), 4u);
    // Works on the raised amount: 4 doubled is 8.
    counter->Multiply(2);
    EXPECT_EQ(counter->GetCount(), 8u);
}

TEST_F(TemporaryCoinsCounterTest, RemovingCoinsHidesBothAmountsOnlyWhenTheLastGoes) {
    Build();
    counter->RemoveCurrency(3);  // nothing to remove
    EXPECT_EQ(counter->Count(), 0u);
    // Being at zero does not hide the amounts; only a removal that takes the last coin does.
    EXPECT_TRUE(counter->winScreenCoinsTextMesh->gameObject().activeSelf());
    EXPECT_TRUE(counter->loseScreenCoinsTextMesh->gameObject().activeSelf());

    Kill(10);
    counter->RemoveCurrency(3);
    EXPECT_EQ(counter->Count(), 7u);
    EXPECT_TRUE(counter->winScreenCoinsTextMesh->gameObject().activeSelf());
    // 10 less 3 leaves 7, so this removal empties the count and hides both amounts.
    counter->RemoveCurrency(7);
    EXPECT_EQ(counter->Count(), 0u);
    EXPECT_FALSE(counter->winScreenCoinsTextMesh->gameObject().activeSelf());
    EXPECT_FALSE(counter->loseScreenCoinsTextMesh->gameObject().activeSelf());
}

// The dark box behind an amount goes with the amount; a box stays while
// its amount is still flying.
TEST_F(TemporaryCoinsCounterTest, TheAmountsBoxesGoWithTheLastCoin) {
    Build();
    auto box = [&](const char* name) {
        auto& object = w.world.CreateObject(name);
        w.world.Release(object);
        return &object;
    };
    // The boxes are optional: the test before this one empties the counter without them.
    counter->winScreenCoinsBox = box("winBox");
    counter->loseScreenCoinsBox = box("loseBox");
    Kill(6);
    counter->RemoveCurrency(5);
    EXPECT_TRUE(counter->winScreenCoinsBox->activeSelf());
    EXPECT_TRUE(counter->loseScreenCoinsBox->activeSelf());
    counter->RemoveCurrency(1);
    EXPECT_FALSE(counter->winScreenCoinsBox->activeSelf());
    EXPECT_FALSE(counter->loseScreenCoinsBox->activeSelf());
}

}  // namespace
