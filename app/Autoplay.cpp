#include "Autoplay.h"

#include "ScriptRunner.h"

#include "battle/UnitButton.h"
#include "engine/UI.h"
#include "flow/GameManager.h"
#include "presentation/TutorialController.h"

namespace talgrove_app {

void Autoplay::BeforeFrame(engine::World& world) {
    using Talgrove::Managers::GameManager;
    using Talgrove::Managers::GameState;
    if (!enabled) return;
    auto* manager = GameManager::Instance();
    if (!manager || manager->State() != GameState::Game) return;
    // A highlighted tutorial step takes every tap but its own button's.
    if (auto* tutorial = world.FindObjectOfType<Talgrove::TutorialController>();
        tutorial && tutorial->IsHighlightUsable()) {
        auto& highlighted =
            static_cast<engine::RectTransform&>(tutorial->HighlightedButton()->transform());
        world.QueueTap(highlighted.WorldRect().center());
        ++taps_;
        return;
    }
    Talgrove::Core::UnitButton* best = nullptr;
    glm::vec2 target{0};
    for (auto* candidate : world.FindObjectsOfType<Talgrove::Core::UnitButton>()) {
        if (!candidate->button || !candidate->button->IsInteractable()) continue;
        auto& rect = static_cast<engine::RectTransform&>(candidate->button->transform());
        glm::vec2 centre = rect.WorldRect().center();
        // Only a tap the button would really get: a covered one is no choice.
        if (engine::ui::Raycast(world, centre).button != candidate->button.get()) continue;
        if (!best || candidate->cost > best->cost) {
            best = candidate;
            target = centre;
        }
    }
    if (!best) return;
    world.QueueTap(target);
    ++taps_;
}

void AddAutoplayCommand(ScriptRunner& runner, Autoplay& autoplay, engine::World& world) {
    runner.SetFrameHook([&autoplay, &world] { autoplay.BeforeFrame(world); });
    runner.AddCommand("autoplay", [&autoplay](const std::string& mode) {
        if (mode != "on" && mode != "off") throw CommandError("autoplay needs on or off");
        autoplay.enabled = mode == "on";
    });
}

}  // namespace talgrove_app
