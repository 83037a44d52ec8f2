#pragma once
#include "engine/World.h"
#include "game/meta/ArtifactWidgets.h"

namespace Talgrove {

// The summary of artifact bonuses, one line per pair; empty pairs are hidden.
class ArtifactsInfoPopup : public engine::Behaviour {
public:
    engine::Ref<ArtifactInfoText> attackText;
    engine::Ref<ArtifactInfoText> hpText;
    engine::Ref<ArtifactInfoText> attackSpeedText;
    engine::Ref<ArtifactInfoText> hpStructureText;
    engine::Ref<ArtifactInfoText> incomeText;

    void UpdatePopup();
};

}  // namespace Talgrove
