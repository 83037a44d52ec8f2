#pragma once
#include <array>
#include <string>

#include "engine/Event.h"
#include "engine/PreferenceStore.h"
#include "engine/UI.h"
#include "engine/World.h"
#include "game/data/Enums.h"
#include "game/meta/EvolutionBar.h"

namespace Talgrove {

// The full-screen moment of an evolution: names the new epoch, shows its
// units and says they start locked again, until the player dismisses it.
// The bar marks the reveal as owed in the store next to the advance;
// it shows once the army stands in that epoch (after the animation, or at
// the next start when the game closed before) and the dismissal clears it,
// so each evolution is revealed exactly once.
class EvolutionReveal : public engine::Behaviour {
public:
    static constexpr const char* kKey = EvolutionBar::kRevealKey;
    static constexpr std::array<UnitType, 3> kUnits{UnitType::Unit1, UnitType::Unit2,
                                                    UnitType::Unit3};

    engine::Ref<engine::GameObject> panel;
    engine::Ref<engine::Text> titleText;
    engine::Ref<engine::Text> bodyText;
    std::array<engine::Ref<engine::Image>, 3> unitIcons;
    std::array<engine::Ref<engine::Text>, 3> unitNames;
    engine::Ref<engine::Button> continueButton;
    std::string titleFormat = "The {epoch} age begins";
    std::string body;

    void Dismiss();
    bool Showing() const { return panel && panel->activeSelf(); }

protected:
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;

private:
    void EpochControllerOnOnEpochChanged();

    engine::Connection _onEpochChanged;
    void ShowIfOwed();
};

}  // namespace Talgrove
