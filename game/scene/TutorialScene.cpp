#include "game/scene/TutorialScene.h"

#include <iterator>
#include <stdexcept>
#include <string>

#include "game/flow/Fader.h"
#include "game/foundation/UIBouncer.h"
#include "game/presentation/TutorialController.h"
#include "game/scene/UiBuilder.h"

namespace Talgrove {

using engine::GameObject;
using engine::World;

namespace {

// The button each step highlights, by step.
constexpr const char* kStepButtons[] = {
    "startGameButton",     // StartTutorial_1: the first battle
    "unit1Button",         // StartTutorial_2: the first unit
    "upgradeTab",          // UnlockUnit_1: the upgrades
    "Unit2_unlockButton",  // UnlockUnit_2: the second unit
    "battleTab",           // UnlockUnit_3: back to the base
    "artifactsTab",        // BuyArtifact_1: the artifacts
    "buyButton",           // BuyArtifact_2: a chest
};
static_assert(std::size(kStepButtons) == static_cast<std::size_t>(Tutorials::None));

// An object of the scene being built; missing means the scene wiring broke.
GameObject& Built(World& world, const std::string& name) {
    GameObject* found = nullptr;
    for (GameObject* object : world.Objects()) {
        if (object->released() || object->name() != name) continue;
        if (found) throw std::logic_error("tutorial: more than one object named \"" + name + "\"");
        found = object;
    }
    if (!found) throw std::logic_error("tutorial: the scene has no object named \"" + name + "\"");
    return *found;
}

}  // namespace

std::shared_ptr<const SceneKit::UiScreen> LoadTutorialUi(const std::filesystem::path& contentDir) {
    static constexpr SceneKit::WidgetNeed kNeeds[] = {
        {"hints", "tutorialBlocker", SceneKit::WidgetKind::Image},
        {"hints", "tutorialArrow", SceneKit::WidgetKind::Image},
    };
    return SceneKit::LoadUiScreen(contentDir, "tutorial", kNeeds);
}

TutorialController& BuildTutorial(World& world, const SceneKit::UiScreen& ui) {
    GameObject& faderCanvas = Built(world, "FaderCanvas");
    auto* fader = faderCanvas.GetComponentInChildren<Fader>(true);
    if (!fader) throw std::logic_error("tutorial: the fader canvas holds no fader");
    int faderOrder = faderCanvas.GetComponent<engine::Canvas>()->sortingOrder;

    // Above the dimmer, below the lifted button (faderOrder + 2).
    auto& canvasObject = world.CreateUIObject("TutorialCanvas");
    canvasObject.AddComponent<engine::Canvas>().sortingOrder = faderOrder + 1;
    auto& controller = canvasObject.AddComponent<TutorialController>();
    controller.fader = fader;

    SceneKit::BuiltWidgets built = SceneKit::Build(world, ui, "hints", &canvasObject.transform());
    controller.rayCastBlocker = &built.Object("tutorialBlocker");
    // Pointing down at the middle of the button's top edge.
    GameObject& arrow = built.Object("tutorialArrow");
    auto& bounce = arrow.AddComponent<HCTalgroveCore::UIBouncer>();
    bounce.bounceTime = 0.8f;
    bounce.bounceKoef = 0.12f;
    bounce.useUnscaledTime = true;  // the first purchase step freezes the battle
    controller.tutorialArrow = &built.Rect("tutorialArrow");

    for (const char* name : kStepButtons) {
        auto& point = Built(world, name).AddComponent<TutorialPoint>();
        point.sortingOrder = faderOrder + 2;
        // The first button on the object or below it, active or not.
        point.button = point.GetComponentInChildren<engine::Button>(true);
        controller.tutorialPoints.emplace_back(&point);
    }
    return controller;
}

}  // namespace Talgrove
