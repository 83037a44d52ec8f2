#include <gtest/gtest.h>

#include "../meta/MetaWorld.h"
#include "game/presentation/EvolutionReveal.h"

namespace {

using namespace meta_testing;

// The bar in the Cave with its reveal, on a store the test may fill first.
struct RevealScene {
    explicit RevealScene(MetaWorld& mw) {
        mw.AddEpochs();
        bar = &mw.AddBar(21);
        auto& holder = mw.Ui("evolutionReveal");
        reveal = &holder.AddComponent<EvolutionReveal>();
        auto& panel = mw.Ui("revealPanel", &holder.transform());
        panel.SetActive(false);
        reveal->panel = &panel;
        reveal->titleText = &mw.Ui("revealTitle", &panel.transform()).AddComponent<engine::Text>();
        auto& button = mw.Ui("continue", &panel.transform());
        button.AddComponent<engine::Image>();
        reveal->continueButton = &button.AddComponent<engine::Button>();
        reveal->titleFormat = "The {epoch} age begins";
    }
    EvolutionBar* bar = nullptr;
    EvolutionReveal* reveal = nullptr;
};

TEST(EvolutionRevealTest, ItShowsOnceTheStoreHoldsTheNewEpochAndOnlyOnce) {
    MetaWorld mw;
    RevealScene scene(mw);
    mw.Begin();
    for (int i = 0; i < 9; ++i) scene.bar->AddEvolutionPoint();
    EXPECT_FALSE(scene.reveal->Showing());
    scene.bar->AddEvolutionPoint();
    // The advance is stored at once; the reveal waits for the army to get there.
    EXPECT_EQ(mw.Stored("currentEpochIndex"), "1");
    EXPECT_FALSE(scene.reveal->Showing());
    int frames = 0;
    while (!scene.reveal->Showing() && frames++ < 120) {
        EXPECT_EQ(mw.Stored("currentEpochIndex"), "1");
        mw.Step();
    }
    ASSERT_TRUE(scene.reveal->Showing());
    EXPECT_EQ(EpochController::Instance(mw.world)->GetCurrentEpoch(), Epoch::Greek);
    EXPECT_EQ(scene.reveal->titleText->text, "The Greek age begins");
    // It stays until the player dismisses it.
    mw.Run(5);
    EXPECT_TRUE(scene.reveal->Showing());
    scene.reveal->continueButton->onClick.Invoke();
    EXPECT_FALSE(scene.reveal->Showing());
    EXPECT_FALSE(mw.prefs.HasKey(EvolutionReveal::kKey));

    // The next scene start from this store shows nothing more.
    std::string epoch = mw.Stored("currentEpochIndex");
    MetaWorld next;
    next.prefs.SetString("currentEpochIndex", epoch);
    RevealScene again(next);
    next.Begin();
    next.Run(1);
    EXPECT_FALSE(again.reveal->Showing());
}

// Closed between the full bar and the animation's moment: the advance is
// stored, so the next start is in Greek and owes the reveal once.
TEST(EvolutionRevealTest, AGameClosedBeforeTheRevealShowsItAtTheNextStartOnce) {
    MetaWorld mw;
    RevealScene scene(mw);
    mw.Begin();
    for (int i = 0; i < 10; ++i) scene.bar->AddEvolutionPoint();
    EXPECT_FALSE(scene.reveal->Showing());
    std::string epoch = mw.Stored("currentEpochIndex");
    int owed = mw.prefs.GetInt(EvolutionReveal::kKey, -1);
    EXPECT_EQ(owed, 1);

    MetaWorld restarted;
    restarted.prefs.SetString("currentEpochIndex", epoch);
    restarted.prefs.SetInt(EvolutionReveal::kKey, owed);
    RevealScene shown(restarted);
    restarted.Begin();
    EXPECT_TRUE(shown.reveal->Showing());
    shown.reveal->Dismiss();

    MetaWorld third;
    third.prefs.SetString("currentEpochIndex", epoch);
    RevealScene none(third);
    third.Begin();
    EXPECT_FALSE(none.reveal->Showing());
}

// A reveal owed for an epoch the army has already left is dropped unseen.
TEST(EvolutionRevealTest, ARevealOwedForAnEarlierEpochIsDropped) {
    MetaWorld mw;
    mw.prefs.SetString("currentEpochIndex", "3");
    mw.prefs.SetInt(EvolutionReveal::kKey, 1);
    RevealScene scene(mw);
    mw.Begin();
    EXPECT_FALSE(scene.reveal->Showing());
    EXPECT_FALSE(mw.prefs.HasKey(EvolutionReveal::kKey));
}

}  // namespace
