/*
 * Checks how the epoch controller reads its number from the store when it wakes, moves on by one
 * epoch per upgrade, and stops at the last one. Each test wakes a controller on a prepared store,
 * then compares the current and next epoch, the stored text and the events raised.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TestWorld.h"
#include "game/meta/EpochController.h"

namespace {

using Talgrove::Epoch;
using Talgrove::EpochController;
using testing_support::TestWorld;

// A controller woken on a store that may already hold an epoch number.
class EpochControllerTest : public ::testing::Test {
protected:
    // The store is filled before the object is released, since the controller reads it on waking;
    // a null argument leaves it empty, as in a new game. The listener is added after that, so the
    // record holds upgrades and not the wake itself.
    EpochController& Wake(const char* stored = nullptr) {
        if (stored) tw.prefs.SetString("currentEpochIndex", stored);
        auto& controller = tw.world.CreateObject("EpochController").AddComponent<EpochController>();
        controller.currentEpoch = Epoch::WW1;  // a designer value is replaced
        tw.world.Release(controller.gameObject());
        EpochController::OnEpochChanged(tw.world).Add(engine::HandlerKey::Tagged(this, 1), [this] {
            raised.push_back(tw.prefs.GetString("currentEpochIndex", "") + " " +
                             std::string(Talgrove::ToString(
                                 EpochController::Instance(tw.world)->GetCurrentEpoch())));
        });
        return controller;
    }

    TestWorld tw;
    std::vector<std::string> raised;  // store text and epoch seen by each event
};

TEST_F(EpochControllerTest, ANewGameStartsInCaveWithGreekNext) {
    auto& controller = Wake();
    EXPECT_EQ(EpochController::Instance(tw.world), &controller);
    EXPECT_EQ(controller.GetCurrentEpoch(), Epoch::Cave);
    EXPECT_EQ(controller.currentEpoch, Epoch::Cave);
    EXPECT_EQ(controller.GetNextEpoch(), Epoch::Greek);
    EXPECT_EQ(tw.prefs.GetString("currentEpochIndex", "<absent>"), "0");
}

TEST_F(EpochControllerTest, UpgradeInGreekStoresTwoAndRaisesOnceAfterTheStore) {
    auto& controller = Wake("1");
    EXPECT_EQ(controller.GetCurrentEpoch(), Epoch::Greek);
    controller.UpgradeEpoch();
    // The listener reads the store while the event is running, so "2" here proves that the number
    // was written first. The single entry proves one event.
    EXPECT_EQ(raised, std::vector<std::string>{"2 MiddleAges"});
    EXPECT_EQ(tw.prefs.GetString("currentEpochIndex", ""), "2");
    EXPECT_EQ(controller.GetNextEpoch(), Epoch::Renaissance);
}

TEST_F(EpochControllerTest, WalksEveryEpochAndStopsAtFuture) {
    auto& controller = Wake();
    // Seven upgrades lead from 0 to 7; the last two of the nine must neither move on nor raise an
    // event.
    for (int i = 0; i < 9; ++i) controller.UpgradeEpoch();
    EXPECT_EQ(raised, (std::vector<std::string>{"1 Greek", "2 MiddleAges", "3 Renaissance", "4 WW1",
                                                "5 WW2", "6 Modernity", "7 Future"}));
    EXPECT_EQ(controller.GetCurrentEpoch(), Epoch::Future);
    EXPECT_EQ(controller.GetNextEpoch(), Epoch::Future);
}

TEST_F(EpochControllerTest, InFutureAnUpgradeChangesNothing) {
    auto& controller = Wake("7");
    controller.UpgradeEpoch();
    EXPECT_TRUE(raised.empty());
    EXPECT_EQ(controller.GetCurrentEpoch(), Epoch::Future);
    EXPECT_EQ(controller.GetNextEpoch(), Epoch::Future);
    EXPECT_EQ(tw.prefs.GetString("currentEpochIndex", ""), "7");
}

// A number outside the list (a damaged store) reads as the nearest epoch,
// and the next epoch stays a real one.
TEST_F(EpochControllerTest, AStoredNumberOutsideTheListClampsBothWays) {
    struct Case {
        const char* stored;
        Epoch current, next;
    };
    const Case cases[] = {
        {"12", Epoch::Future, Epoch::Future},
        {"-3", Epoch::Cave, Epoch::Greek},
        {"6", Epoch::Modernity, Epoch::Future},
    };
    for (const auto& c : cases) {
        // A new world per case keeps the store and the controller instance of one case out of the
        // next, which the shared world behind Wake would not do.
        TestWorld local;
        local.prefs.SetString("currentEpochIndex", c.stored);
        auto& controller =
            local.world.CreateObject("EpochController").AddComponent<EpochController>();
        local.world.Release(controller.gameObject());
        EXPECT_EQ(controller.GetCurrentEpoch(), c.current) << c.stored;
        EXPECT_EQ(controller.GetNextEpoch(), c.next) << c.stored;
    }
}

}  // namespace
