#pragma once
#include <cstdint>
#include <string>

#include "engine/UI.h"
#include "engine/World.h"
#include "game/foundation/GameContext.h"

namespace Talgrove::HCTalgroveCore {

// The answer to a tap on a purchase that cannot be made: the control
// shakes and one line says what is missing ("Need 60 more coins"). The
// lines, the shake and how long the line stays are content data.
class RefusalNotice : public engine::Behaviour {
public:
    enum class Currency { Coins, Gems, Battle };

    engine::Ref<engine::GameObject> notice;  // the line's panel
    engine::Ref<engine::Text> label;
    // "{amount}" in a line stands for the amount missing.
    std::string coinsLine = "Need {amount} more coins";
    std::string gemsLine = "Need {amount} more gems";
    std::string battleLine = "Need {amount} more meat";
    float seconds = 1.5f;
    float shakeSeconds = 0.3f;
    float shakeDistance = 16;
    // The line's distance from the control it answers, above it where it
    // fits below `topMargin` (the menu bar), else below it.
    float gap = 24;
    float topMargin = 360;

    static RefusalNotice* Instance(const engine::World& world) {
        return GameContext::Of(world).Instance<RefusalNotice>();
    }

    // Shakes the control and, when something is missing, says so.
    void Refuse(engine::RectTransform& control, Currency currency, std::uint32_t missing);
    void Shake(engine::RectTransform& control);

    bool IsShown() const { return _shownLeft > 0; }

protected:
    void Awake() override;
    void Update() override;
    void OnDisable() override;

private:
    void StopShake();
    void PlaceBeside(const engine::RectTransform& control);

    float _shownLeft = 0;
    float _shakeLeft = 0;
    engine::Ref<engine::RectTransform> _shaken;
    glm::vec2 _restingPosition{0, 0};
};

// The missing part of a price, 0 when the balance covers it.
inline std::uint32_t Missing(std::uint32_t price, std::uint32_t balance) {
    return price > balance ? price - balance : 0;
}

}  // namespace Talgrove::HCTalgroveCore
