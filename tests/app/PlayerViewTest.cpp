/*
 * Checks that PlayerView acts only on what a player could see and touch. The fixture's buttons
 * record their names when clicked, so a tap can be followed from the view through a world step to
 * the listener. One test walks through the refusals, the other through reading labels and renewing
 * lookups.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "GameTestWorld.h"
#include "PlayerView.h"
#include "game/flow/GameManager.h"

namespace {

using Talgrove::Managers::GameManager;
using talgrove_app::PlayerView;

// Two buttons side by side and a game manager; a popup may cover one.
class PlayerViewTest : public ::testing::Test {
protected:
    PlayerViewTest() {
        canvas = &t.world.CreateUIObject("canvas");
        canvas->AddComponent<engine::Canvas>();
        t.world.CreateObject("GameManager", &canvas->transform()).AddComponent<GameManager>();
        left = &MakeButton("left", {200, 300});
        right = &MakeButton("right", {600, 300});
        t.world.Release(*canvas);
        t.Step();
        view.Refresh();
    }

    engine::Button& MakeButton(const std::string& name, glm::vec2 at) {
        auto& button = t.Ui(*canvas, name, at).AddComponent<engine::Button>();
        button.onClick.AddListener([this, name] { clicked.push_back(name); });
        return button;
    }

    testing_support::GameTestWorld t;
    // Built from t.world, so it must stay declared after t.
    PlayerView view{t.world};
    engine::GameObject* canvas = nullptr;
    engine::Button* left = nullptr;
    engine::Button* right = nullptr;
    std::vector<std::string> clicked;
};

TEST_F(PlayerViewTest, ATapReachesOnlyAButtonAPlayerCouldTap) {
    EXPECT_TRUE(view.Tap(view.Button("left")));
    t.Step();
    EXPECT_EQ(clicked, std::vector<std::string>{"left"});

    // A popup over the right button: the tap is refused, nothing is queued.
    auto& cover = t.Ui(*canvas, "popup", {600, 300});
    t.world.Release(cover);
    t.Step();
    EXPECT_FALSE(view.Reachable(right));
    EXPECT_FALSE(view.Tap(right));
    right->interactable = true;
    left->interactable = false;
    EXPECT_FALSE(view.Tap(left)) << "not interactable";
    left->interactable = true;
    left->gameObject().SetActive(false);
    EXPECT_FALSE(view.Tap(left)) << "hidden";
    EXPECT_EQ(view.Button("left"), nullptr);
    // A wrongly queued tap would reach its listener in this step, so the unchanged list proves the
    // refusals. The 3 refused are the covered, the switched-off and the hidden tap; Reachable and
    // the null lookup add nothing.
    t.Step();
    EXPECT_EQ(clicked, std::vector<std::string>{"left"});
    EXPECT_EQ(view.taps(), 1);
    EXPECT_EQ(view.refused(), 3);
}

TEST_F(PlayerViewTest, LabelsReadAsTheNumbersTheyShowAndLookupsFollowAReload) {
    auto& label = t.Ui(*canvas, "coinsWalletText", {100, 800}).AddComponent<engine::Text>();
    label.text = "1 250";
    t.world.Release(label.gameObject());
    // Looked up once: a label made later shows only after the scene changed.
    view.Refresh();
    // The label already reads "1 250", but under the same game manager Refresh keeps the earlier
    // lookup, and a label not found counts as 0.
    EXPECT_EQ(view.SoftCoins(), 0u);
    // A new game manager stands for a reloaded scene.
    t.world.Destroy(*GameManager::Instance(t.world));
    t.Step();
    auto& manager = t.world.CreateObject("GameManager2");
    manager.AddComponent<GameManager>();
    t.world.Release(manager);
    t.Step();
    view.Refresh();
    EXPECT_EQ(view.SoftCoins(), 1250u);
    // The text is read at the call, without another Refresh; a label holding no number gives
    // nullopt, not 0.
    label.text = "none";
    EXPECT_EQ(view.Number("coinsWalletText"), std::nullopt);
}

}  // namespace
