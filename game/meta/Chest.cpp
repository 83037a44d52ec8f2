/*
 * Plays the opening of a bought chest and hands the artifact over when it is claimed. SpawnChest
 * fills the panel and starts the shake, and the animation events then open the lid, reveal the
 * artifact and, after the claim, hide the panel. Without an animator the same steps happen
 * directly, so the flow still completes.
 */
#include "game/meta/Chest.h"

#include <algorithm>
#include <cmath>

#include "engine/Animator.h"
#include "engine/Time.h"
#include "game/foundation/GameContext.h"
#include "game/meta/ArtifactsController.h"

namespace Talgrove {

void Chest::Awake() {
    SetShown(false);
}

void Chest::Start() {
    if (claimButton) claimButton->onClick.AddListener([this] { Claim(); });
}

void Chest::Update() {
    if (!_shaking || !chestBox) return;
    // With the default amplitude of 14 the swing's limit starts at 0.4 * 14 = 5.6 and reaches the
    // full 14 after 0.6 s.
    _shakeTime += engine::Time::deltaTime();
    // A rattle that grows as the lid gives.
    float swing = std::sin(_shakeTime * 42.f) * shakeAmplitude * std::min(1.f, 0.4f + _shakeTime);
    chestBox->rectTransform().setAnchoredPosition(_boxPosition + glm::vec2(swing, 0));
}

void Chest::SetName(const std::string& name) {
    if (nameText) nameText->text = name;
}

void Chest::Open() {
    _shaking = false;
    _open = true;
    if (chestBox) {
        // The shake stops at an arbitrary offset, so the box is put back to its resting place.
        chestBox->rectTransform().setAnchoredPosition(_boxPosition);
        chestBox->sprite = openSprite;
    }
    if (glow) glow->SetActive(true);
}

void Chest::Reveal(bool revealed) {
    if (artifactImage) artifactImage->gameObject().SetActive(revealed);
    if (nameText) nameText->gameObject().SetActive(revealed);
    if (descriptionTextMesh) descriptionTextMesh->gameObject().SetActive(revealed);
}

void Chest::SpawnChest(ArtifactType type, const std::string& icon, const std::string& description) {
    auto* animator = GetComponent<engine::Animator>();
    if (animator) animator->SetTrigger("Show");
    if (chestBox) {
        // A shaking box is off its resting place, so the position is read only when the box is
        // neither shaking nor open; otherwise the earlier reading stands.
        if (!_shaking && !_open) _boxPosition = chestBox->rectTransform().anchoredPosition();
        chestBox->sprite = closedSprite;
    }
    if (glow) glow->SetActive(false);
    _open = false;
    _shaking = animator != nullptr;
    _shakeTime = 0;
    // Without an opening to play, the artifact shows at once.
    Reveal(!animator);
    // Must follow the resets above, which would clear the _open flag it sets.
    if (!animator) Open();
    SetShown(true);
    if (claimButton) claimButton->gameObject().SetActive(true);
    _artifactType = type;
    if (descriptionTextMesh) descriptionTextMesh->text = description;
    if (artifactImage) artifactImage->sprite = icon;
    // Listeners run with type, description and image in place, but before ShowChest sets the name.
    OnChestOpened(world()).Invoke();
}

void Chest::Claim() {
    // The button goes first, so the same chest can't be claimed by a second tap.
    if (claimButton) claimButton->gameObject().SetActive(false);
    // Claimed, the fading panel no longer stands between the player and the screen.
    if (auto* group = GetComponent<engine::CanvasGroup>()) {
        group->blocksRaycasts = false;
        group->interactable = false;
    }
    if (auto* controller = ArtifactsController::Instance(world()))
        controller->ClaimArtifact(_artifactType);
    // With an animator the panel counts as shown until the "ChestHidden" event arrives.
    if (auto* animator = GetComponent<engine::Animator>())
        animator->SetTrigger("Hide");
    else
        SetShown(false);
}

// The names must match the events in the clips; others are ignored.
void Chest::OnAnimationEvent(std::string_view function) {
    if (function == "ChestHidden") SetShown(false);
    if (function == "ChestOpen") Open();
    if (function == "ChestReveal") Reveal(true);
}

// Works through the canvas group and leaves the object active, so Update and the animation events
// are not cut off while it is hidden.
void Chest::SetShown(bool shown) {
    _shown = shown;
    if (auto* group = GetComponent<engine::CanvasGroup>()) {
        group->alpha = shown ? 1.f : 0.f;
        group->blocksRaycasts = shown;
        group->interactable = shown;
    }
}

}  // namespace Talgrove

namespace Talgrove {
namespace {
// Chest's events, one set per world.
struct ChestEvents {
    engine::Event<> OnChestOpened;
};
}  // namespace

engine::Event<>& Chest::OnChestOpened(engine::World& world) {
    return GameContext::Of(world).Get<ChestEvents>().OnChestOpened;
}

}  // namespace Talgrove
