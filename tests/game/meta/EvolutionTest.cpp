/*
 * Drives the evolution bar, the epoch controller and the orb flight together in one scene and
 * checks both the screen state and the stored preferences. A test stores the starting values it
 * needs, builds the objects, calls Begin to release them and run the first frame, and then adds
 * points, starts flights or lets time pass. Three moments are kept apart: a point changes the
 * count at once, the animation moves the epoch later, and a landed orb sets the fill in motion.
 */
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "MetaWorld.h"

namespace {

using namespace meta_testing;

class EvolutionTest : public ::testing::Test {
protected:
    EvolutionTest() {
        // Subscribed before any controller exists, so a change announced during the first frame
        // would be counted as well.
        EpochController::OnEpochChanged(mw.world).Add(engine::HandlerKey::Tagged(this, 1),
                                                      [this] { ++epochChanges; });
    }

    // A null epoch leaves the preference unset, which starts the game in Cave. The default of 25
    // differs from Cave's 10 and from the 40 that follows an evolution, so a test can tell which
    // of the three is in force.
    EvolutionBar& Build(const char* epoch = nullptr, int designerThreshold = 25) {
        mw.AddEpochs(epoch);
        return mw.AddBar(designerThreshold);
    }
    engine::Animator& AnimatorOf(EvolutionBar& bar) {
        return *bar.GetComponent<engine::Animator>();
    }
    float Fill(EvolutionBar& bar) { return bar.fillImage->fillAmount; }

    // Start positions of the orbs that appeared since the last call.
    std::vector<glm::vec2> NewOrbs() {
        std::vector<glm::vec2> found;
        // Insert reports whether the pointer is new to the set, so a live orb is returned once, at
        // the position it holds when first seen.
        for (UIExp* orb : mw.world.FindObjectsOfType<UIExp>())
            if (seen.insert(orb).second) found.emplace_back(orb->transform().position());
        return found;
    }

    MetaWorld mw;
    int epochChanges = 0;
    std::set<UIExp*> seen;
};

TEST_F(EvolutionTest, TheTenthPointInCaveEvolvesToGreekWhereTheBarNeedsForty) {
    auto& bar = Build();
    mw.Begin();
    EXPECT_EQ(bar.maxEvolutionPoints, 10);
    for (int i = 0; i < 9; ++i) bar.AddEvolutionPoint();
    EXPECT_EQ(mw.Stored("evolutionPoints"), "9");
    EXPECT_FALSE(AnimatorOf(bar).IsTriggerSet("Evolution"));
    bar.AddEvolutionPoint();
    EXPECT_EQ(mw.Stored("evolutionPoints"), "0");
    EXPECT_TRUE(AnimatorOf(bar).IsTriggerSet("Evolution"));
    EXPECT_EQ(AnimatorOf(bar).GetInteger("Epoche"), 0);
    EXPECT_EQ(epochChanges, 0);  // the animation moves the epoch, not the point
    // The clip calls Evolution 0.5 s into its 1 s length, so 0.6 s passes that call.
    mw.Run(0.6);
    EXPECT_EQ(epochChanges, 1);
    EXPECT_EQ(EpochController::Instance(mw.world)->GetCurrentEpoch(), Epoch::Greek);
    EXPECT_EQ(mw.Stored("currentEpochIndex"), "1");
    // Evolving in play sets 40 over the 25 handed to Build; a restart in a later epoch keeps the
    // designer value instead.
    EXPECT_EQ(bar.maxEvolutionPoints, 40);
    // One short of 40, so the count stands at 39 and does not return to 0.
    for (int i = 0; i < 39; ++i) bar.AddEvolutionPoint();
    EXPECT_EQ(bar.EvolutionPoints(), 39);
}

// A game ended between the full bar and the animation's moment keeps the
// advance: the epoch is stored with the emptied bar, not by the animation.
TEST_F(EvolutionTest, TheAdvanceIsStoredWhenTheBarFillsAndARestartIsInTheNextEpoch) {
    auto& bar = Build();
    mw.Begin();
    for (int i = 0; i < 10; ++i) bar.AddEvolutionPoint();
    EXPECT_EQ(mw.Stored("evolutionPoints"), "0");
    EXPECT_EQ(mw.Stored("currentEpochIndex"), "1");
    EXPECT_EQ(EpochController::Instance(mw.world)->GetCurrentEpoch(),
              Epoch::Cave);  // until the animation
    EXPECT_EQ(epochChanges, 0);

    // No time has run since the tenth point, so the first world's animation has not made its call.
    // Only the two stored strings cross over.
    MetaWorld restarted;
    restarted.prefs.SetString("evolutionPoints", mw.Stored("evolutionPoints"));
    restarted.prefs.SetString("currentEpochIndex", mw.Stored("currentEpochIndex"));
    restarted.AddEpochs();
    restarted.AddBar(25);
    restarted.Begin();
    EXPECT_EQ(EpochController::Instance(restarted.world)->GetCurrentEpoch(), Epoch::Greek);
}

TEST(EvolutionRestartTest, ARestartShowsTheStoredPointsAtOnce) {
    struct Case {
        const char* epoch;
        const char* points;
        int threshold;
        float fill;
    };
    // Cave always needs 10; later epochs keep the designer value after a restart.
    const Case cases[] = {{"0", "7", 10, 0.7f}, {"1", "5", 25, 0.2f}, {"4", "0", 25, 0.f}};
    for (const Case& c : cases) {
        MetaWorld world;
        world.prefs.SetString("evolutionPoints", c.points);
        world.AddEpochs(c.epoch);
        auto& bar = world.AddBar(25);
        world.Begin();
        EXPECT_EQ(bar.maxEvolutionPoints, c.threshold) << c.epoch;
        // 7 of 10 is 0.7, 5 of 25 is 0.2 and 0 of 25 is empty.
        EXPECT_FLOAT_EQ(bar.fillImage->fillAmount, c.fill) << c.epoch;
        // The first frame puts the fill in place directly; it does not travel there.
        EXPECT_FALSE(bar.IsUpdating()) << c.epoch;
    }
}

// Nothing lies beyond Future: the bar fills, stays full and never plays
// the evolution.
TEST_F(EvolutionTest, InFutureTheBarFillsAndStaysFull) {
    mw.prefs.SetString("evolutionPoints", "38");
    auto& bar = Build("7", 40);
    mw.Begin();
    // 38 plus 5 would be 43, but the count stops at 40.
    for (int i = 0; i < 5; ++i) bar.AddEvolutionPoint();
    EXPECT_EQ(mw.Stored("evolutionPoints"), "40");
    EXPECT_FALSE(AnimatorOf(bar).IsTriggerSet("Evolution"));
    // Points alone leave the fill where it is. This call starts the movement that a landing orb
    // starts elsewhere.
    bar.SetUpdateToTrue();
    mw.Run(3);
    EXPECT_NEAR(Fill(bar), 1.f, 1e-5);
    EXPECT_EQ(epochChanges, 0);
    EXPECT_EQ(mw.Stored("currentEpochIndex"), "7");
}

TEST_F(EvolutionTest, TheLastEvolutionReachesFutureAndTheBarThenStaysFull) {
    mw.prefs.SetString("evolutionPoints", "24");
    auto& bar = Build("6", 25);
    mw.Begin();
    // With 24 of 25 stored, this single point triggers the step from index 6 to 7.
    bar.AddEvolutionPoint();
    mw.Run(0.6);
    EXPECT_EQ(EpochController::Instance(mw.world)->GetCurrentEpoch(), Epoch::Future);
    EXPECT_EQ(bar.maxEvolutionPoints, 40);
    for (int i = 0; i < 45; ++i) bar.AddEvolutionPoint();
    EXPECT_EQ(bar.EvolutionPoints(), 40);
    EXPECT_FALSE(AnimatorOf(bar).IsTriggerSet("Evolution"));
}

TEST_F(EvolutionTest, TheFillMovesOnlyOnceAnOrbHasArrived) {
    auto& bar = Build();
    auto& claim = mw.AddClaimExp(bar, 3);
    auto& control = mw.Ui("control", nullptr, {200, 300});
    mw.Begin();
    bar.AddEvolutionPoint();
    claim.SpawnCoins(static_cast<engine::RectTransform&>(control.transform()));
    EXPECT_EQ(mw.Orbs(), 1);  // the first orb leaves at once
    // The other two orbs are due 0.05 s and 0.10 s after the first, so 0.11 s covers both.
    mw.Run(0.11);
    EXPECT_EQ(mw.Orbs(), 3);  // then one every 0.05 s
    int frames = 0;
    // The frame limit ends the loop if no orb ever lands; the assertion after it then fails and
    // the test does not hang.
    while (!bar.IsUpdating() && frames++ < 600) {
        EXPECT_FLOAT_EQ(Fill(bar), 0.f);
        mw.Step();
    }
    ASSERT_TRUE(bar.IsUpdating());
    EXPECT_EQ(mw.Orbs(), 2);  // the first has landed; the others are still flying
    mw.Run(2);
    EXPECT_EQ(mw.Orbs(), 0);
    // One point of Cave's 10 is a fill of 0.1.
    EXPECT_NEAR(Fill(bar), 0.1f, 1e-4);
}

TEST_F(EvolutionTest, WithNoOrbsNothingFliesAndTheBarStaysStill) {
    auto& bar = Build();
    auto& claim = mw.AddClaimExp(bar, 0);
    auto& control = mw.Ui("control");
    mw.Begin();
    bar.AddEvolutionPoint();
    claim.SpawnCoins(static_cast<engine::RectTransform&>(control.transform()));
    mw.Run(2);
    EXPECT_EQ(mw.Orbs(), 0);
    EXPECT_FALSE(bar.IsUpdating());
    EXPECT_FLOAT_EQ(Fill(bar), 0.f);
    // The point was stored when it was added, so it does not depend on an orb arriving.
    EXPECT_EQ(mw.Stored("evolutionPoints"), "1");
}

TEST_F(EvolutionTest, ASecondFlightMovesTheStartOfTheOrbsStillToCome) {
    auto& bar = Build();
    auto& claim = mw.AddClaimExp(bar, 3);
    auto& first = mw.Ui("first", nullptr, {100, 200});
    auto& second = mw.Ui("second", nullptr, {900, 400});
    mw.Begin();
    claim.SpawnCoins(static_cast<engine::RectTransform&>(first.transform()));
    EXPECT_EQ(NewOrbs(), std::vector<glm::vec2>{glm::vec2(100, 200)});
    claim.SpawnCoins(static_cast<engine::RectTransform&>(second.transform()));
    EXPECT_EQ(NewOrbs(), std::vector<glm::vec2>{glm::vec2(900, 400)});
    // Looked at in the frame each appears, before it moves.
    std::vector<glm::vec2> later;
    for (int frame = 0; frame < 12; ++frame) {
        mw.Step();
        for (glm::vec2 start : NewOrbs()) later.push_back(start);
    }
    // Two flights of three make six orbs. One of each flight was collected above, which leaves
    // four, two of them from the first flight.
    ASSERT_EQ(later.size(), 4u);
    for (glm::vec2 start : later) EXPECT_EQ(start, glm::vec2(900, 400));
}

TEST_F(EvolutionTest, KeySReplaysTheFlightFromTheLastStartInDeveloperModeOnly) {
    auto& bar = Build();
    auto& claim = mw.AddClaimExp(bar, 2);
    auto& control = mw.Ui("control", nullptr, {300, 300});
    mw.SetDeveloperMode(true);
    mw.Begin();
    mw.world.QueueKeyDown(engine::Key::S);
    mw.Step();
    EXPECT_EQ(mw.Orbs(), 0);  // no flight yet, nothing to replay
    claim.SpawnCoins(static_cast<engine::RectTransform&>(control.transform()));
    mw.Run(3);
    ASSERT_EQ(mw.Orbs(), 0);
    NewOrbs();
    mw.SetDeveloperMode(false);
    mw.world.QueueKeyDown(engine::Key::S);
    mw.Step();
    EXPECT_TRUE(NewOrbs().empty());
    mw.SetDeveloperMode(true);
    mw.world.QueueKeyDown(engine::Key::S);
    mw.Step();
    // The replay needs no control of its own: it reuses the start remembered from the last
    // SpawnCoins, and again only the first orb leaves in this frame.
    EXPECT_EQ(NewOrbs(), std::vector<glm::vec2>{glm::vec2(300, 300)});
    // Neither the flight nor its replay adds a point; only AddEvolutionPoint does.
    EXPECT_EQ(mw.Stored("evolutionPoints"), "0");
}

}  // namespace
