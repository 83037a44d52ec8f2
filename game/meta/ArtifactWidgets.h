#pragma once
#include <string>

#include "engine/UI.h"
#include "engine/World.h"
#include "game/data/Enums.h"
#include "game/meta/ArtifactsSO.h"

namespace Talgrove {

// An owned artifact in the inventory: its level and its progress to the next.
class Artifact : public engine::Behaviour {
public:
    engine::Ref<engine::Text> count;
    engine::Ref<engine::Text> level;
    engine::Ref<engine::Image> iconImage;
    engine::Ref<engine::Image> bar;
    engine::Ref<engine::Text> nameText;

    ArtifactType Type() const { return _artifactType; }

    void Setup(const ArtifactInfo& info, const std::string& icon);
    void SetName(const std::string& name);
    void UpdateText(const ArtifactInfo& info);
    void UpdateBar(const ArtifactInfo& info);
    void UpdateVisual(const ArtifactInfo& info);
    void SetMaxLevel();

private:
    ArtifactType _artifactType = ArtifactType::AttackDamage;
};

// One line of the bonus summary.
class ArtifactInfoText : public engine::Behaviour {
public:
    engine::Ref<engine::Text> descriptionTextMesh;
    engine::Ref<engine::Text> percentTextMesh;

    void UpdateText(const std::string& description, float percent);
};

// A per-cent value the way the summary writes it: 8, 7.5, 12.25.
std::string FormatPercent(float percent);

}  // namespace Talgrove
