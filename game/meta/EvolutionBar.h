#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "engine/Event.h"
#include "engine/UI.h"
#include "engine/World.h"
#include "game/foundation/GameContext.h"
#include "game/foundation/SavableValue.h"

namespace Talgrove {

// Collects evolution points; a full bar empties and plays the evolution,
// whose animation moves the army to the next epoch. In the last epoch the
// bar fills and stays full.
class EvolutionBar : public engine::Behaviour {
public:
    static constexpr int kFirstEpochThreshold = 10;
    static constexpr int kEvolvedThreshold = 40;
    // The epoch whose reveal the player is still owed, stored with the advance.
    static constexpr const char* kRevealKey = "evolutionReveal";

    static EvolutionBar* Instance(const engine::World& world) {
        return Talgrove::GameContext::Of(world).Instance<EvolutionBar>();
    }

    // Replaced by the first epoch's threshold and after every evolution;
    // kept when the game starts in a later epoch.
    int maxEvolutionPoints = kEvolvedThreshold;
    engine::Ref<engine::Image> fillImage;
    engine::Ref<engine::Image> unitEpochImage;
    engine::Ref<engine::Image> unitNextEpochImageHidden;
    // "7/10  Next: Greek"; in the last epoch only the points.
    engine::Ref<engine::Text> pointsText;
    std::string pointsFormat = "{points}/{max}  Next: {epoch}";
    std::string lastEpochFormat = "{points}/{max}";
    // Raised after every change of the points, once they are stored.
    engine::Event<> OnPointsChanged;

    void AddEvolutionPoint();
    void SetUpdateToTrue() { _isUpdating = true; }
    // Called by the evolution animation.
    void Evolution();

    int EvolutionPoints() const { return _evolutionPoints->Value(); }
    // Whether adding `points` now would fill the bar and start the next epoch.
    bool WouldEvolve(int points) const;
    // The next epoch's name as the player reads it; empty in the last.
    std::string NextEpochName() const;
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
    void UpdateLabel();
    float Target() const;

    std::unique_ptr<HCTalgroveCore::SavableValue<int>> _evolutionPoints;
    bool _isUpdating = false;
};

}  // namespace Talgrove
