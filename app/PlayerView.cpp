/*
 * Finds the scene's buttons, labels, unit buttons and booster spawn points once per loaded scene
 * and answers questions about them from that cache. Refresh fills the cache and has to run before
 * the lookups, which test each Ref and the object's active state at the time of the call. Taps are
 * queued in Tap alone, after Reachable has agreed.
 */
#include "PlayerView.h"

#include <algorithm>

#include "game/battle/Booster.h"
#include "game/battle/BoosterController.h"
#include "game/battle/UnitButton.h"
#include "game/flow/GameManager.h"
#include "game/presentation/TutorialController.h"
#include "game/services/AdsListener.h"

namespace talgrove_app {
namespace {

// The cast is unchecked: the button's transform must be a RectTransform.
glm::vec2 CentreOf(const engine::Button& button) {
    return static_cast<engine::RectTransform&>(button.transform()).WorldRect().center();
}

}  // namespace

void PlayerView::Refresh() {
    using Talgrove::Managers::GameManager;
    GameManager* current = GameManager::Instance(world_);
    // The GameManager instance stands for the loaded scene: the same one means the cache still
    // holds. With no instance the walk runs on every call.
    if (current && manager_.get() == current) return;
    manager_ = current;
    // A fresh scene: one walk over it, kept until the next load.
    buttons_.clear();
    texts_.clear();
    unitButtons_.clear();
    boosters_.clear();
    // Zero matches the emptied booster list, so the first booster to appear triggers a rebuild.
    boostersSeen_ = 0;
    boosterPoints_.clear();
    if (auto* controller = world_.FindObjectOfType<Talgrove::BoosterController>(true)) {
        boosterPoints_.push_back(controller->otherSpawnPoint);
        boosterPoints_.push_back(controller->currencySpawnPoint);
    }
    for (engine::Button* button : world_.FindObjectsOfType<engine::Button>(true))
        buttons_[button->gameObject().name()].emplace_back(button);
    // try_emplace keeps the first label of a name, while buttons of one name are all kept and
    // chosen between in Button.
    for (engine::Text* text : world_.FindObjectsOfType<engine::Text>(true))
        texts_.try_emplace(text->gameObject().name(), text);
    for (auto* unit : world_.FindObjectsOfType<Talgrove::Core::UnitButton>(true))
        unitButtons_.emplace_back(unit);
    std::stable_sort(unitButtons_.begin(), unitButtons_.end(), [](const auto& a, const auto& b) {
        return static_cast<int>(a->unitType) < static_cast<int>(b->unitType);
    });
    tutorial_ = world_.FindObjectOfType<Talgrove::TutorialController>(true);
}

Talgrove::Managers::GameState PlayerView::State() const {
    auto* manager = Talgrove::Managers::GameManager::Instance(world_);
    return manager ? manager->State() : Talgrove::Managers::GameState::None;
}

// The raycast must return this very button, so one covered by something else at its centre fails.
// Null is accepted and gives false.
bool PlayerView::Reachable(const engine::Button* button) const {
    if (!button || !button->isActiveAndEnabled() || !button->IsInteractable()) return false;
    return engine::ui::Raycast(world_, CentreOf(*button)).button == button;
}

bool PlayerView::Tap(engine::Button* button) {
    if (!Reachable(button)) {
        ++refused_;
        return false;
    }
    // The tap is only queued: its effect shows once the world has processed it, not when this
    // returns.
    world_.QueueTap(CentreOf(*button));
    ++taps_;
    return true;
}

engine::Button* PlayerView::Button(std::string_view name) const {
    auto found = buttons_.find(std::string(name));
    if (found == buttons_.end()) return nullptr;
    // Names repeat across screens (the result screen's and the chest's
    // claim): the one a tap reaches, else the first one shown.
    engine::Button* shown = nullptr;
    for (const auto& button : found->second) {
        if (!button || !button->gameObject().activeInHierarchy()) continue;
        if (Reachable(button.get())) return button.get();
        if (!shown) shown = button.get();
    }
    return shown;
}

// Characters other than digits are skipped, so "1,250" builds 1, 12, 125, 1250. A label without
// digits gives none, not 0.
std::optional<std::uint32_t> PlayerView::Number(std::string_view name) const {
    auto found = texts_.find(std::string(name));
    if (found == texts_.end() || !found->second || !found->second->gameObject().activeInHierarchy())
        return std::nullopt;
    std::uint64_t value = 0;
    bool digits = false;
    for (char c : found->second->text) {
        if (c < '0' || c > '9') continue;
        // Clamped at each digit: the value stays at or below UINT32_MAX, so the next
        // multiplication by ten fits in 64 bits.
        value = std::min<std::uint64_t>(value * 10 + static_cast<unsigned>(c - '0'), UINT32_MAX);
        digits = true;
    }
    if (!digits) return std::nullopt;
    return static_cast<std::uint32_t>(value);
}

std::vector<Talgrove::Core::UnitButton*> PlayerView::UnitButtons() const {
    std::vector<Talgrove::Core::UnitButton*> shown;
    // GreedyBattle dereferences unit->button without a check, so entries lacking one are dropped
    // here.
    for (const auto& unit : unitButtons_)
        if (unit && unit->button && unit->gameObject().activeInHierarchy())
            shown.push_back(unit.get());
    return shown;
}

std::vector<engine::Button*> PlayerView::BoosterButtons(bool withAds) {
    // Boosters appear at the controller's two spawn points: the list is
    // made again only when what stands there changed.
    std::size_t standing = 0;
    for (const auto& point : boosterPoints_)
        if (point) standing += static_cast<std::size_t>(point->childCount());
    if (standing != boostersSeen_) {
        boostersSeen_ = standing;
        boosters_.clear();
        for (const auto& point : boosterPoints_) {
            if (!point) continue;
            for (engine::Transform* child : point->children()) {
                auto* booster = child->gameObject().GetComponent<Talgrove::Booster>();
                auto* button = booster
                                   ? child->gameObject().GetComponentInChildren<engine::Button>()
                                   : nullptr;
                if (!button) continue;
                // An AdsListener on the booster's own object marks it as one that needs an ad.
                bool needsAd =
                    child->gameObject().GetComponent<Talgrove::Ads::AdsListener>() != nullptr;
                boosters_.push_back({button, needsAd});
            }
        }
    }
    // The cached list ignores withAds and visibility; both are applied on each call, so the
    // argument may differ between calls.
    std::vector<engine::Button*> shown;
    for (const Booster& booster : boosters_)
        if (booster.button && (withAds || !booster.needsAd) &&
            booster.button->gameObject().activeInHierarchy())
            shown.push_back(booster.button.get());
    return shown;
}

bool PlayerView::FollowTutorial() {
    if (!tutorial_ || !tutorial_->isActiveAndEnabled()) return false;
    if (tutorial_->ActiveTutorialID() == Talgrove::Tutorials::None) return false;
    // A step whose button cannot take a tap yet (too dear) leaves the
    // screen free, as it does for a player.
    if (!tutorial_->IsHighlightUsable()) return false;
    // Tap's result is not passed on: even a refused tap returns true, because the step still holds
    // the screen.
    Tap(tutorial_->HighlightedButton());
    return true;
}

}  // namespace talgrove_app
