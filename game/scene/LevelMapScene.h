#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "engine/World.h"
#include "game/data/Content.h"
#include "game/presentation/EpochLevelSettings.h"

namespace Talgrove {

class LevelMapUI;

// The level map's designer data, from levelmap.json.
struct LevelMapContent {
    bool generateBG = true;
    float spacing = 240;
    float bottomSpacing = 240;
    float positionX = 170;
    float topMargin = 260;   // room left for the menu bar and the screen's title
    float bottomMargin = 0;  // room left for the tab bar
    float dividerHeight = 6;
    engine::Color dividerColor = engine::Color::White();

    float nodeSize = 150;
    std::string nodeSprite;
    engine::Color nodeColor = engine::Color::White();
    float numberSize = 56;
    engine::Color numberColor = engine::Color::Black();
    std::string completedLevelSprite;
    std::string activeLevelSprite;

    float connectorWidth = 28;
    std::string connectorSprite;
    engine::Color connectorColor = engine::Color::Black();
    engine::Color fillColor = engine::Color::White();
    float pumpSeconds = 0.35f;

    std::string characterSprite;
    float characterSize = 130;
    // Where the character stands against its node's centre (a share of its
    // size): above the node, clear of the node's number.
    float characterPivotY = 0.2f;
    float characterWalkSeconds = 0.5f;
    float characterIdleSeconds = 1;

    std::vector<EpochLevelSettings> bands;

    // A boss level's badge on its node, and a won level's stars under it.
    std::string bossSprite;
    float bossSize = 72;
    std::string starSprite;
    float starSize = 48;
    engine::Color starOffColor{0, 0, 0, 0.45f};
    // The walker's picture in each epoch: "{epoch}" is the epoch's sprite name.
    std::string characterEpochSprite;
};

// Reads <contentDir>/levelmap.json; a bad file throws ContentError.
LevelMapContent LoadLevelMapContent(const std::filesystem::path& contentDir);

// Builds the map into the level-map screen (unreleased, like the rest of
// the scene): the scrolled content with its band and divider parents, the
// node template, the character and the LevelMapUI that puts them together.
LevelMapUI& BuildLevelMap(engine::World& world, engine::Transform& levelMapScreen,
                          const LevelMapContent& content);

}  // namespace Talgrove
