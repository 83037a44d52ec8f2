#pragma once
#include <filesystem>
#include <memory>
#include <string>

#include "engine/World.h"
#include "game/battle/UnitsCollection.h"
#include "game/data/BattlefieldContent.h"
#include "game/data/Content.h"
#include "game/data/FeedbackContent.h"
#include "game/data/UnitsContent.h"
#include "game/meta/MetaContent.h"
#include "game/presentation/EpochUISO.h"
#include "game/scene/AdsScene.h"
#include "game/scene/LevelMapScene.h"
#include "game/scene/UiBuilder.h"

namespace Talgrove {

// Product settings the scene hands to the objects that use them.
struct ProductSettings {
    std::string attributionDevKey;
    std::string attributionAppId;
    AdsProductSettings ads;
};

// Everything the game scene is built from; read once at start-up, so a bad
// file stops the game before anything runs.
struct GameContent {
    std::filesystem::path dir;
    LevelsContent levels;
    nlohmann::json screens;
    // The widget trees of content/ui/, one file a screen.
    std::shared_ptr<const SceneKit::UiScreen> baseUi;
    std::shared_ptr<const SceneKit::UiScreen> metaUi;
    std::shared_ptr<const SceneKit::UiScreen> settingsUi;
    std::shared_ptr<const SceneKit::UiScreen> battleUi;
    std::shared_ptr<const SceneKit::UiScreen> claimUi;
    std::shared_ptr<const SceneKit::UiScreen> shopUi;
    std::shared_ptr<const SceneKit::UiScreen> tutorialUi;
    ProductSettings product;
    MetaContent meta;
    LevelMapContent levelMap;
    AdsContent ads;
    UnitsContent units;
    BattlefieldContent battlefield;
    FeedbackContent feedback;
    std::shared_ptr<const Units::UnitsCollection> unitsCollection;
    std::vector<std::shared_ptr<const EpochUISO>> epochUI;
};

GameContent LoadGameContent(const std::filesystem::path& contentDir);

// Builds the one game scene (build index 0).
void BuildGameScene(engine::World& world, const GameContent& content);

// Registers the game scene with the world under build index 0.
void RegisterGameScene(engine::World& world, std::shared_ptr<const GameContent> content);

}  // namespace Talgrove
