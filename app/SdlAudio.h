#pragma once
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/Audio.h"

namespace talgrove_app {

// A clip converted to the output format: interleaved float frames.
class MixerClip final : public platform::AudioClip {
public:
    MixerClip(std::string name, int channels, int sampleRate, std::vector<float> samples);
    int channels() const { return channels_; }
    std::size_t frames() const { return samples_.size() / static_cast<std::size_t>(channels_); }
    const std::vector<float>& samples() const { return samples_; }

private:
    int channels_;
    std::vector<float> samples_;
};

// Adds the playing sources into the output buffer. The audio thread calls
// Mix; sources change their voices from the game thread; one lock guards
// both, held only for short copies and the mix itself.
class SoundMixer {
public:
    struct Voice {
        std::shared_ptr<const MixerClip> clip;
        std::size_t position = 0;  // next frame
        float volume = 1;
        int priority = 128;
        bool loop = false;
        bool playing = false;
        bool paused = false;
        std::uint64_t started = 0;  // order of Play calls, for equal priorities
    };

    // `maxVoices`: most sources heard at once; the rest keep time silently.
    SoundMixer(int channels, int sampleRate, int maxVoices = 24);

    int channels() const { return channels_; }
    int sampleRate() const { return sampleRate_; }

    std::shared_ptr<Voice> AddVoice();
    void RemoveVoice(const std::shared_ptr<Voice>& voice);
    // Runs `change` on the voice under the lock.
    template <class F>
    auto With(Voice& voice, F&& change) {
        std::lock_guard lock(mutex_);
        return change(voice);
    }
    std::uint64_t NextStart() { return ++starts_; }

    // Writes `frames` frames (interleaved, `channels()` wide), clamped to [-1, 1].
    void Mix(float* out, int frames);

private:
    int channels_;
    int sampleRate_;
    int maxVoices_;
    std::mutex mutex_;
    std::vector<std::shared_ptr<Voice>> voices_;
    std::vector<Voice*> order_;  // reused by Mix
    std::uint64_t starts_ = 0;
};

// Sound through the default SDL output device: WAV and Ogg Vorbis clips, converted
// once to the device's format, mixed by SoundMixer in the device callback.
class SdlAudio final : public platform::AudioService {
public:
    // Opens the default output; none, with the reason in `error`, when SDL
    // audio cannot start (the caller then stays silent).
    static std::unique_ptr<SdlAudio> Open(std::string* error);
    ~SdlAudio() override;

    platform::AudioClipPtr LoadClip(const std::filesystem::path& soundFile,
                                    std::string name) override;
    std::unique_ptr<platform::AudioSource> CreateSource() override;

    const std::shared_ptr<SoundMixer>& mixer() const { return mixer_; }

private:
    SdlAudio() = default;
    std::uint32_t device_ = 0;
    std::shared_ptr<SoundMixer> mixer_;
    // What the device callback reads; set before the device is unpaused.
    std::unique_ptr<std::shared_ptr<SoundMixer>> callbackMixer_;
};

// A source on a mixer; usable without a device, which is how it is tested.
std::unique_ptr<platform::AudioSource> MakeMixerSource(std::shared_ptr<SoundMixer> mixer);

}  // namespace talgrove_app
