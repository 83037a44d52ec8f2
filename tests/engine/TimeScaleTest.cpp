#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TestWorld.h"
#include "engine/Input.h"
#include "engine/Physics2D.h"
#include "engine/Time.h"

namespace {

using engine::Collider2D;

// A shot that flies right at a set speed and notes every step and hit.
class Shot : public engine::Behaviour {
public:
    float speed = 0;
    std::vector<float> steps;  // deltaTime of each update
    int keyDowns = 0, hits = 0;

protected:
    void Update() override {
        steps.push_back(engine::Time::deltaTime());
        keyDowns += engine::Input::GetKeyDown(engine::Key::Space);
        glm::vec3 at = transform().position();
        transform().setPosition(at + glm::vec3(speed * engine::Time::deltaTime(), 0, 0));
    }
    void OnTriggerEnter2D(Collider2D&) override { ++hits; }
};

class Waiter : public engine::Behaviour {
public:
    std::vector<std::uint64_t> ends;  // frame counts at which each wait ended

protected:
    void Start() override { StartCoroutine(Loop()); }

private:
    engine::Routine Loop() {
        for (;;) {
            co_await engine::WaitForSeconds(0.25f);
            ends.push_back(engine::Time::frameCount());
        }
    }
};

constexpr float kStep = testing_support::TestWorld::kStep;

// A shot from x = 0 and a thin wall across its path at wallX.
Shot& ShotAndWall(engine::World& world, float speed, float wallX) {
    auto& object = world.CreateObject("shot");
    object.AddComponent<Collider2D>().setRadius(0.05f);
    auto& shot = object.AddComponent<Shot>();
    shot.speed = speed;
    world.Release(object);
    auto& wall = world.CreateObject("wall");
    wall.transform().setPosition({wallX, 0, 0});
    auto& box = wall.AddComponent<Collider2D>();
    box.setShape(Collider2D::Shape::Box);
    box.setSize({0.05f, 2});
    world.Release(wall);
    return shot;
}

struct TimeScaleTest : ::testing::Test {
    testing_support::TestWorld t;
};

TEST_F(TimeScaleTest, DoubleSpeedRunsTwoNormalStepsAFrameWithTheInputInTheFirst) {
    Shot& shot = ShotAndWall(t.world, 0, 5);
    t.Step();
    shot.steps.clear();
    engine::Time::setTimeScale(2);
    std::uint64_t frames = t.world.time().frameCount;
    t.world.QueueKeyDown(engine::Key::Space);
    t.Step(3);
    EXPECT_EQ(t.world.time().frameCount, frames + 6);
    EXPECT_EQ(shot.steps, std::vector<float>(6, kStep));
    EXPECT_EQ(shot.keyDowns, 1) << "one press is one key down";
    EXPECT_NEAR(t.world.time().unscaledTime, 4 * kStep, 1e-6);

    engine::Time::setTimeScale(0.5f);  // slower stays one short step a frame
    shot.steps.clear();
    t.Step();
    EXPECT_EQ(shot.steps, std::vector<float>{0.5f * kStep});
}

TEST_F(TimeScaleTest, AFastShotMeetsAThinWallAtDoubleSpeedAsItDoesAtNormalSpeed) {
    // 8 units a second: 0.133 a normal step, a little less than the shot and
    // the wall together (0.15). One step of twice that would jump the wall.
    for (float scale : {1.f, 2.f}) {
        SCOPED_TRACE(scale);
        testing_support::TestWorld fresh;
        Shot& shot = ShotAndWall(fresh.world, 8, 0.525f);
        fresh.world.Tick(kStep);
        engine::Time::setTimeScale(scale);
        for (int frame = 0; frame < 30; ++frame) fresh.world.Tick(kStep);
        EXPECT_EQ(shot.hits, 1);
        EXPECT_GT(shot.transform().position().x, 1);
    }
}

TEST_F(TimeScaleTest, WaitsEndOnTheSameStepsAtDoubleSpeed) {
    std::vector<std::uint64_t> ends[2];
    for (int speed : {1, 2}) {
        testing_support::TestWorld fresh;
        auto& object = fresh.world.CreateObject("waiter");
        auto& waiter = object.AddComponent<Waiter>();
        fresh.world.Release(object);
        fresh.world.Tick(kStep);
        engine::Time::setTimeScale(static_cast<float>(speed));
        for (int frame = 0; frame < 120 / speed; ++frame) fresh.world.Tick(kStep);
        ends[speed - 1] = waiter.ends;
    }
    EXPECT_EQ(ends[0].size(), 8u);
    EXPECT_EQ(ends[0], ends[1]);
}

TEST_F(TimeScaleTest, FocusChangesArriveAsInputOfTheNextFrame) {
    EXPECT_TRUE(t.world.application().focused);
    t.world.QueueFocus(false);
    EXPECT_TRUE(t.world.application().focused);
    t.Step();
    EXPECT_FALSE(t.world.application().focused);
    EXPECT_TRUE(t.world.application().lostFocusThisFrame);
    t.Step();
    EXPECT_FALSE(t.world.application().lostFocusThisFrame);
    // Away and back between two frames still counts as a loss.
    t.world.QueueFocus(true);
    t.world.QueueFocus(false);
    t.world.QueueFocus(true);
    t.Step();
    EXPECT_TRUE(t.world.application().focused);
    EXPECT_TRUE(t.world.application().lostFocusThisFrame);
}

}  // namespace
