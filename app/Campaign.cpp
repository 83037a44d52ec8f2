#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "GameApp.h"
#include "PlayerView.h"
#include "Policies.h"
#include "SimulationReport.h"
#include "Simulator.h"
#include "Window.h"
#include "engine/Debug.h"
#include "game/battle/UnitSpawner.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelManager.h"
#include "game/scene/GameScene.h"

namespace talgrove_app {
namespace {

using Talgrove::Managers::GameState;
using simulation::Fixed;

// Simulated seconds the screens between battles may take before the
// campaign counts as stuck there (a step that never lets a player on).
constexpr double kBetweenBattlesLimit = 600;

std::uint32_t StoredAmount(const engine::PreferenceStore& prefs, const char* key) {
    std::string text = prefs.GetString(key, "0");
    return static_cast<std::uint32_t>(std::strtoul(text.c_str(), nullptr, 10));
}

}  // namespace

double RunCampaign(const CampaignSetup& setup, std::uint32_t seed,
                   const std::function<void(const BattleRecord&)>& report,
                   const std::function<void(int level, int attempt)>& progress) {
    const SimulateOptions& options = *setup.options;
    AppOptions app;
    app.headless = true;
    app.developerMode = false;  // a campaign is played as a player sees the game
    app.dataDir = setup.dataDir;
    app.content = setup.content;
    app.memoryPrefs = setup.store;
    app.seed = seed;
    app.step = options.step;
    GameApp game(app);
    engine::World& world = game.world();
    PlayerView view(world);
    auto battle = MakeBattlePolicy(options.battle);
    auto spend = MakeSpendPolicy(options.spend);
    battle->watchAds = options.watchAds;

    enum class Phase { Between, Battle, Result };
    Phase phase = Phase::Between;
    BattleRecord record;
    record.seed = seed;
    record.battle = options.battle;
    record.spend = options.spend;
    int attemptLevel = -1, attempt = 0;
    double phaseStart = world.time().time;
    double battleStart = 0;
    bool stalemate = false, started = false;
    GameState claimedOn = GameState::None;
    std::string strayResult;
    std::uint32_t softBefore = 0, hardBefore = 0;
    engine::Ref<Talgrove::Spawners::UnitSpawner> base;
    auto level = [] { return Talgrove::Managers::LevelManager::Instance()->CurrentLevel(); };
    if (level() > setup.lastLevel) return 0;
    auto announce = [&] {
        int now = level();
        progress(now + 1, now == attemptLevel ? attempt + 1 : 1);
    };
    announce();
    spend->Begin();

    for (;;) {
        view.Refresh();
        GameState state = view.State();
        double now = world.time().time;
        if (phase == Phase::Between && state == GameState::Game) {
            // The battle began.
            phase = Phase::Battle;
            battleStart = now;
            stalemate = false;
            int current = level();
            attempt = current == attemptLevel ? attempt + 1 : 1;
            attemptLevel = current;
            record.level = current + 1;
            record.attempt = attempt;
            record.purchases = spend->purchases;
            record.detail =
                strayResult.empty() ? "" : "a " + strayResult + " screen showed before this battle";
            strayResult.clear();
            battle->unitsBought = 0;
            battle->ForgetBoosters();
            battle->Begin();
            base = nullptr;
            for (auto* spawner : world.FindObjectsOfType<Talgrove::Spawners::UnitSpawner>())
                if (!spawner->IsEnemy()) base = spawner;
        } else if (phase == Phase::Battle &&
                   (state == GameState::Victory || state == GameState::Defeat)) {
            phase = Phase::Result;
            phaseStart = now;
            record.seconds = now - battleStart;
            record.result = stalemate                     ? "stalemate"
                            : state == GameState::Victory ? "victory"
                                                          : "defeat";
            record.baseHp =
                state == GameState::Victory && base ? std::max(0.f, base->HealthPoints()) : 0;
            record.units = battle->unitsBought;
            softBefore = StoredAmount(game.prefs(), "coinsSave");
            hardBefore = StoredAmount(game.prefs(), "hardCurrencySave");
            claimedOn = GameState::None;
        } else if (phase == Phase::Result && state == GameState::Victory &&
                   record.result != "victory" && record.detail.empty()) {
            // The game went on to a victory after the battle had ended.
            record.detail = "the result screen turned from " + record.result + " to victory";
        } else if (phase == Phase::Result && state != GameState::Victory &&
                   state != GameState::Defeat && state != GameState::LevelMap &&
                   state != GameState::None) {
            // Back on the base view: the claim has been paid.
            record.soft = StoredAmount(game.prefs(), "coinsSave") - softBefore;
            record.hard = StoredAmount(game.prefs(), "hardCurrencySave") - hardBefore;
            report(record);
            bool won = record.result == "victory";
            if ((won && level() > setup.lastLevel) || (!won && attempt >= options.maxAttempts))
                return world.time().unscaledTime;
            phase = Phase::Between;
            phaseStart = now;
            started = false;
            claimedOn = GameState::None;
            spend->Begin();
            // The log keeps every line in memory: a campaign keeps only its current battle's.
            engine::Debug::Clear();
            announce();
        }

        if (phase == Phase::Battle && now - battleStart >= options.battleLimit && !stalemate) {
            // Nobody can win: the battle is ended as lost.
            stalemate = true;
            if (auto* manager = Talgrove::Managers::GameManager::Instance())
                manager->ChangeState(GameState::Defeat);
            continue;
        }
        if (phase != Phase::Battle && now - phaseStart > kBetweenBattlesLimit) {
            record.level = level() + 1;
            record.attempt = record.level - 1 == attemptLevel ? attempt + 1 : 1;
            record.result = "stuck";
            record.seconds = 0;
            record.soft = record.hard = 0;
            record.units = 0;
            record.baseHp = 0;
            record.detail = "no battle started within " + Fixed(kBetweenBattlesLimit, 0) +
                            " simulated seconds (screen " + std::string(Talgrove::ToString(state)) +
                            ")";
            // What the player saw, for the designer to look at.
            std::string shot =
                (setup.options->out / ("stuck-seed-" + std::to_string(seed) + ".png")).string();
            std::string why;
            if (SaveScreenshot(world, shot, &why)) record.detail += "; screen in " + shot;
            report(record);
            return world.time().unscaledTime;
        }

        if (!view.FollowTutorial()) {
            switch (state) {
                case GameState::Game:
                    battle->Act(view);
                    break;
                case GameState::Victory:
                case GameState::Defeat:
                    // One claim on each result screen shown.
                    if (claimedOn != state) {
                        // A result screen with no battle of ours under it is a
                        // fault of the game; a player claims it all the same.
                        if (phase != Phase::Result)
                            strayResult = std::string(Talgrove::ToString(state));
                        // The claim the screen shows: a battle that was both lost
                        // and won stacks both result screens.
                        std::string mine = state == GameState::Victory ? "" : "Defeat";
                        std::string other = state == GameState::Victory ? "Defeat" : "";
                        std::vector<std::string> names;
                        if (options.watchAds)
                            names = {"claimX2Button" + mine, "claimX2Button" + other};
                        names.push_back("claimButton" + mine);
                        names.push_back("claimButton" + other);
                        bool tapped = false;
                        for (const std::string& name : names) {
                            engine::Button* claim = view.Button(name);
                            if (view.Reachable(claim)) {
                                tapped = view.Tap(claim);
                                break;
                            }
                        }
                        if (tapped) claimedOn = state;
                    }
                    break;
                case GameState::LevelMap:
                case GameState::None:
                    break;
                default:
                    if (phase == Phase::Between && !started) started = spend->Act(view);
                    break;
            }
        }
        world.Tick(options.step);
    }
}

}  // namespace talgrove_app
