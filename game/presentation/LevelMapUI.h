#pragma once
#include <string>
#include <vector>

#include "engine/UI.h"
#include "engine/World.h"
#include "game/presentation/CharacterLevelMapUI.h"
#include "game/presentation/EpochLevelSettings.h"
#include "game/presentation/LevelGridUI.h"

namespace Talgrove {

// The scrollable track of level nodes with the character on the current
// level and optional epoch bands; animates the advance after a won level.
//
// Past the last level the game replays its level loop; the map then shows
// the node of the level-data entry being played, and numbers every node
// with the real level it stands for, so the count keeps rising lap by lap
// and the nodes below the current one are the levels just completed.
class LevelMapUI : public engine::Behaviour {
public:
    bool generateBG = false;
    engine::Ref<CharacterLevelMapUI> character;
    engine::Template<LevelGridUI> levelGrid;
    engine::Ref<engine::RectTransform> map;
    float spacing = 0;
    float bottomSpacing = 0;
    float positionX = 0;
    std::string completedLevelSprite;
    std::string activeLevelSprite;
    engine::Ref<engine::RectTransform> bgParent;
    engine::Ref<engine::RectTransform> dividersParent;
    engine::Template<engine::Image> bg;
    engine::Template<engine::RectTransform> divider;
    float dividerHeight = 0;
    std::vector<EpochLevelSettings> settings;

    // Fills the connector to the current level while the character walks
    // there, pumps the new node, then asks the level manager to reload.
    engine::Routine AnimateConnection();

    // The node that shows a level index.
    int NodeIndex(int level) const;
    // The created nodes; index = node index.
    const std::vector<engine::Ref<LevelGridUI>>& Grids() const { return _grids; }

protected:
    void Start() override;

private:
    void BuildGrids(int labelOffset);
    // Boss levels' badges and won levels' stars.
    void MarkGrids();
    void SetGridStates(int current);
    void ScrollMap(int node);
    void BuildBackground();

    std::vector<engine::Ref<LevelGridUI>> _grids;
};

}  // namespace Talgrove
