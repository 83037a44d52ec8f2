#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/Event.h"
#include "engine/UI.h"
#include "engine/World.h"
#include "game/data/BattlefieldContent.h"
#include "game/flow/GameManager.h"

namespace Talgrove {
class LockObject;
class StructureUpgradeHandler;
class UnitUpgradeMenu;
}  // namespace Talgrove
namespace Talgrove::Core {
class LevelVisual;
}
namespace Talgrove::Spawners {
class UnitSpawner;
}

namespace Talgrove {

// The short account of a battle on its result screen: enemies defeated, the
// time, the base health left; a victory's stars (kept per level), a defeat's
// one next step the player can take with the coins they will have.
class BattleSummary : public engine::Behaviour {
public:
    // One result screen's widgets.
    struct Screen {
        engine::Ref<engine::Text> enemies;
        engine::Ref<engine::Text> time;
        engine::Ref<engine::Text> base;
        // The lit stars, over the unlit ones the screen always shows.
        std::array<engine::Ref<engine::GameObject>, 3> stars;
        engine::Ref<engine::Text> hint;
    };
    // Something coins can buy that makes the next battle easier.
    struct Offer {
        std::string text;
        std::uint32_t cost = 0;
    };
    // A unit card, and a structure card with its name.
    struct UnitCardRefs {
        engine::Ref<LockObject> lock;
        engine::Ref<UnitUpgradeMenu> upgrades;
    };
    struct StructureCardRefs {
        engine::Ref<StructureUpgradeHandler> handler;
        std::string name;
    };

    Screen victory;
    Screen defeat;
    engine::Ref<Spawners::UnitSpawner> base;
    engine::Ref<Core::LevelVisual> levelVisual;
    std::vector<UnitCardRefs> units;
    std::vector<StructureCardRefs> structures;
    BattleTexts texts;
    std::array<float, 3> starShares{0, 0.5f, 0.8f};

    // The cheapest offer the balance covers (the first of equal ones); none
    // when it covers none.
    static std::optional<Offer> CheapestAffordable(const std::vector<Offer>& offers,
                                                   std::uint32_t balance);
    // What the cards offer now, in card order: a locked unit's unlock, an
    // unlocked unit's next health upgrade, a structure's unlock or next level.
    std::vector<Offer> Offers() const;
    // The defeat's next step for a balance: an offer, else the booster.
    std::string NextStep(std::uint32_t balance) const;

    int LastStars() const { return _stars; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void GameManagerOnOnAfterStateChanged(Managers::GameState state);
    void Fill(Screen& screen);

    engine::Connection _onAfterStateChanged;
    double _startTime = 0;
    int _level = 0;
    int _stars = 0;
};

}  // namespace Talgrove
