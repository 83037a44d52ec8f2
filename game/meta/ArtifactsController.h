#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>
#include "engine/Event.h"
#include "game/foundation/GameContext.h"

#include "engine/UI.h"
#include "engine/World.h"
#include "game/data/Enums.h"
#include "game/flow/MainMenuButtons.h"
#include "game/foundation/SavableValue.h"
#include "game/meta/ArtifactWidgets.h"
#include "game/meta/ArtifactsInfoPopup.h"
#include "game/meta/ArtifactsSO.h"
#include "game/meta/Chest.h"

namespace Talgrove {

// Owns the artifact inventory, sells chests for hard currency and answers
// the bonus queries of the battle. The inventory is stored at every claim,
// and a bought chest's draw is stored until it is claimed.
class ArtifactsController : public engine::Behaviour {
public:
    static constexpr int kNoPendingChest = -1;
    static ArtifactsController* Instance(const engine::World& world) {
        return Talgrove::GameContext::Of(world).Instance<ArtifactsController>();
    }

    engine::Ref<ArtifactsInfoPopup> popup;
    engine::Ref<engine::Button> buyButton;
    std::uint32_t cost = 100;
    engine::Ref<Chest> chest;
    std::shared_ptr<const ArtifactsSO> artifactsSo;
    engine::Template<Artifact> artifactTemplate;
    engine::Ref<engine::Transform> artifactsContainer;
    engine::Ref<MainMenuButtons> artifactButton;

    void OnBuyButtonClick();
    void ClaimArtifact(ArtifactType type);
    float GetArtifactPercentage(ArtifactType type) const;
    float GetSameArtifactsPercentage(ArtifactType type) const;
    float GetCalculatedSameArtifactsPercentage(ArtifactType type) const;
    std::string GetArtifactDescription(ArtifactType type) const;
    void HardCurrencyChangeEvent(std::uint32_t currency);

    const std::vector<ArtifactInfo>& Inventory() const { return _artifactInventory; }
    const std::vector<engine::Ref<Artifact>>& Widgets() const { return _artifacts; }
    bool IsAtMaximum(ArtifactType type) const { return _artifactsDictionary.at(type); }
    bool IsMenuUnlocked() const { return _artifactMenuUnlocked->Value(); }
    // The drawn type of a chest bought and not yet claimed, or kNoPendingChest.
    int PendingChest() const { return _pendingChest->Value(); }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

private:
    // The stored records the game can use, at most one per type.
    std::vector<ArtifactInfo> UsableRecords(const std::vector<ArtifactInfo>& stored) const;
    void SpawnArtifact(const ArtifactInfo& info);
    ArtifactType DrawArtifact() const;
    bool AllAtMaximum() const;
    void SaveInventory();
    void ShowChest(ArtifactType type);
    Artifact* WidgetOf(ArtifactType type) const;

    std::unique_ptr<HCTalgroveCore::SavableValue<std::vector<ArtifactInfo>>> _artifactsSave;
    std::unique_ptr<HCTalgroveCore::SavableValue<bool>> _artifactMenuUnlocked;
    std::unique_ptr<HCTalgroveCore::SavableValue<int>> _pendingChest;
    std::vector<ArtifactInfo> _artifactInventory;
    std::vector<engine::Ref<Artifact>> _artifacts;
    std::map<ArtifactType, bool> _artifactsDictionary;

private:
    // Subscriptions, each ended with this behaviour.
    engine::Connection _hardCurrencyChangeEvent;
};

}  // namespace Talgrove
