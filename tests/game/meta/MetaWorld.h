#pragma once
#include <memory>
#include <string>
#include <vector>

#include "GameTestWorld.h"
#include "engine/Animator.h"
#include "engine/UI.h"
#include "game/battle/StructureUpgradeHandler.h"
#include "game/flow/GameManager.h"
#include "game/meta/ClaimExp.h"
#include "game/meta/CoinsManager.h"
#include "game/meta/EpochController.h"
#include "game/meta/EvolutionBar.h"
#include "game/meta/HardCurrencyManager.h"
#include "game/meta/LockObject.h"
#include "game/meta/UIExp.h"
#include "game/meta/UnitUpgradeMenu.h"
#include "game/services/CustomAnalytics.h"
#include "game/services/VibrationManager.h"

namespace meta_testing {

using namespace Talgrove;

// A between-battles scene put together piece by piece: each test adds the
// objects it needs, then releases them in the order they were added, as a
// scene load does. Static events are emptied around each test, because
// handlers of a destroyed world would otherwise linger.
class MetaWorld : public testing_support::GameTestWorld {
public:
    MetaWorld() {
        prefs.SetInt("vibration", 1);
        auto& canvasObject = world.CreateUIObject("canvas");
        canvasObject.AddComponent<engine::Canvas>();
        canvas = &canvasObject.transform();
        roots.push_back(&canvasObject);
        Add("CustomAnalytics").AddComponent<Ads::CustomAnalytics>();
        Add("VibrationManager").AddComponent<VibrationManager>();
    }

    // A root object, released with the others.
    engine::GameObject& Add(const std::string& name) {
        auto& object = world.CreateObject(name);
        roots.push_back(&object);
        return object;
    }
    // A screen object under the canvas (released with it).
    engine::GameObject& Ui(const std::string& name, engine::Transform* parent = nullptr,
                           glm::vec2 position = {540, 960}, glm::vec2 size = {200, 100}) {
        // A child is released with its parent, so it enters roots only when that parent has been
        // released already. It then waits for another call to Release.
        auto& object = world.CreateUIObject(name, parent ? parent : canvas);
        auto& rect = static_cast<engine::RectTransform&>(object.transform());
        // Both anchors sit in the parent's lower left corner, so the position is a plain offset
        // from there: an object placed at {100, 200} on the canvas starts its orbs at exactly
        // (100, 200).
        rect.setAnchors({0, 0}, {0, 0});
        rect.setAnchoredPosition(position);
        rect.setSizeDelta(size);
        // Under a tree already released, it joins the next release itself.
        if (object.transform().parent()->gameObject().released()) roots.push_back(&object);
        return object;
    }
    engine::Button& MakeButton(const std::string& name, glm::vec2 position = {540, 960}) {
        auto& object = Ui(name, nullptr, position);
        object.AddComponent<engine::Image>();
        return object.AddComponent<engine::Button>();
    }
    engine::Text& MakeText(const std::string& name) {
        return Ui(name).AddComponent<engine::Text>();
    }

    CoinsManager& AddCoins(const char* stored = nullptr) {
        if (stored) prefs.SetString("coinsSave", stored);
        auto& wallet = Add("CoinsManager").AddComponent<CoinsManager>();
        wallet.currencyText = &MakeText("coinsText");
        return wallet;
    }
    HardCurrencyManager& AddHard(const char* stored = nullptr) {
        if (stored) prefs.SetString("hardCurrencySave", stored);
        auto& wallet = Add("HardCurrencyManager").AddComponent<HardCurrencyManager>();
        wallet.currencyText = &MakeText("hardText");
        return wallet;
    }
    EpochController& AddEpochs(const char* stored = nullptr) {
        // Null leaves the store as it is, so a number the test has written itself is kept.
        if (stored) prefs.SetString("currentEpochIndex", stored);
        return Add("EpochController").AddComponent<EpochController>();
    }
    // The bar with its evolution clip, which calls Evolution half way.
    EvolutionBar& AddBar(int designerThreshold = 40) {
        auto& object = Ui("evolutionBar", nullptr, {540, 1500}, {700, 100});
        auto& fill = object.AddComponent<engine::Image>();
        auto& bar = object.AddComponent<EvolutionBar>();
        // Only a starting value: in Cave the bar changes it to 10.
        bar.maxEvolutionPoints = designerThreshold;
        bar.fillImage = &fill;
        auto controller = std::make_shared<engine::AnimatorController>();
        // The clip lasts 1 s and calls Evolution at 0.5, so a test has to run a little over half a
        // second to see the epoch change. The trigger below starts the clip of the same name.
        controller->clips.push_back({"Evolution", 1.f, false, {{0.5f, "Evolution"}}});
        controller->triggers.emplace_back("Evolution", "Evolution");
        object.AddComponent<engine::Animator>().setController(controller);
        return bar;
    }
    ClaimExp& AddClaimExp(EvolutionBar& bar, int orbs = 3) {
        auto& layer = Ui("claimExp", nullptr, {540, 960}, {1080, 1920});
        auto& claim = layer.AddComponent<ClaimExp>();
        // Orbs fly to the bar's own transform, so the bar has to be added first.
        claim.expDestination = static_cast<engine::RectTransform*>(&bar.transform());
        claim.expSpawnAmountMax = orbs;
        claim.coinsCircleRadius = 50;
        // Builds an orb in whichever world it is handed and captures nothing from this one. Orbs
        // bypass Ui and so do not enter roots. The high move speed keeps flights short enough to
        // finish within the two or three seconds that tests run.
        claim.expTemplate = engine::Template<UIExp>("orb", [](engine::World& w) -> UIExp& {
            auto& orb = w.CreateUIObject("orb");
            auto& exp = orb.AddComponent<UIExp>();
            exp.spreadSpeed = 20;
            exp.moveSpeed = 4000;
            exp.pauseTimer = 0.1f;
            return exp;
        });
        return claim;
    }

    void Release() {
        for (auto* root : roots) world.Release(*root);
        // Emptied so that a later call releases only what was added since.
        roots.clear();
    }
    // Releases everything and runs the first frame (every Start).
    void Begin() {
        Release();
        Step();
    }

    int Orbs() const { return static_cast<int>(world.FindObjectsOfType<UIExp>().size()); }
    // The fallback text tells a key that was not written from one that holds an empty string.
    std::string Stored(const std::string& key) const { return prefs.GetString(key, "<absent>"); }
    // Design events of that name sent to analytics.
    int Reported(const std::string& name) const {
        int count = 0;
        for (const auto& entry : record.ForService("design"))
            if (entry.name == name) ++count;
        return count;
    }

    // The default parent for Ui, set in the constructor.
    engine::Transform* canvas = nullptr;
    // Objects waiting for release, in the order they were added; the world owns them.
    std::vector<engine::GameObject*> roots;
};

}  // namespace meta_testing
