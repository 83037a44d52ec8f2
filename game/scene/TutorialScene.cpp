#include "game/scene/TutorialScene.h"

#include <array>
#include <iterator>
#include <stdexcept>
#include <string>

#include "game/flow/Fader.h"
#include "game/foundation/UIBouncer.h"
#include "game/meta/UnitUpgradeMenu.h"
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
    // Each step's part (named after the step) holds its arrow and caption.
    static constexpr auto kNeeds = [] {
        constexpr std::size_t steps = std::size(kStepButtons);
        std::array<SceneKit::WidgetNeed, 1 + 3 * steps> needs{};
        needs[0] = {"hints", "tutorialBlocker", SceneKit::WidgetKind::Image};
        for (std::size_t i = 0; i < steps; ++i) {
            const char* part = EnumNames<Tutorials>::names[i].data();
            needs[1 + 3 * i] = {part, "hint", SceneKit::WidgetKind::Node};
            needs[2 + 3 * i] = {part, "arrow", SceneKit::WidgetKind::Image};
            needs[3 + 3 * i] = {part, "caption", SceneKit::WidgetKind::Label};
        }
        return needs;
    }();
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

    for (std::size_t i = 0; i < std::size(kStepButtons); ++i) {
        auto& point = Built(world, kStepButtons[i]).AddComponent<TutorialPoint>();
        point.sortingOrder = faderOrder + 2;
        // The first button on the object or below it, active or not.
        point.button = point.GetComponentInChildren<engine::Button>(true);
        // On the button, so it moves with it and is lifted above the dimmer with it.
        SceneKit::BuiltWidgets hint = SceneKit::Build(
            world, ui, std::string(ToString(static_cast<Tutorials>(i))), &point.transform());
        point.hint = &hint.Object("hint");
        point.hint->SetActive(false);
        point.arrow = &hint.Rect("arrow");
        auto& bounce = hint.Object("arrow").AddComponent<HCTalgroveCore::UIBouncer>();
        bounce.bounceTime = 0.8f;
        bounce.bounceKoef = 0.12f;
        bounce.useUnscaledTime = true;  // the first purchase step freezes the battle
        controller.tutorialPoints.emplace_back(&point);
    }
    // The unit the unlock steps sell: the card of the highlighted unlock button
    // (a scene without cards starts them by the coins alone).
    auto& unlockButton = Built(world, kStepButtons[static_cast<int>(Tutorials::UnlockUnit_2)]);
    controller.firstUnlockCard = unlockButton.GetComponentInParent<UnitUpgradeMenu>();
    return controller;
}

}  // namespace Talgrove
