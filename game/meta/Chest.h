#pragma once
#include <string>
#include <string_view>

#include "engine/Event.h"
#include "engine/UI.h"
#include "engine/World.h"
#include "game/data/Enums.h"

namespace Talgrove {

// The reveal panel of a bought chest. Its animator plays "Show" and "Hide";
// the panel takes taps from the reveal until the hide clip ends.
class Chest : public engine::Behaviour {
public:
    // The chest opens on an artifact.
    static engine::Event<>& OnChestOpened(engine::World& world);

    engine::Ref<engine::Button> claimButton;
    engine::Ref<engine::Image> artifactImage;
    engine::Ref<engine::Text> descriptionTextMesh;

    void SpawnChest(ArtifactType type, const std::string& icon, const std::string& description);
    ArtifactType Type() const { return _artifactType; }
    bool IsShown() const { return _shown; }

protected:
    void Awake() override;
    void Start() override;
    void OnAnimationEvent(std::string_view function) override;

private:
    void Claim();
    void SetShown(bool shown);

    ArtifactType _artifactType = ArtifactType::AttackDamage;
    bool _shown = false;
};

}  // namespace Talgrove
