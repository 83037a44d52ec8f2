/*
 * Checks how a trench hands out positions to units, frees them when an occupant is removed and
 * turns units away when it is full. The rig builds a trench between two end points, sends it new
 * units one at a time and reads the place each was given from its move target. A destroyed unit
 * leaves only when the next frame runs, so the tests step the world before they expect its place
 * to be free.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "BattleWorld.h"
#include "engine/Debug.h"
#include "engine/SpriteRenderer.h"

namespace {

using namespace battle_testing;

// A trench whose computed point i lies at x = 10 + i, so an offered
// position reads back as its index.
struct TrenchRig {
    TrenchRig(BattleWorld& bw, int capacity, float length = -1) : bw(bw) {
        // capacity - 1 gaps of length 1 put the points on whole numbers: a capacity of 5 gives
        // length 4 and points at 10 to 14. A negative length asks for this default, which keeps 0
        // usable for coinciding ends.
        if (length < 0) length = static_cast<float>(capacity - 1);
        auto& object = bw.world.CreateObject("trench");
        object.AddComponent<engine::SpriteRenderer>().sprite = "trench";
        trench = &object.AddComponent<Trench>();
        auto& start = bw.world.CreateObject("start", &object.transform());
        start.transform().setLocalPosition({10, 0, 0});
        auto& end = bw.world.CreateObject("end", &object.transform());
        end.transform().setLocalPosition({10 + length, 0, 0});
        trench->startTrench = &start.transform();
        trench->endTrench = &end.transform();
        trench->unitCapacity = capacity;
        trench->positionVisual = engine::Template<engine::Transform>(
            "marker", [](engine::World& w) -> engine::Transform& {
                return w.CreateObject("marker").transform();
            });
        bw.world.Release(object);
        // The tests use the points as soon as the rig exists, so the trench gets its first frame
        // here.
        bw.Step();
    }

    Unit& NewUnit() {
        auto& object = bw.world.CreateObject("unit");
        auto& unit = object.AddComponent<Unit>();
        bw.world.Release(object);
        return unit;
    }

    // Sends one new unit; returns the index it was given, or -1 for none.
    int Send(glm::vec3 from = {-5, 0, 0}) {
        Unit& unit = NewUnit();
        // Set first so that an unchanged goal afterwards means no place was given. This needs a
        // start that is not itself a point; the points begin at x = 10.
        unit.SetMoveTarget(from);
        unit.MoveToTrench(*trench);
        sent.push_back(&unit);
        glm::vec3 goal = unit.MoveTargetPosition();
        return goal == from ? -1 : static_cast<int>(goal.x - 10);
    }

    BattleWorld& bw;
    Trench* trench = nullptr;
    // In sending order; an entry stays here even after its unit is destroyed.
    std::vector<Unit*> sent;
};

// With n points the lower half is taken downwards from n / 2 - 1 and the upper half upwards from n
// / 2, in turns. Six points give 2, 3, 1, 4, 0, 5; five give 1, 2, 0, 3 and then the leftover 4.
TEST(Trench, PositionsAreOfferedFromTheMiddleOutwardsAlternatingHalves) {
    struct Case {
        int capacity;
        std::vector<int> order;
    };
    // An odd count offers its last point too, last.
    for (const Case& c : {Case{2, {0, 1}}, Case{3, {0, 1, 2}}, Case{4, {1, 2, 0, 3}},
                          Case{5, {1, 2, 0, 3, 4}}, Case{6, {2, 3, 1, 4, 0, 5}}}) {
        SCOPED_TRACE(c.capacity);
        BattleWorld bw;
        TrenchRig rig(bw, c.capacity);
        std::vector<int> given;
        for (int i = 0; i < c.capacity; ++i) given.push_back(rig.Send());
        EXPECT_EQ(given, c.order);
        EXPECT_FALSE(rig.trench->HasFreePosition());
        EXPECT_EQ(rig.trench->GetUnitsInTrenche(), rig.sent);
    }
}

TEST(Trench, MarkersStandOnEveryPointAndThePlaceholderIsHidden) {
    BattleWorld bw;
    TrenchRig rig(bw, 5);
    auto& children = rig.trench->transform().children();
    std::vector<float> markers;
    for (auto* child : children)
        if (child->gameObject().name() == "marker") markers.push_back(child->position().x);
    EXPECT_EQ(markers, (std::vector<float>{10, 11, 12, 13, 14}));
    EXPECT_FALSE(rig.trench->GetComponent<engine::SpriteRenderer>()->enabled());
}

TEST(Trench, ARemovedOccupantFreesItsPositionForTheNextUnit) {
    BattleWorld bw;
    TrenchRig rig(bw, 6);
    for (int i = 0; i < 6; ++i) rig.Send();
    // Six points are offered as 2, 3, 1, 4, 0, 5, so the second unit holds index 3 at x = 13.
    Unit* onThree = rig.sent[1];
    ASSERT_EQ(onThree->MoveTargetPosition().x, 13);
    bw.world.Destroy(onThree->gameObject());
    EXPECT_FALSE(rig.trench->HasFreePosition());  // still there this frame
    bw.Step();
    EXPECT_TRUE(rig.trench->HasFreePosition());
    EXPECT_EQ(rig.trench->GetUnitsInTrenche().size(), 5u);
    EXPECT_EQ(rig.Send(), 3);
}

TEST(Trench, AUnitFindingNoPlaceKeepsItsGoalAndTheWarningIsLogged) {
    BattleWorld bw;
    TrenchRig rig(bw, 6);
    for (int i = 0; i < 6; ++i) rig.Send();
    engine::Debug::Clear();
    EXPECT_EQ(rig.Send({-5, 2, 0}), -1);
    EXPECT_EQ(rig.sent.back()->MoveTargetPosition(), glm::vec3(-5, 2, 0));
    EXPECT_TRUE(engine::Debug::Contains("No free positions for unit"));
    EXPECT_EQ(rig.trench->GetUnitsInTrenche().size(), 6u);
}

TEST(Trench, AUnitSentOnFromTheWaypointToAFullTrenchStandsAndFightsThere) {
    BattleWorld bw;
    TrenchRig rig(bw, 2);
    rig.Send();
    rig.Send();
    auto& unit = bw.MakeUnit({.at = {-8, 0, 0}, .range = 3, .ranged = true});
    auto& waypoint = bw.MakeTrigger({-5, 0.5f, 0}, "MovePoint");
    // The callback runs on arrival and finds both places taken, so the waypoint stays the unit's
    // goal. The enemy then appears 2 away, within the range of 3.
    unit.MoveToPoint(waypoint.transform(), [&] { unit.MoveToTrench(*rig.trench); });
    bw.Run(3.0);
    EXPECT_NEAR(glm::distance(unit.transform().position(), glm::vec3(-5, 0.5f, 0)), 0, 0.1f);
    auto& enemy = bw.MakeDummy({-3, 0.5f, 0});
    bw.Run(1.5);
    EXPECT_EQ(unit.CurrentTarget(), &enemy);
    EXPECT_FALSE(enemy.hits.empty());
}

// Length 0 puts all four points on one spot and the trench keeps just one, so the second unit is
// turned away despite the capacity.
TEST(Trench, CoincidingEndsOfferASinglePosition) {
    BattleWorld bw;
    TrenchRig rig(bw, 4, /*length=*/0);
    EXPECT_EQ(rig.trench->unitPositions.size(), 1u);
    EXPECT_EQ(rig.Send(), 0);
    EXPECT_EQ(rig.Send(), -1);
}

TEST(Trench, ARandomOccupantIsALiveOneAndNoneWhenEmpty) {
    BattleWorld bw;
    TrenchRig rig(bw, 4);
    EXPECT_EQ(rig.trench->GetRandomUnit(), nullptr);
    rig.Send();
    rig.Send();
    bw.world.Destroy(rig.sent[0]->gameObject());
    bw.Step();
    // Drawn ten times, since a single draw could miss a stale entry by chance.
    for (int i = 0; i < 10; ++i) EXPECT_EQ(rig.trench->GetRandomUnit(), rig.sent[1]);
}

}  // namespace
