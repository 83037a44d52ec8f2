#pragma once
#include <glm/glm.hpp>

#include "engine/PreferenceStore.h"
#include "engine/World.h"

namespace Talgrove {

// Shakes the battle camera about where it stands, briefly; the player's
// "Screen shake" setting (stored under "ScreenShake", on when absent) turns
// it off. Drawing only: nothing of the battle reads the camera.
class CameraShake : public engine::Behaviour {
public:
    static constexpr const char* kSettingKey = "ScreenShake";

    float frequency = 26;  // swings a second

    // A stronger shake than the one running takes over; a weaker one is dropped.
    void Shake(float seconds, float strength);
    bool IsShaking() const { return _left > 0; }

    static bool Enabled(const engine::PreferenceStore& prefs) {
        return prefs.GetInt(kSettingKey, 1) != 0;
    }

protected:
    void Awake() override;
    void Update() override;
    void OnDisable() override;

private:
    void Settle();

    glm::vec3 _rest{0};
    float _seconds = 0;
    float _left = 0;
    float _strength = 0;
    float _elapsed = 0;
};

}  // namespace Talgrove
