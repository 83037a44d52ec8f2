#include "platform/SilentAudio.h"

namespace platform {

namespace {

// Keeps time instead of sound: playing means the clip would still be heard.
class SilentSource final : public BasicAudioSource {
public:
    explicit SilentSource(SilentAudio::Clock now) : _now(std::move(now)) {}

    void Play() override {
        _started = true;
        _paused = false;
        _offset = 0;
        _since = _now();
    }
    void Stop() override {
        _started = false;
        _paused = false;
    }
    void Pause() override {
        if (!_started || _paused) return;
        _offset += _now() - _since;
        _paused = true;
    }
    void UnPause() override {
        if (!_started || !_paused) return;
        _since = _now();
        _paused = false;
    }
    bool IsPlaying() const override {
        if (!_started || _paused || !Clip()) return false;
        return Loop() || _offset + (_now() - _since) < Clip()->length();
    }

private:
    SilentAudio::Clock _now;
    bool _started = false;
    bool _paused = false;
    double _offset = 0;  // seconds heard before the last pause
    double _since = 0;   // clock at the last start or resume
};

}  // namespace

SilentAudio::SilentAudio(Clock now) : _now(std::move(now)) {}

AudioClipPtr SilentAudio::LoadClip(const std::filesystem::path& wavFile, std::string name) {
    return std::make_shared<AudioClip>(std::move(name), SoundFileSeconds(wavFile));
}

std::unique_ptr<AudioSource> SilentAudio::CreateSource() {
    return std::make_unique<SilentSource>(_now);
}

}  // namespace platform
