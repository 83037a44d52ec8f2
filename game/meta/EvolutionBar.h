#pragma once
#include <memory>
#include <string_view>
#include "game/foundation/GameContext.h"

#include "engine/UI.h"
#include "engine/World.h"
#include "game/foundation/SavableValue.h"

namespace Talgrove {

// Collects evolution points; a full bar empties and plays the evolution,
// whose animation moves the army to the next epoch. In the last epoch the
// bar fills and stays full.
class EvolutionBar : public engine::Behaviour {
public:
    static constexpr int kFirstEpochThreshold = 10;
    static constexpr int kEvolvedThreshold = 40;

    static EvolutionBar* Instance(const engine::World& world) {
        return Talgrove::GameContext::Of(world).Instance<EvolutionBar>();
    }

    // Replaced by the first epoch's threshold and after every evolution;
    // kept when the game starts in a later epoch.
    int maxEvolutionPoints = kEvolvedThreshold;
    engine::Ref<engine::Image> fillImage;
    engine::Ref<engine::Image> unitEpochImage;
    engine::Ref<engine::Image> unitNextEpochImageHidden;

    void AddEvolutionPoint();
    void SetUpdateToTrue() { _isUpdating = true; }
    // Called by the evolution animation.
    void Evolution();

    int EvolutionPoints() const { return _evolutionPoints->Value(); }
    bool IsUpdating() const { return _isUpdating; }

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnAnimationEvent(std::string_view function) override;

private:
    void Reset();
    void UpdateBar();
    void UpdateIcons();
    float Target() const;

    std::unique_ptr<HCTalgroveCore::SavableValue<int>> _evolutionPoints;
    bool _isUpdating = false;
};

}  // namespace Talgrove
