/*
 * Builds a zigzag column with one node per level-data entry, marks bosses and stars, then shows
 * progress and scrolls to the current node. BuildGrids has to run first, because the later steps
 * index the _grids it fills. If an advance is pending, Start leaves the last step undrawn, and
 * AnimateConnection plays it and then reloads the level.
 */
#include "game/presentation/LevelMapUI.h"

#include <algorithm>

#include "game/flow/LevelManager.h"
#include "game/meta/LevelStars.h"

namespace Talgrove {

using Managers::LevelManager;

int LevelMapUI::NodeIndex(int level) const {
    return LevelManager::Instance(world())->LevelDataIndex(level);
}

void LevelMapUI::Start() {
    int current = LevelManager::Instance(world())->CurrentLevel();
    int node = NodeIndex(current);
    // The offset is what the laps add: level 12 shown on node 4 gives 8, so that node reads 4 + 8
    // + 1 = 13.
    BuildGrids(current - node);
    MarkGrids();
    if (!_grids.empty()) {
        SetGridStates(current);
        ScrollMap(node);
    }
    if (generateBG) BuildBackground();
}

void LevelMapUI::BuildGrids(int labelOffset) {
    int count = LevelManager::Instance(world())->GetLevels().GetLevelsAmount();
    float x = positionX;
    for (int i = 0; i < count; ++i) {
        LevelGridUI& grid = world().Instantiate(levelGrid, &*map);
        grid.SetupGrid(i + labelOffset);
        // Flipped before use, so node 0 sits at -positionX, node 1 at +positionX, and so on in
        // turn.
        x = -x;
        grid.SetPosition({x, bottomSpacing + spacing * static_cast<float>(i), 0});
        _grids.emplace_back(&grid);
    }
    // A second pass, since a connector needs the next node in place; the last node has none to aim
    // at.
    for (int i = 0; i + 1 < count; ++i) _grids[i]->Connect(*_grids[i + 1]);
    map->setSizeDelta({0, bottomSpacing + spacing * static_cast<float>(count)});
    map->setAnchoredPosition({0, map->anchoredPosition().y});
    engine::Transform& self = character->transform();
    if (auto* parent = self.parent()) self.SetSiblingIndex(parent->childCount() - 1);
}

void LevelMapUI::MarkGrids() {
    const WavesSO& levels = LevelManager::Instance(world())->GetLevels();
    std::vector<int> stars = LevelStars::Read(world().prefs());
    for (std::size_t i = 0; i < _grids.size(); ++i) {
        int level = static_cast<int>(i);
        for (int wave = 0; wave < levels.WavesCount(level); ++wave) {
            auto units = levels.GetUnits(level, wave);
            if (std::any_of(units.begin(), units.end(),
                            [](const UnitToSpawn& unit) { return unit.type == UnitType::Boss; })) {
                _grids[i]->MarkBoss();
                // One boss is enough for the badge, so the remaining waves are skipped.
                break;
            }
        }
        // The star list may be shorter than the map; nodes past its end are left as they are.
        if (i < stars.size()) _grids[i]->ShowStars(stars[i]);
    }
}

void LevelMapUI::SetGridStates(int current) {
    bool advancePending = LevelManager::Instance(world())->LevelUpdate();
    int node = NodeIndex(current);
    auto makeActive = [&](LevelGridUI& grid) {
        // The level to play keeps its number: its sprite marks it.
        grid.ChangeLevelSprite(activeLevelSprite);
    };
    auto complete = [&](int below) {
        for (int i = 0; i < below; ++i) {
            _grids.at(i)->ChangeLevelSprite(completedLevelSprite);
            _grids.at(i)->FillInstantly();
        }
    };
    // Handled apart because the pending path below needs a node before the current one, and at(-1)
    // would throw.
    if (node == 0) {
        // A lap of the loop that starts on the first node: nothing below it.
        if (!(advancePending && current > 0)) makeActive(*_grids[0]);
        character->SetToGrid(*_grids[0]);
        return;
    }
    if (!advancePending) {
        complete(node);
        makeActive(*_grids.at(node));
        character->SetToGrid(*_grids.at(node));
        return;
    }
    // With node 3 pending, nodes 0 and 1 are completed and the character waits on node 2, whose
    // sprite and connector AnimateConnection changes.
    complete(node - 1);
    character->SetToGrid(*_grids.at(node - 1));
}

void LevelMapUI::ScrollMap(int node) {
    // Each further node lowers the map by one spacing: with spacing 200 and bottomSpacing 100,
    // node 3 gives 200 - (50 + 400) = -250.
    float y = spacing - (bottomSpacing * 0.5f + spacing * static_cast<float>(node - 1));
    map->setAnchoredPosition({map->anchoredPosition().x, y});
}

void LevelMapUI::BuildBackground() {
    float sum = 0;
    float bandWidth = bgParent->rect().width;
    float dividerWidth = dividersParent->rect().width;
    for (std::size_t k = 0; k < settings.size(); ++k) {
        engine::Image& band = world().Instantiate(bg, &*bgParent);
        band.transform().setLocalPosition({0, sum, 0});
        // With bottomSpacing 100, spacing 200 and 5 levels this is 900; the first band gets
        // another 100.
        float h = bottomSpacing + spacing * static_cast<float>(settings[k].levelsAmount - 1);
        if (k == 0) h += spacing * 0.5f;
        band.rectTransform().setSizeDelta({bandWidth, h});
        band.color = settings[k].Color;
        engine::RectTransform& line = world().Instantiate(divider, &*dividersParent);
        line.setSizeDelta({dividerWidth, dividerHeight});
        sum += h;
        // sum already includes this band, so the divider lies on its top edge, where the next band
        // starts.
        line.setLocalPosition({0, sum, 0});
    }
}

engine::Routine LevelMapUI::AnimateConnection() {
    int node = NodeIndex(LevelManager::Instance(world())->CurrentLevel());
    if (node > 0) {
        LevelGridUI& from = *_grids.at(node - 1);
        from.ChangeLevelSprite(completedLevelSprite);
        character->Move(_grids.at(node - 1), _grids.at(node));
        // The walk was started just before, so it runs alongside the fill; only the fill is waited
        // for.
        co_await from.Fill();
    }
    LevelGridUI& reached = *_grids.at(node);
    reached.Pump();
    reached.ChangeLevelSprite(activeLevelSprite);
    co_await engine::WaitForSeconds(0.25);
    LevelManager::Instance(world())->ReloadLevel();
}

}  // namespace Talgrove
