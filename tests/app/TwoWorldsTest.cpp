// Two games in one process: one plays a battle while the other waits on its
// base view. Each world has its own managers, events and services, so the
// waiting game sees nothing of the battle and the battle nothing of it.
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "AppTesting.h"
#include "Autoplay.h"
#include "GameApp.h"
#include "ScriptRunner.h"
#include "engine/Event.h"
#include "game/battle/CurrencyManager.h"
#include "game/battle/FrozeBooster.h"
#include "game/battle/Unit.h"
#include "game/battle/WaveController.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelManager.h"
#include "game/meta/CoinsManager.h"
#include "game/services/GameServices.h"

namespace {

using namespace app_testing;
using Talgrove::Managers::GameManager;
using Talgrove::Managers::GameState;
using Talgrove::Units::Unit;

constexpr float kStep = 1.f / 60.f;

// Counts what one world's events raise.
struct Heard {
    int stateChanges = 0;
    int unitDeaths = 0;
    int battleMoney = 0;
    int waves = 0;
    engine::Connection state, death, money, wave;

    explicit Heard(engine::World& world) {
        state =
            GameManager::OnAfterStateChanged(world).Connect([this](GameState) { ++stateChanges; });
        death = Unit::OnAnyUnitDead(world).Connect([this](Unit*) { ++unitDeaths; });
        money = Talgrove::Managers::CurrencyManager::MoneyChangedEvent(world).Connect(
            [this](std::uint32_t) { ++battleMoney; });
        wave = Talgrove::WaveController::OnWaveSpawned(world).Connect([this] { ++waves; });
    }
};

TEST(TwoWorlds, ABattleInOneWorldIsNeitherSeenNorFeltInTheOther) {
    TempDir dir;
    SeedTutorialPassed(dir / "battle");
    SeedTutorialPassed(dir / "waiting");
    talgrove_app::GameApp battle(HeadlessOptions(dir / "battle", ContentDir(), 7));
    talgrove_app::GameApp waiting(HeadlessOptions(dir / "waiting", ContentDir(), 7));
    engine::World& a = battle.world();
    engine::World& b = waiting.world();

    std::ostringstream out;
    talgrove_app::ScriptRunner runner(a, kStep, out);
    talgrove_app::Autoplay autoplay;
    talgrove_app::AddAutoplayCommand(runner, autoplay, a);
    ASSERT_FALSE(runner.Run({"wait 0.5"}));
    b.Tick(kStep);  // the waiting game's first frame: its base view
    ASSERT_EQ(GameManager::Instance(b)->State(), GameState::GameField);

    // Every manager and service is its own world's.
    EXPECT_NE(GameManager::Instance(a), GameManager::Instance(b));
    EXPECT_NE(Talgrove::Managers::LevelManager::Instance(a),
              Talgrove::Managers::LevelManager::Instance(b));
    EXPECT_NE(&Talgrove::GameServices::Of(a), &Talgrove::GameServices::Of(b));
    EXPECT_NE(&Unit::OnAnyUnitDead(a), &Unit::OnAnyUnitDead(b));

    Heard inBattle(a), inWaiting(b);
    std::uint32_t coins = Talgrove::CoinsManager::Instance(b)->Currency();
    std::string store = b.prefs().GetString("Level");

    ASSERT_FALSE(runner.Run({"click startGameButton", "autoplay on"}));
    // Frame by frame, the waiting game ticks between the battle's frames.
    for (int frame = 0; frame < 60 * 120; ++frame) {
        GameState state = GameManager::Instance(a)->State();
        if (state == GameState::Victory || state == GameState::Defeat) break;
        runner.Frames(1);
        b.Tick(kStep);
        ASSERT_EQ(GameManager::Instance(b)->State(), GameState::GameField) << "frame " << frame;
    }

    GameState result = GameManager::Instance(a)->State();
    EXPECT_TRUE(result == GameState::Victory || result == GameState::Defeat)
        << Talgrove::ToString(result);
    EXPECT_GT(inBattle.stateChanges, 0);
    EXPECT_GT(inBattle.unitDeaths, 0);
    EXPECT_GT(inBattle.battleMoney, 0);
    EXPECT_GT(inBattle.waves, 0);

    EXPECT_EQ(inWaiting.stateChanges, 0);
    EXPECT_EQ(inWaiting.unitDeaths, 0);
    EXPECT_EQ(inWaiting.battleMoney, 0);
    EXPECT_EQ(inWaiting.waves, 0);
    EXPECT_TRUE(b.FindObjectsOfType<Unit>().empty());
    EXPECT_EQ(Talgrove::CoinsManager::Instance(b)->Currency(), coins);
    EXPECT_EQ(b.prefs().GetString("Level"), store);
    EXPECT_EQ(b.time().timeScale, 1.f);

    // And the other way round: a change of state in the waiting game is its own.
    int heardInBattle = inBattle.stateChanges;
    GameManager::Instance(b)->ChangeState(GameState::UpgradeMenu);
    EXPECT_EQ(inWaiting.stateChanges, 1);
    EXPECT_EQ(inBattle.stateChanges, heardInBattle);
    EXPECT_EQ(GameManager::Instance(a)->State(), result);
}

}  // namespace
