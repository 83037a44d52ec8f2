#include "game/meta/Chest.h"

#include "engine/Animator.h"
#include "game/meta/ArtifactsController.h"

namespace Talgrove {

void Chest::Awake() {
    SetShown(false);
}

void Chest::Start() {
    if (claimButton) claimButton->onClick.AddListener([this] { Claim(); });
}

void Chest::SpawnChest(ArtifactType type, const std::string& icon, const std::string& description) {
    if (auto* animator = GetComponent<engine::Animator>()) animator->SetTrigger("Show");
    SetShown(true);
    if (claimButton) claimButton->gameObject().SetActive(true);
    _artifactType = type;
    if (descriptionTextMesh) descriptionTextMesh->text = description;
    if (artifactImage) artifactImage->sprite = icon;
}

void Chest::Claim() {
    if (claimButton) claimButton->gameObject().SetActive(false);
    if (auto* controller = ArtifactsController::Instance(world()))
        controller->ClaimArtifact(_artifactType);
    if (auto* animator = GetComponent<engine::Animator>())
        animator->SetTrigger("Hide");
    else
        SetShown(false);
}

void Chest::OnAnimationEvent(std::string_view function) {
    if (function == "ChestHidden") SetShown(false);
}

void Chest::SetShown(bool shown) {
    _shown = shown;
    if (auto* group = GetComponent<engine::CanvasGroup>()) {
        group->alpha = shown ? 1.f : 0.f;
        group->blocksRaycasts = shown;
        group->interactable = shown;
    }
}

}  // namespace Talgrove
