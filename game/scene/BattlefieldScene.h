#pragma once
#include "engine/World.h"
#include "game/data/BattlefieldContent.h"
#include "game/data/FeedbackContent.h"
#include "game/data/UnitsContent.h"
#include "game/scene/MetaScene.h"
#include "game/scene/UiBuilder.h"

namespace Talgrove {

namespace Units {
struct UnitsCollection;
}

// The screens the battle writes to.
struct BattleScreens {
    engine::Transform& mainGame;  // the in-battle interface
    engine::Transform& victoryScreen;
    engine::Transform& defeatScreen;
    std::shared_ptr<const SceneKit::UiScreen> ui;  // content/ui/battle.json
};

// Reads and checks content/ui/battle.json (the in-battle interface).
std::shared_ptr<const SceneKit::UiScreen> LoadBattleUi(const std::filesystem::path& contentDir);

// Builds the battlefield (base, waypoints, trenches, enemy spawn line,
// fence and towers switched off until their kind is unlocked), the battle
// drivers and the in-battle interface, and wires them to the meta parts.
void BuildBattlefield(engine::World& world, const BattlefieldContent& field,
                      const UnitsContent& units,
                      std::shared_ptr<const Units::UnitsCollection> collection,
                      const MetaSceneParts& meta, const BattleScreens& screens,
                      float firstWaveDelay, const FeedbackContent& feedback);

}  // namespace Talgrove
