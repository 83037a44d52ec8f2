#pragma once
#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "GameTestWorld.h"
#include "ShippedContent.h"
#include "engine/UI.h"
#include "game/battle/Unit.h"
#include "game/data/WavesSO.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelManager.h"
#include "game/foundation/UIHider.h"
#include "game/meta/ClaimCoins.h"
#include "game/meta/CoinsManager.h"
#include "game/meta/HardCurrencyManager.h"
#include "game/meta/TemporaryCoinsCounter.h"
#include "game/meta/UICoin.h"
#include "game/meta/VictoryDefeatScreen.h"
#include "game/scene/AdsScene.h"
#include "game/scene/ClaimScene.h"
#include "game/scene/UiKit.h"
#include "game/services/AdsManager.h"
#include "game/services/CustomAnalytics.h"
#include "platform/RecordingAds.h"

namespace claim_testing {

using namespace Talgrove;
using Managers::GameManager;
using Managers::GameState;
using Managers::LevelManager;
using SceneKit::Place;

// The game scene (build index 0) cut down to what the reward claim touches:
// the managers, the wallet bar with its two wallets and icons, the battle's
// coin counter, the two result screens (inactive until the battle ends, as
// in the game), the claim as the game builds it (BuildClaim) and the ads
// manager on a recording ad service. Reloads rebuild it and are counted.
// Static events are emptied around each test, since handlers of a
// destroyed world would otherwise linger.
class ClaimWorld {
public:
    platform::RecordingAdMediation ads;  // outlives the world, as in the game
    testing_support::GameTestWorld t;

    ClaimContent content;
    bool withCounter = true;
    std::function<void(engine::World&, engine::Transform& canvas)> extra;
    int builds = 0;

    ClaimWorld() {
        content.coinSpeed = 3000;
        content.scatterRadius = 60;
        content.coinsSpawnAmountMax = 10;
        GameServices::Of(t.world).ads = &ads;
        t.world.RegisterScene(0, "Game", [this](engine::World& w) { Build(w); });
    }

    // Builds the scene at a stored level, lets the ad service report it is
    // ready and runs the first frame: the state is GameField.
    void Start(int level = 0) {
        t.prefs.SetString("Level", std::to_string(level));
        t.world.LoadScene(0);
        ads.RaiseInitialized();
        t.Step();
        ads.Clear();
        t.record.Clear();
        Watch();
    }

    // The battle: starts it and kills enemies worth the given coins.
    void Battle(std::initializer_list<std::uint32_t> kills = {}) {
        Game().ChangeState(GameState::Game);
        for (std::uint32_t coins : kills) Kill(coins);
    }
    // Ends the battle as the game does: the level advances on a victory, the
    // state changes, and the screen controller activates the result screen;
    // its first frame runs.
    void End(GameState result) {
        if (result == GameState::Victory) LevelManager::Instance(t.world)->LevelComplete();
        Game().ChangeState(result);
        Screen(result == GameState::Victory).SetActive(true);
        t.Step();
    }

    void Kill(std::uint32_t coins) {
        // An enemy that never wakes: only its side and its coins are read.
        auto& object = t.world.CreateObject("enemy");
        object.SetActive(false);
        auto& unit = object.AddComponent<Units::Unit>();
        unit.isEnemy = true;
        unit.coinsPerKill = coins;
        t.world.Release(object);
        Units::Unit::OnAnyUnitDead(t.world).Invoke(&unit);
        t.world.Destroy(object);
    }

    GameManager& Game() const { return *GameManager::Instance(t.world); }
    ClaimCoins& Claimer() const { return *t.world.FindObjectOfType<ClaimCoins>(); }
    TemporaryCoinsCounter* Counter() const {
        return t.world.FindObjectOfType<TemporaryCoinsCounter>();
    }
    engine::GameObject& Screen(bool win) const {
        return *Named(win ? "victoryScreen" : "defeatScreen");
    }
    engine::Button& Button(const std::string& name) const {
        auto* object = Named(name);
        return *object->GetComponent<engine::Button>();
    }
    engine::GameObject* Named(const std::string& name) const {
        for (engine::GameObject* object : t.world.Objects())
            if (object->name() == name && !object->destroyPending()) return object;
        return nullptr;
    }
    std::string Text(const std::string& name) const {
        return Named(name)->GetComponent<engine::Text>()->text;
    }
    std::string Stored(const std::string& key) const { return t.prefs.GetString(key, "<absent>"); }
    int Coins() const { return static_cast<int>(t.world.FindObjectsOfType<UICoin>().size()); }
    int Reported(const std::string& designName) const {
        int count = 0;
        for (const auto& entry : t.record.ForService("design"))
            if (entry.name == designName) ++count;
        return count;
    }

    // What each landing coin added to each wallet, in landing order, and
    // the moments of the last-landing event.
    std::vector<std::uint32_t> softLandings, hardLandings;
    int landings = 0;
    std::vector<int> allClaimedAfter;  // landings so far, at each event

    static std::vector<std::uint32_t> Sorted(std::vector<std::uint32_t> values) {
        std::sort(values.begin(), values.end());
        return values;
    }

private:
    void Watch() {
        // Added after the scene's own handlers: the wallets have moved when these run.
        CoinsManager::MoneyChangedEvent(t.world).Add(
            engine::HandlerKey::Tagged(this, 1), [this](std::uint32_t balance) {
                if (balance != soft_) softLandings.push_back(balance - soft_);
                soft_ = balance;
            });
        HardCurrencyManager::HardCurrencyChangeEvent(t.world).Add(
            engine::HandlerKey::Tagged(this, 2), [this](std::uint32_t balance) {
                if (balance != hard_) hardLandings.push_back(balance - hard_);
                hard_ = balance;
            });
        soft_ = CoinsManager::Instance(t.world)->Currency();
        hard_ = HardCurrencyManager::Instance(t.world)->Currency();
        UICoin::OnAnyCoinCollected(t.world).Add(engine::HandlerKey::Tagged(this, 3),
                                                [this] { ++landings; });
        // A coin credits its wallet before it announces itself, so the
        // wallet records already hold the landing that raised the event.
        ClaimCoins::OnAllCoinsClaimed(t.world).Add(engine::HandlerKey::Tagged(this, 4), [this] {
            allClaimedAfter.push_back(static_cast<int>(softLandings.size() + hardLandings.size()));
        });
    }

    void Build(engine::World& w) {
        ++builds;
        w.CreateObject("CustomAnalytics").AddComponent<Ads::CustomAnalytics>();
        auto& levels = w.CreateObject("LevelManager").AddComponent<LevelManager>();
        levels.levels = std::make_shared<WavesSO>(std::vector<Level>(10));
        w.CreateObject("GameManager").AddComponent<GameManager>();

        auto& canvasObject = w.CreateUIObject("MainCanvas");
        canvasObject.AddComponent<engine::Canvas>();
        engine::Transform& canvas = canvasObject.transform();
        auto screen = [&](const char* name) -> HCTalgroveCore::UIElement& {
            auto& object = SceneKit::Node(w, name, canvas, Place::Fill());
            object.AddComponent<engine::CanvasGroup>();
            auto& hider = object.AddComponent<HCTalgroveCore::UIHider>();
            object.SetActive(false);
            return hider;
        };
        auto& victory = screen("victoryScreen");
        auto& defeat = screen("defeatScreen");

        // The wallet bar as the wallets are built (MetaScene).
        auto& bar =
            SceneKit::Node(w, "walletBar", canvas, Place::At({0, 1}, {360, -260}, {680, 90}));
        struct Wallet {
            engine::GameObject* back;
            engine::Text* text;
            engine::RectTransform* icon;
        };
        auto wallet = [&](const std::string& name, float x) -> Wallet {
            auto& back = SceneKit::Node(w, name, bar.transform(),
                                        Place::At({0.5f, 0.5f}, {x, 0}, {320, 90}));
            auto& icon = SceneKit::Node(w, name + "Icon", back.transform(),
                                        Place::At({0, 0.5f}, {48, 0}, {70, 70}));
            return {&back,
                    &SceneKit::Label(w, name + "Text", back.transform(), Place::Fill(), "0", 40),
                    &SceneKit::Rect(icon)};
        };
        Wallet coins = wallet("coinsWallet", -170);
        Wallet hard = wallet("hardCurrencyWallet", 170);
        coins.back->AddComponent<CoinsManager>().currencyText = coins.text;
        hard.back->AddComponent<HardCurrencyManager>().currencyText = hard.text;

        if (withCounter) {
            auto& counter = w.CreateObject("coinsCollected").AddComponent<TemporaryCoinsCounter>();
            counter.winScreenCoinsTextMesh = &SceneKit::Label(
                w, "winScreenCoinsText", victory.transform(), Place::Fill(), "0", 40);
            counter.loseScreenCoinsTextMesh = &SceneKit::Label(
                w, "loseScreenCoinsText", defeat.transform(), Place::Fill(), "0", 40);
        }
        BuildClaim(w, content,
                   {canvas, victory, defeat, *coins.icon, *hard.icon,
                    LoadClaimUi(testing_support::ShippedContent())});
        // No cool-down, so the interstitial gate is the level alone.
        BuildAds(w, {0, LoadAdsUi(testing_support::ShippedContent())},
                 {"sdk-key", "inter-unit", "rewarded-unit", "banner-unit"});
        if (extra) extra(w, canvas);
    }

    std::uint32_t soft_ = 0, hard_ = 0;
};

}  // namespace claim_testing
