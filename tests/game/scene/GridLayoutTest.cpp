#include <gtest/gtest.h>

#include <vector>

#include "GameTestWorld.h"
#include "engine/RectTransform.h"
#include "game/scene/GridLayout.h"

namespace {

using Talgrove::SceneKit::GridLayout;

// A grid of two columns with three cells, started.
struct GridScene : ::testing::Test {
    testing_support::GameTestWorld t;
    engine::GameObject& root = t.world.CreateUIObject("grid");
    GridLayout& grid = root.AddComponent<GridLayout>();
    std::vector<engine::GameObject*> cells;

    GridScene() {
        grid.cellSize = {100, 50};
        grid.spacing = {10, 5};
        grid.columns = 2;
        for (int i = 0; i < 3; ++i) cells.push_back(&AddCell());
        t.world.Release(root);
        t.Step();
    }
    engine::GameObject& AddCell() {
        auto& cell = t.world.CreateUIObject("cell", &root.transform());
        t.world.Release(cell);
        return cell;
    }
    static engine::RectTransform& Rect(engine::GameObject& object) {
        return static_cast<engine::RectTransform&>(object.transform());
    }
    glm::vec2 At(int i) { return Rect(*cells[i]).anchoredPosition(); }
};

TEST_F(GridScene, CellsFollowAddedHiddenAndReorderedChildren) {
    EXPECT_EQ(At(0), glm::vec2(0, 0));
    EXPECT_EQ(At(1), glm::vec2(110, 0));
    EXPECT_EQ(At(2), glm::vec2(0, -55));
    EXPECT_EQ(Rect(*cells[2]).sizeDelta(), glm::vec2(100, 50));

    cells.push_back(&AddCell());
    t.Step();
    EXPECT_EQ(At(3), glm::vec2(110, -55));

    cells[0]->SetActive(false);  // the others close up
    t.Step();
    EXPECT_EQ(At(1), glm::vec2(0, 0));
    EXPECT_EQ(At(3), glm::vec2(0, -55));

    cells[3]->transform().SetSiblingIndex(0);
    t.Step();
    EXPECT_EQ(At(3), glm::vec2(0, 0));
    EXPECT_EQ(At(1), glm::vec2(110, 0));
}

TEST_F(GridScene, AFrameWithNothingChangedLaysNothingOut) {
    // A move the grid did not make stays until the hierarchy changes: the
    // grid does no work in a frame where nothing it follows changed.
    Rect(*cells[1]).setAnchoredPosition({7, 7});
    t.Step();
    EXPECT_EQ(At(1), glm::vec2(7, 7));
    AddCell();
    t.Step();
    EXPECT_EQ(At(1), glm::vec2(110, 0));
}

}  // namespace
