#pragma once
#include <string_view>
#include <vector>

namespace platform {

enum class HapticKind { LightImpact, MediumImpact, HeavyImpact };

// The member name, e.g. "LightImpact"; throws std::out_of_range("kind") for
// a value outside the enumeration.
std::string_view ToString(HapticKind kind);

// Plays short impacts on the device.
class Haptics {
public:
    virtual ~Haptics() = default;
    virtual void PlayImpact(HapticKind kind) = 0;
};

// The desktop stand-in: one debug log line per impact, "Haptic: LightImpact".
class LogHaptics final : public Haptics {
public:
    void PlayImpact(HapticKind kind) override;
};

// Keeps the kinds played, in order, for tests.
class RecordingHaptics final : public Haptics {
public:
    void PlayImpact(HapticKind kind) override { _played.push_back(kind); }
    const std::vector<HapticKind>& Played() const { return _played; }
    void Clear() { _played.clear(); }

private:
    std::vector<HapticKind> _played;
};

}  // namespace platform
