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

using simulation::Fixed;
using Talgrove::Managers::GameState;

// Simulated seconds the screens between battles may take before the
// campaign counts as stuck there (a step that never lets a player on).
constexpr double kBetweenBattlesLimit = 600;

std::uint32_t StoredAmount(const engine::PreferenceStore& prefs, const char* key) {
    std::string text = prefs.GetString(key, "0");
    return static_cast<std::uint32_t>(std::strtoul(text.c_str(), nullptr, 10));
}

// One campaign: the game between battles, in a battle and on its result
// screen, played by the policies until the last level is won, a level is
// lost too often, or the screens between battles hold the player too long.
class Campaign {
public:
    Campaign(const CampaignSetup& setup, std::uint32_t seed,
             const std::function<void(const BattleRecord&)>& report,
             const std::function<void(int level, int attempt)>& progress)
        : setup_(setup),
          options_(*setup.options),
          seed_(seed),
          report_(report),
          progress_(progress),
          game_(AppOptionsFor(setup, seed)),
          world_(game_.world()),
          view_(world_),
          battle_(MakeBattlePolicy(options_.battle)),
          spend_(MakeSpendPolicy(options_.spend)) {
        battle_->watchAds = options_.watchAds;
        record_.seed = seed;
        record_.battle = options_.battle;
        record_.spend = options_.spend;
        phaseStart_ = world_.time().time;
    }

    // Returns the simulated seconds the campaign took.
    double Play() {
        if (Level() > setup_.lastLevel) return 0;
        Announce();
        spend_->Begin();
        for (;;) {
            view_.Refresh();
            GameState state = view_.State();
            double now = world_.time().time;
            if (phase_ == Phase::Between && state == GameState::Game) {
                BattleBegan(now);
            } else if (phase_ == Phase::Battle &&
                       (state == GameState::Victory || state == GameState::Defeat)) {
                BattleEnded(state, now);
            } else if (phase_ == Phase::Result && state == GameState::Victory &&
                       record_.result != "victory" && record_.detail.empty()) {
                // The game went on to a victory after the battle had ended.
                record_.detail = "the result screen turned from " + record_.result + " to victory";
            } else if (phase_ == Phase::Result && state != GameState::Victory &&
                       state != GameState::Defeat && state != GameState::LevelMap &&
                       state != GameState::None) {
                // Back on the base view: the claim has been paid.
                if (ClaimPaid(now)) return world_.time().unscaledTime;
            }

            if (phase_ == Phase::Battle && now - battleStart_ >= options_.battleLimit &&
                !stalemate_) {
                // Nobody can win: the battle is ended as lost.
                stalemate_ = true;
                if (auto* manager = Talgrove::Managers::GameManager::Instance(world_))
                    manager->ChangeState(GameState::Defeat);
                continue;
            }
            if (phase_ != Phase::Battle && now - phaseStart_ > kBetweenBattlesLimit) {
                ReportStuck(state);
                return world_.time().unscaledTime;
            }
            if (!view_.FollowTutorial()) Act(state);
            world_.Tick(options_.step);
        }
    }

private:
    enum class Phase { Between, Battle, Result };

    static AppOptions AppOptionsFor(const CampaignSetup& setup, std::uint32_t seed) {
        AppOptions app;
        app.headless = true;
        app.developerMode = false;  // a campaign is played as a player sees the game
        app.dataDir = setup.dataDir;
        app.content = setup.content;
        app.memoryPrefs = setup.store;
        app.writeFiles = false;  // a worker writes only what it reports
        app.seed = seed;
        app.step = setup.options->step;
        return app;
    }

    int Level() const { return Talgrove::Managers::LevelManager::Instance(world_)->CurrentLevel(); }

    void Announce() {
        int now = Level();
        progress_(now + 1, now == attemptLevel_ ? attempt_ + 1 : 1);
    }

    void BattleBegan(double now) {
        phase_ = Phase::Battle;
        battleStart_ = now;
        stalemate_ = false;
        int current = Level();
        attempt_ = current == attemptLevel_ ? attempt_ + 1 : 1;
        attemptLevel_ = current;
        record_.level = current + 1;
        record_.attempt = attempt_;
        record_.purchases = spend_->purchases;
        record_.detail =
            strayResult_.empty() ? "" : "a " + strayResult_ + " screen showed before this battle";
        strayResult_.clear();
        battle_->unitsBought = 0;
        battle_->ForgetBoosters();
        battle_->Begin();
        base_ = nullptr;
        for (auto* spawner : world_.FindObjectsOfType<Talgrove::Spawners::UnitSpawner>())
            if (!spawner->IsEnemy()) base_ = spawner;
        // The battle has just begun: the base stands at its full health.
        baseFull_ = base_ ? base_->HealthPoints() : 0;
    }

    void BattleEnded(GameState state, double now) {
        phase_ = Phase::Result;
        phaseStart_ = now;
        record_.seconds = now - battleStart_;
        record_.result = stalemate_                    ? "stalemate"
                         : state == GameState::Victory ? "victory"
                                                       : "defeat";
        record_.baseHp =
            state == GameState::Victory && base_ ? std::max(0.f, base_->HealthPoints()) : 0;
        record_.baseHpShare = baseFull_ > 0 ? std::min(1.0, record_.baseHp / baseFull_) : 0;
        record_.units = battle_->unitsBought;
        softBefore_ = StoredAmount(game_.prefs(), "coinsSave");
        hardBefore_ = StoredAmount(game_.prefs(), "hardCurrencySave");
        claimedOn_ = GameState::None;
    }

    // Reports the battle with what its claim paid; true when the campaign is over.
    bool ClaimPaid(double now) {
        record_.soft = StoredAmount(game_.prefs(), "coinsSave") - softBefore_;
        record_.hard = StoredAmount(game_.prefs(), "hardCurrencySave") - hardBefore_;
        report_(record_);
        bool won = record_.result == "victory";
        if ((won && Level() > setup_.lastLevel) || (!won && attempt_ >= options_.maxAttempts))
            return true;
        phase_ = Phase::Between;
        phaseStart_ = now;
        started_ = false;
        claimedOn_ = GameState::None;
        spend_->Begin();
        // The log keeps every line in memory: a campaign keeps only its current battle's.
        engine::Debug::Clear();
        Announce();
        return false;
    }

    void ReportStuck(GameState state) {
        record_.level = Level() + 1;
        record_.attempt = record_.level - 1 == attemptLevel_ ? attempt_ + 1 : 1;
        record_.result = "stuck";
        record_.seconds = 0;
        record_.soft = record_.hard = 0;
        record_.units = 0;
        record_.baseHp = record_.baseHpShare = 0;
        record_.detail = "no battle started within " + Fixed(kBetweenBattlesLimit, 0) +
                         " simulated seconds (screen " + std::string(Talgrove::ToString(state)) +
                         ")";
        // What the player saw, for the designer to look at.
        std::string shot =
            (options_.out / ("stuck-seed-" + std::to_string(seed_) + ".png")).string();
        std::string why;
        if (SaveScreenshot(world_, shot, &why)) record_.detail += "; screen in " + shot;
        report_(record_);
    }

    // What the player does on this screen when no tutorial step leads.
    void Act(GameState state) {
        // The evolution's reveal holds the screen, whatever lies under it,
        // until dismissed: a player does that before anything else.
        if (state != GameState::Game)
            if (engine::Button* reveal = view_.Button("evolutionContinueButton");
                view_.Reachable(reveal) && view_.Tap(reveal))
                return;
        switch (state) {
            case GameState::Game:
                battle_->Act(view_);
                break;
            case GameState::Victory:
            case GameState::Defeat:
                // One claim on each result screen shown.
                if (claimedOn_ != state) Claim(state);
                break;
            case GameState::LevelMap:
            case GameState::None:
                break;
            default:
                if (phase_ == Phase::Between && !started_) started_ = spend_->Act(view_);
                break;
        }
    }

    void Claim(GameState state) {
        // A result screen with no battle of ours under it is a fault of the
        // game; a player claims it all the same.
        if (phase_ != Phase::Result) strayResult_ = std::string(Talgrove::ToString(state));
        // The claim the screen shows: a battle that was both lost and won
        // stacks both result screens.
        std::string mine = state == GameState::Victory ? "" : "Defeat";
        std::string other = state == GameState::Victory ? "Defeat" : "";
        std::vector<std::string> names;
        if (options_.watchAds) names = {"claimX2Button" + mine, "claimX2Button" + other};
        names.push_back("claimButton" + mine);
        names.push_back("claimButton" + other);
        bool tapped = false;
        for (const std::string& name : names) {
            engine::Button* claim = view_.Button(name);
            if (view_.Reachable(claim)) {
                tapped = view_.Tap(claim);
                break;
            }
        }
        if (tapped) claimedOn_ = state;
    }

    const CampaignSetup& setup_;
    const SimulateOptions& options_;
    std::uint32_t seed_;
    const std::function<void(const BattleRecord&)>& report_;
    const std::function<void(int level, int attempt)>& progress_;
    GameApp game_;
    engine::World& world_;
    PlayerView view_;
    std::unique_ptr<BattlePolicy> battle_;
    std::unique_ptr<SpendPolicy> spend_;

    Phase phase_ = Phase::Between;
    BattleRecord record_;
    int attemptLevel_ = -1, attempt_ = 0;
    double phaseStart_ = 0;
    double battleStart_ = 0;
    bool stalemate_ = false, started_ = false;
    GameState claimedOn_ = GameState::None;
    std::string strayResult_;
    std::uint32_t softBefore_ = 0, hardBefore_ = 0;
    engine::Ref<Talgrove::Spawners::UnitSpawner> base_;
    double baseFull_ = 0;
};

}  // namespace

double RunCampaign(const CampaignSetup& setup, std::uint32_t seed,
                   const std::function<void(const BattleRecord&)>& report,
                   const std::function<void(int level, int attempt)>& progress) {
    return Campaign(setup, seed, report, progress).Play();
}

}  // namespace talgrove_app
