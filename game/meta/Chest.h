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
    // The opening: the closed box shakes, its lid opens on a glow, and the
    // artifact rises with its own name. The "Show" clip's events time it.
    engine::Ref<engine::Image> chestBox;
    engine::Ref<engine::GameObject> glow;
    engine::Ref<engine::Text> nameText;
    std::string closedSprite = "chest";
    std::string openSprite = "chest_open";
    float shakeAmplitude = 14;

    void SpawnChest(ArtifactType type, const std::string& icon, const std::string& description);
    // The artifact's own name, shown with it.
    void SetName(const std::string& name);
    ArtifactType Type() const { return _artifactType; }
    bool IsOpen() const { return _open; }
    bool IsShown() const { return _shown; }

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnAnimationEvent(std::string_view function) override;

private:
    void Claim();
    void SetShown(bool shown);
    void Open();
    void Reveal(bool revealed);

    ArtifactType _artifactType = ArtifactType::AttackDamage;
    bool _shown = false;
    bool _open = false;
    bool _shaking = false;
    float _shakeTime = 0;
    glm::vec2 _boxPosition{0};
};

}  // namespace Talgrove
