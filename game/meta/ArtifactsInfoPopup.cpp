/*
 * Fills the bonus summary from the controller's current totals, and does nothing when no
 * controller is registered.
 */
#include "game/meta/ArtifactsInfoPopup.h"

#include "game/meta/ArtifactsController.h"

namespace Talgrove {

void ArtifactsInfoPopup::UpdatePopup() {
    auto* controller = ArtifactsController::Instance(world());
    if (!controller) return;
    auto line = [&](const engine::Ref<ArtifactInfoText>& text, ArtifactType type) {
        if (!text) return;
        float percent = controller->GetSameArtifactsPercentage(type);
        // A pair without a bonus hides its line; the call below shows it again once a bonus
        // exists.
        if (percent == 0) {
            text->gameObject().SetActive(false);
            return;
        }
        text->gameObject().SetActive(true);
        text->UpdateText(controller->GetArtifactDescription(type), percent);
    };
    // One type stands for its whole pair, because GetSameArtifactsPercentage adds both members.
    line(attackText, ArtifactType::AttackDamage);
    line(attackSpeedText, ArtifactType::AttackSpeed);
    line(hpText, ArtifactType::UnitHP);
    line(hpStructureText, ArtifactType::StructuresHP);
    line(incomeText, ArtifactType::Income);
}

}  // namespace Talgrove
