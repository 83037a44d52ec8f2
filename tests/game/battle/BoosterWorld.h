#pragma once
#include <memory>
#include <string>
#include <vector>

#include "BattleWorld.h"
#include "FlowWorld.h"
#include "ShippedContent.h"
#include "game/battle/Booster.h"
#include "game/battle/BoosterController.h"
#include "game/battle/CurrencyManager.h"
#include "game/battle/FrozeBooster.h"
#include "game/battle/StructureUpgradeHandler.h"
#include "game/battle/Unit.h"
#include "game/battle/UnitTemplates.h"
#include "game/battle/WaveController.h"
#include "game/scene/AdsScene.h"
#include "game/scene/BoosterScene.h"
#include "game/scene/UiKit.h"
#include "platform/RecordingAds.h"

namespace booster_testing {

using Talgrove::Booster;
using Talgrove::BoosterController;
using Talgrove::Boosters;
using Talgrove::FrozeBooster;
using Talgrove::WaveController;
using Talgrove::Managers::CurrencyManager;
using Talgrove::Managers::GameManager;
using Talgrove::Managers::GameState;
using Talgrove::Units::Unit;

// The ad service outlives the world, whose listeners unsubscribe from it.
struct AdsHolder {
    platform::RecordingAdMediation ads;
};

// A game scene with the managers, the battle currency, a battle screen on a
// canvas and the boosters built by the game's own builder. Waves are
// started by raising the wave controller's two events in its order.
class BoosterWorld : private AdsHolder, public flow_testing::FlowWorld {
public:
    BoosterWorld() {
        Talgrove::GameServices::Of(world).ads = &ads;
        prefs.SetInt("vibration", 1);
        content.hideTime = 0.3f;
        content.boosterTimer = 5;
        content.multiplier = 10;
        content.meteor.path = {{6, 6}, {4, 0.5f}, {-6, 0.5f}};
        content.meteor.radius = 1;
        content.meteor.fallTime = 1;
        content.meteor.trailLinger = 0.5f;
        extra = [this](engine::World& w) {
            currency = &w.CreateObject("currency").AddComponent<CurrencyManager>();
            auto& canvas = w.CreateUIObject("MainCanvas");
            canvas.AddComponent<engine::Canvas>();
            auto& mainGame = Talgrove::SceneKit::Node(w, "mainGame", canvas.transform(),
                                                      Talgrove::SceneKit::Place::Fill());
            Talgrove::BuildBoosters(w, content, mainGame.transform());
            if (withAds)
                Talgrove::BuildAds(w, {30, Talgrove::LoadAdsUi(testing_support::ShippedContent())},
                                   {"sdk-key", "inter-unit", "rewarded-unit", "banner-unit"});
        };
    }

    // A fresh scene whose battle has begun, at this income.
    void Battle(float income = 2) {
        // The income is set before the state changes to Game, because the currency booster works
        // out its label from the rate when it appears at the start of the battle.
        Start();
        if (withAds) ads.RaiseInitialized();
        SetIncome(income);
        game().ChangeState(GameState::Game);
        Step();
    }
    // The next battle, after a scene reload.
    void NextBattle(float income = 2) {
        // The reload replaces the currency manager, so the income has to be set again for the new
        // one.
        Reload();
        SetIncome(income);
        Step();
        game().ChangeState(GameState::Game);
        Step();
    }

    // Swaps in a table that holds only a default value, then calls the manager's own upgrade
    // handler so that it takes up the new rate. It needs a built scene, as currency is null before
    // that.
    void SetIncome(float rate) {
        auto table = std::make_shared<Talgrove::FloatListValuesSO>();
        table->DefaultValue = rate;
        currency->currencyIncomeValuesSO = table;
        currency->StructureUpgradeOnOnStructureUpgraded(0, Talgrove::StructureUpgrade::Income);
    }

    void StartWave(Boosters booster) {
        WaveController::OnWaveSpawned(world).Invoke();
        if (WaveController::OnWaveHaveBooster(world).HasHandlers())
            WaveController::OnWaveHaveBooster(world).Invoke(booster);
    }

    BoosterController& controller() const { return *world.FindObjectOfType<BoosterController>(); }

    // Live booster roots, by object name, in creation order.
    std::vector<std::string> Shown() const {
        std::vector<std::string> names;
        for (Booster* booster : world.FindObjectsOfType<Booster>())
            names.push_back(booster->gameObject().name());
        return names;
    }
    // Object names are the kind plus "Booster", so "froze" finds "frozeBooster". Gives null when
    // that booster is not in the scene.
    Booster* Find(const std::string& kind) const {
        engine::GameObject* object = world.FindObject(kind + "Booster");
        return object ? object->GetComponent<Booster>() : nullptr;
    }
    // The booster must be in the scene, since the lookup is dereferenced directly; use Find() to
    // ask whether it is there.
    engine::Button& ButtonOf(const std::string& kind) const {
        return *world.FindObject(kind + "BoosterButton")->GetComponent<engine::Button>();
    }

    // A released melee unit that starts in the next frame.
    Unit& MakeUnit(const battle_testing::UnitRecipe& unit) {
        auto made = Talgrove::Units::MakeUnitTemplate(
            units, battle_testing::BattleWorld::Stats(unit), unit.enemy);
        return world.Instantiate(made, unit.at);
    }

    using AdsHolder::ads;
    Talgrove::BoosterContent content;
    bool withAds = false;
    // Owned by the world and valid only once a scene has been built.
    CurrencyManager* currency = nullptr;
    Talgrove::UnitsContent units;
};

}  // namespace booster_testing
