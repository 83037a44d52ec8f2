#pragma once
#include <string>

#include "engine/Debug.h"
#include "engine/Prefs.h"
#include "engine/UI.h"
#include "engine/World.h"

namespace testing_support {

// A world for tests: fixed step, in-memory preferences, exceptions from
// hooks rethrown so a failing hook fails the test.
class TestWorld {
public:
    static constexpr float kStep = 1.f / 60.f;

    TestWorld() {
        world.setPrefs(prefs);
        world.setRethrowExceptions(true);
        engine::Debug::Clear();
    }

    void Step(int frames = 1, float step = kStep) {
        for (int i = 0; i < frames; ++i) world.Tick(step);
    }
    // Runs whole frames until at least `seconds` of unscaled time passed.
    void Run(double seconds, float step = kStep) {
        double end = world.time().unscaledTime + seconds - 1e-9;
        while (world.time().unscaledTime < end) world.Tick(step);
    }

    // A released object, as if a scene had built it.
    engine::GameObject& Spawn(std::string name, engine::Transform* parent = nullptr) {
        auto& object = world.CreateObject(std::move(name), parent);
        world.Release(object);
        return object;
    }

    // A 200 x 200 image under `parent`, anchored at the parent's bottom left
    // and placed at `at`: a tap target, or a cover over one. Not released.
    engine::GameObject& Ui(engine::GameObject& parent, const std::string& name, glm::vec2 at) {
        auto& object = world.CreateUIObject(name, &parent.transform());
        auto& rect = static_cast<engine::RectTransform&>(object.transform());
        rect.setAnchors({0, 0}, {0, 0});
        rect.setAnchoredPosition(at);
        rect.setSizeDelta({200, 200});
        object.AddComponent<engine::Image>();
        return object;
    }

    // Taps the centre of a button through the UI raycast in the next frame.
    void Tap(const engine::Button& button) {
        auto rect = static_cast<engine::RectTransform&>(button.transform()).WorldRect();
        world.QueueTap(rect.center());
        Step();
    }

    engine::MemoryPreferenceStore prefs;
    engine::World world;
};

}  // namespace testing_support
