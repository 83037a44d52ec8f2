#include "Autoplay.h"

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
    for (auto* candidate : world.FindObjectsOfType<Talgrove::Core::UnitButton>()) {
        if (!candidate->button || !candidate->button->IsInteractable()) continue;
        if (!best || candidate->cost > best->cost) best = candidate;
    }
    if (!best) return;
    auto rect = static_cast<engine::RectTransform&>(best->button->transform()).WorldRect();
    // Only a tap the button would really get: nothing may cover it.
    if (engine::ui::Raycast(world, rect.center()).button != best->button.get()) return;
    world.QueueTap(rect.center());
    ++taps_;
}

}  // namespace talgrove_app
