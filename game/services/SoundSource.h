#pragma once
#include <memory>

#include "engine/World.h"
#include "platform/Audio.h"

namespace Talgrove::Managers {

// Carries one platform audio source on a scene object; the sound stops when
// the object is removed. Without an audio service the source is none and
// nothing plays.
class SoundSource : public engine::Component {
public:
    explicit SoundSource(std::unique_ptr<platform::AudioSource> source)
        : _source(std::move(source)) {}

    platform::AudioSource* source() const { return _source.get(); }
    bool IsPlaying() const { return _source && _source->IsPlaying(); }

protected:
    void OnDestroy() override {
        if (_source) _source->Stop();
        _source.reset();
    }

private:
    std::unique_ptr<platform::AudioSource> _source;
};

}  // namespace Talgrove::Managers
