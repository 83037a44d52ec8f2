#include "scene/TutorialScene.h"

#include <iterator>
#include <stdexcept>
#include <string>

#include "flow/Fader.h"
#include "foundation/UIBouncer.h"
#include "presentation/TutorialController.h"
#include "scene/UiKit.h"

namespace Talgrove {

using engine::Color;
using engine::GameObject;
using engine::World;
using SceneKit::Place;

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

TutorialController& BuildTutorial(World& world) {
    GameObject& faderCanvas = Built(world, "FaderCanvas");
    auto* fader = faderCanvas.GetComponentInChildren<Fader>(true);
    if (!fader) throw std::logic_error("tutorial: the fader canvas holds no fader");
    int faderOrder = faderCanvas.GetComponent<engine::Canvas>()->sortingOrder;

    // Above the dimmer, below the lifted button (faderOrder + 2).
    auto& canvasObject = world.CreateUIObject("TutorialCanvas");
    canvasObject.AddComponent<engine::Canvas>().sortingOrder = faderOrder + 1;
    auto& controller = canvasObject.AddComponent<TutorialController>();
    controller.fader = fader;

    auto& blocker = SceneKit::Panel(world, "tutorialBlocker", canvasObject.transform(),
                                    Place::Fill(), Color::Clear());
    blocker.gameObject().SetActive(false);
    controller.rayCastBlocker = &blocker.gameObject();

    // Pointing down at the middle of the button's top edge.
    auto& arrow =
        SceneKit::Panel(world, "tutorialArrow", canvasObject.transform(),
                        Place::At({0.5f, 0.5f}, {0, 0}, {120, 160}), Color::White(), "arrow_hint");
    arrow.raycastTarget = false;
    arrow.rectTransform().setPivot({0.5f, 0});
    auto& bounce = arrow.gameObject().AddComponent<HCTalgroveCore::UIBouncer>();
    bounce.bounceTime = 0.8f;
    bounce.bounceKoef = 0.12f;
    bounce.useUnscaledTime = true;  // the first purchase step freezes the battle
    arrow.gameObject().SetActive(false);
    controller.tutorialArrow = &arrow.rectTransform();

    for (const char* name : kStepButtons) {
        auto& point = Built(world, name).AddComponent<TutorialPoint>();
        point.sortingOrder = faderOrder + 2;
        controller.tutorialPoints.emplace_back(&point);
    }
    return controller;
}

}  // namespace Talgrove
