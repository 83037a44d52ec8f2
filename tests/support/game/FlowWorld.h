#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "GameTestWorld.h"
#include "game/data/WavesSO.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelManager.h"
#include "game/meta/EpochController.h"
#include "game/services/CustomAnalytics.h"
#include "game/services/VibrationManager.h"

namespace flow_testing {

using Talgrove::Managers::GameManager;
using Talgrove::Managers::GameState;
using Talgrove::Managers::LevelManager;

// Levels of one wave each, one enemy per wave.
inline std::shared_ptr<const Talgrove::WavesSO> SmallLevels(int count) {
    std::vector<Talgrove::Level> levels(static_cast<std::size_t>(count));
    for (auto& level : levels)
        level.waves.push_back(
            {Talgrove::Boosters::None, {{Talgrove::Epoch::Cave, Talgrove::UnitType::Unit1, 1}}});
    return std::make_shared<const Talgrove::WavesSO>(std::move(levels));
}

// A game scene (build index 0) holding the managers in the game's order,
// plus whatever a test adds. Static events are emptied around each test,
// since handlers of objects in a destroyed world would otherwise linger.
class FlowWorld : public testing_support::GameTestWorld {
public:
    FlowWorld() {
        world.RegisterScene(0, "Game", [this](engine::World& w) {
            auto& analytics =
                w.CreateObject("CustomAnalytics").AddComponent<Talgrove::Ads::CustomAnalytics>();
            analytics.devKeyAttribution = "dev-key";
            analytics.appIdAttribution = "app-id";
            auto& levelManager = w.CreateObject("LevelManager").AddComponent<LevelManager>();
            levelManager.levels = levels;
            levelManager.levelLoopStart = levelLoopStart;
            if (withEpochs)
                w.CreateObject("EpochController").AddComponent<Talgrove::EpochController>();
            w.CreateObject("VibrationManager").AddComponent<VibrationManager>();
            w.CreateObject("GameManager").AddComponent<GameManager>();
            if (extra) extra(w);
        });
    }

    // Builds the scene; its managers wake, nothing has started yet.
    void Load() { world.LoadScene(0); }
    // Builds the scene and runs its first frame (the manager enters GameField).
    void Start() {
        Load();
        Step();
    }
    void Reload() {
        world.LoadSceneAsync(0);
        Step();
    }

    GameManager& game() const { return *GameManager::Instance(world); }
    LevelManager& levelManager() const { return *LevelManager::Instance(world); }
    Talgrove::Ads::CustomAnalytics& analyticsEntry() const {
        return *Talgrove::Ads::CustomAnalytics::Analytics(world);
    }

    std::string Stored(const std::string& key) const { return prefs.GetString(key, "<absent>"); }

    // Attribution events, described, in order.
    std::vector<std::string> Attribution() const {
        std::vector<std::string> found;
        for (const auto& entry : record.ForService("attribution"))
            if (entry.op == "send_event") found.push_back(entry.Describe());
        return found;
    }

    std::shared_ptr<const Talgrove::WavesSO> levels = SmallLevels(3);
    int levelLoopStart = 0;
    bool withEpochs = true;
    std::function<void(engine::World&)> extra;
};

}  // namespace flow_testing
