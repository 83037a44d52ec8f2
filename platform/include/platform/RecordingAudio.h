#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/Audio.h"

// An audio service for tests: every source's state and calls stay readable
// after the source is gone, and the test decides when a clip ends.
namespace platform {

class RecordingAudio final : public AudioService {
public:
    struct SourceRecord {
        AudioClipPtr clip;
        bool loop = false;
        int priority = 128;
        float volume = 1;
        bool playing = false;
        bool paused = false;
        bool destroyed = false;
        // "clip tap", "loop true", "priority 0", "volume 0.5", "play",
        // "stop", "pause", "unpause", in order.
        std::vector<std::string> calls;
    };

    // A clip of the given length, without a file.
    static AudioClipPtr MakeClip(std::string name, double lengthSeconds = 1);

    // Reads the WAV header for the length.
    AudioClipPtr LoadClip(const std::filesystem::path& wavFile, std::string name) override;
    std::unique_ptr<AudioSource> CreateSource() override;

    // Every source made, in order.
    const std::vector<std::shared_ptr<SourceRecord>>& Sources() const { return _sources; }
    // The clip of source `index` has played to its end.
    void Finish(std::size_t index);

private:
    std::vector<std::shared_ptr<SourceRecord>> _sources;
};

}  // namespace platform
