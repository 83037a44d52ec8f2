#pragma once
#include <functional>
#include <memory>

#include "platform/Audio.h"

namespace platform {

// For runs without a window: nothing is heard, but sources play for the
// length of their clip on the given clock (seconds), so finished clips end
// as they would with sound.
class SilentAudio final : public AudioService {
public:
    using Clock = std::function<double()>;
    explicit SilentAudio(Clock now);

    // Reads only the WAV header, for the length.
    AudioClipPtr LoadClip(const std::filesystem::path& wavFile, std::string name) override;
    std::unique_ptr<AudioSource> CreateSource() override;

private:
    Clock _now;
};

}  // namespace platform
