/*
 * Mixes game sounds in software and feeds them to an SDL audio device. Each source steers a voice
 * that it shares with the mixer, and the device's callback has the mixer add up the playing voices
 * into every block. Clips are converted to the device's channels and rate on loading, so mixing is
 * plain addition with no resampling. Since the callback runs apart from the game's calls, voices
 * are reached through the mixer, and the device is started only once the mixer stands behind the
 * callback.
 */
#include "SdlAudio.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

namespace talgrove_app {

// The length in seconds is samples over channels over rate: 88200 samples in 2 channels at 44100
// make 1 second. The base is initialized before the members, so the size is read before the
// samples are moved away. The lower bound of 1 avoids dividing by zero.
MixerClip::MixerClip(std::string name, int channels, int sampleRate, std::vector<float> samples)
    : platform::AudioClip(std::move(name),
                          double(samples.size()) / std::max(1, channels) / std::max(1, sampleRate)),
      channels_(std::max(1, channels)),
      samples_(std::move(samples)) {}

// At least one channel is kept because the callback divides by the channel count.
SoundMixer::SoundMixer(int channels, int sampleRate, int maxVoices)
    : channels_(std::max(1, channels)),
      sampleRate_(sampleRate),
      maxVoices_(std::max(1, maxVoices)) {}

// The mixer and the caller share the voice. It stays in the mixer's list until RemoveVoice is
// called.
std::shared_ptr<SoundMixer::Voice> SoundMixer::AddVoice() {
    auto voice = std::make_shared<Voice>();
    std::lock_guard lock(mutex_);
    voices_.push_back(voice);
    return voice;
}

// Mix holds the same lock for a whole block, so once this returns no block is still using the
// voice.
void SoundMixer::RemoveVoice(const std::shared_ptr<Voice>& voice) {
    std::lock_guard lock(mutex_);
    std::erase(voices_, voice);
}

// Fills the block with silence, ranks the playing voices, adds the loudest claims by rank up to
// the voice limit and clamps the sum. Positions count frames, not samples.
void SoundMixer::Mix(float* out, int frames) {
    const std::size_t width = static_cast<std::size_t>(channels_);
    std::fill(out, out + frames * width, 0.f);
    std::lock_guard lock(mutex_);
    // Holds raw pointers that are rebuilt for each block under the lock. Clearing keeps the
    // capacity, so the callback rarely has to allocate.
    order_.clear();
    for (auto& voice : voices_)
        if (voice->playing && !voice->paused && voice->clip && voice->clip->frames() > 0)
            order_.push_back(voice.get());
    // A lower priority value ranks first, and among equals the voice started last. With room for 2
    // voices, one of priority 0 and two of priority 128 leave the older of the equal pair unheard.
    std::stable_sort(order_.begin(), order_.end(), [](const Voice* a, const Voice* b) {
        return a->priority != b->priority ? a->priority < b->priority : a->started > b->started;
    });
    for (std::size_t v = 0; v < order_.size(); ++v) {
        Voice& voice = *order_[v];
        const MixerClip& clip = *voice.clip;
        const std::size_t length = clip.frames();
        const std::size_t clipWidth = static_cast<std::size_t>(clip.channels());
        const float* data = clip.samples().data();
        // Voices past the limit still move on below, so one that gets a place later comes in where
        // it would have been, not where it was cut off.
        bool heard = v < static_cast<std::size_t>(maxVoices_);
        for (int f = 0; f < frames; ++f) {
            if (voice.position >= length) {
                if (!voice.loop) {
                    voice.playing = false;
                    break;
                }
                // Wrapping to 0 is valid because clips without frames were left out of the
                // ranking.
                voice.position = 0;
            }
            if (heard) {
                const float* frame = data + voice.position * clipWidth;
                // Output channels beyond the clip's own repeat its last one, so a mono clip sounds
                // on both sides.
                for (std::size_t c = 0; c < width; ++c)
                    out[f * width + c] += voice.volume * frame[std::min(c, clipWidth - 1)];
            }
            ++voice.position;
        }
        // Catches a clip that ends exactly with the block: 100 frames left in a block of 100 leave
        // the loop before its own end test runs again. Without this the source would report
        // playing until the next block.
        if (!voice.loop && voice.position >= length) voice.playing = false;
    }
    // Clamped after all voices are added, since the sum can pass the range: 0.8 and 0.7 make 1.5,
    // which becomes 1.
    for (std::size_t i = 0; i < frames * width; ++i) out[i] = std::clamp(out[i], -1.f, 1.f);
}

namespace {

// The game's handle on one voice. Settings live in the voice and go through the mixer's With,
// because Mix reads them from the audio callback; only the clip as it was given is kept here.
class MixerSource final : public platform::AudioSource {
public:
    // The voice comes from the member mixer_, not the parameter, which has been moved from by
    // then. That needs mixer_ to stay declared before voice_.
    explicit MixerSource(std::shared_ptr<SoundMixer> mixer)
        : mixer_(std::move(mixer)), voice_(mixer_->AddVoice()) {}
    ~MixerSource() override { mixer_->RemoveVoice(voice_); }

    void SetClip(platform::AudioClipPtr clip) override {
        clip_ = std::move(clip);
        // A clip of another kind turns into null here: Clip still returns it, but the voice has
        // nothing to play. Setting a clip also stops the voice, so Play must follow.
        auto mixed = std::dynamic_pointer_cast<const MixerClip>(clip_);
        mixer_->With(*voice_, [&](SoundMixer::Voice& v) {
            v.clip = mixed;
            v.position = 0;
            v.playing = false;
        });
    }
    const platform::AudioClipPtr& Clip() const override { return clip_; }
    void SetLoop(bool loop) override {
        mixer_->With(*voice_, [&](SoundMixer::Voice& v) { v.loop = loop; });
    }
    bool Loop() const override {
        return mixer_->With(*voice_, [](SoundMixer::Voice& v) { return v.loop; });
    }
    void SetPriority(int priority) override {
        mixer_->With(*voice_, [&](SoundMixer::Voice& v) { v.priority = priority; });
    }
    int Priority() const override {
        return mixer_->With(*voice_, [](SoundMixer::Voice& v) { return v.priority; });
    }
    void SetVolume(float volume) override {
        float clamped = std::clamp(volume, 0.f, 1.f);
        mixer_->With(*voice_, [&](SoundMixer::Voice& v) { v.volume = clamped; });
    }
    float Volume() const override {
        return mixer_->With(*voice_, [](SoundMixer::Voice& v) { return v.volume; });
    }
    void Play() override {
        // The start number lets Mix prefer the newest of equal priority. Play begins from the
        // first frame even when paused, and without a usable clip the voice stays stopped.
        std::uint64_t order = mixer_->NextStart();
        mixer_->With(*voice_, [&](SoundMixer::Voice& v) {
            v.position = 0;
            v.playing = v.clip != nullptr;
            v.paused = false;
            v.started = order;
        });
    }
    void Stop() override {
        mixer_->With(*voice_, [](SoundMixer::Voice& v) {
            v.playing = false;
            v.paused = false;
            v.position = 0;
        });
    }
    void Pause() override {
        // Only a playing voice becomes paused. Its position is kept, so UnPause goes on from the
        // same frame.
        mixer_->With(*voice_, [](SoundMixer::Voice& v) { v.paused = v.playing; });
    }
    void UnPause() override {
        mixer_->With(*voice_, [](SoundMixer::Voice& v) { v.paused = false; });
    }
    bool IsPlaying() const override {
        return mixer_->With(*voice_, [](SoundMixer::Voice& v) { return v.playing && !v.paused; });
    }

private:
    std::shared_ptr<SoundMixer> mixer_;
    std::shared_ptr<SoundMixer::Voice> voice_;
    platform::AudioClipPtr clip_;
};

// SDL gives the block's size in bytes: 8192 bytes of 4-byte floats in 2 channels are 1024 frames.
void Callback(void* user, Uint8* stream, int bytes) {
    auto* mixer = static_cast<SoundMixer*>(user);
    int frames = bytes / static_cast<int>(sizeof(float)) / mixer->channels();
    mixer->Mix(reinterpret_cast<float*>(stream), frames);
}

}  // namespace

std::unique_ptr<platform::AudioSource> MakeMixerSource(std::shared_ptr<SoundMixer> mixer) {
    return std::make_unique<MixerSource>(std::move(mixer));
}

// Returns null on failure, with SDL's message in error when the caller gave one.
std::unique_ptr<SdlAudio> SdlAudio::Open(std::string* error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        if (error) *error = SDL_GetError();
        return nullptr;
    }
    // The device opens paused; the mixer is made for the format it got
    // before the callback may run.
    std::unique_ptr<SdlAudio> audio(new SdlAudio());
    // The callback's user data must be set before the device opens, but the mixer needs the format
    // the device got. This holder has a fixed address from the start and is filled in afterwards.
    audio->callbackMixer_ = std::make_unique<std::shared_ptr<SoundMixer>>();
    SDL_AudioSpec want{};
    want.freq = 44100;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
#ifdef __EMSCRIPTEN__
    // A browser mixes on the page's main thread: larger blocks wake it less
    // often (93 ms of sound each).
    want.samples = 4096;
#else
    want.samples = 1024;
#endif
    want.callback = [](void* user, Uint8* stream, int bytes) {
        auto& mixer = *static_cast<std::shared_ptr<SoundMixer>*>(user);
        // While the holder is empty the block is filled with zero bytes, which are silence in
        // float samples.
        if (mixer)
            Callback(mixer.get(), stream, bytes);
        else
            std::memset(stream, 0, static_cast<std::size_t>(bytes));
    };
    want.userdata = audio->callbackMixer_.get();
    SDL_AudioSpec have{};
    // Rate and channels may differ from the request, so the mixer is built from have. The sample
    // format may not change, and the callback relies on that when it treats the stream as floats.
    SDL_AudioDeviceID device =
        SDL_OpenAudioDevice(nullptr, 0, &want, &have,
                            SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
    if (device == 0) {
        if (error) *error = SDL_GetError();
        // Gives back the subsystem started above, as no object will be returned to do it.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    audio->device_ = device;
    audio->mixer_ = std::make_shared<SoundMixer>(have.channels, have.freq);
    *audio->callbackMixer_ = audio->mixer_;
    SDL_PauseAudioDevice(device, 0);
    return audio;
}

// The device is closed in the body because the members, the callback's holder among them, are
// destroyed after it. Sources keep their own share of the mixer and may outlive this object.
SdlAudio::~SdlAudio() {
    if (device_ == 0) return;
    SDL_CloseAudioDevice(device_);  // the callback has stopped when this returns
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// Both kinds of file are first brought to raw bytes with a format description, then share one
// conversion to the mixer's float format. A file that cannot be read or converted throws
// AudioError.
platform::AudioClipPtr SdlAudio::LoadClip(const std::filesystem::path& soundFile,
                                          std::string name) {
    SDL_AudioSpec format{};
    std::vector<Uint8> bytes;
    Uint32 length = 0;
    if (soundFile.extension() == ".ogg") {
        platform::DecodedSound sound = platform::DecodeOggVorbis(soundFile);
        format.format = AUDIO_S16SYS;
        format.channels = static_cast<Uint8>(sound.channels);
        format.freq = sound.sampleRate;
        length = static_cast<Uint32>(sound.samples.size() * sizeof(std::int16_t));
        bytes.resize(length);
        std::memcpy(bytes.data(), sound.samples.data(), length);
    } else {
        Uint8* buffer = nullptr;
        if (!SDL_LoadWAV(soundFile.string().c_str(), &format, &buffer, &length))
            throw platform::AudioError(soundFile, SDL_GetError());
        // The bytes are copied because SDL owns its buffer and must free it, and the conversion
        // below needs room to grow.
        bytes.assign(buffer, buffer + length);
        SDL_FreeWAV(buffer);
    }
    SDL_AudioCVT convert{};
    if (SDL_BuildAudioCVT(&convert, format.format, format.channels, format.freq, AUDIO_F32SYS,
                          static_cast<Uint8>(mixer_->channels()), mixer_->sampleRate()) < 0)
        throw platform::AudioError(soundFile, SDL_GetError());
    // SDL converts in place, so the buffer must hold the largest size reached on the way. Mono
    // 16-bit sound at 22050 turned into stereo floats at 44100 grows eightfold: 1000 bytes become
    // about 8000.
    bytes.resize(static_cast<std::size_t>(length) *
                 static_cast<std::size_t>(std::max(1, convert.len_mult)));
    convert.len = static_cast<int>(length);
    convert.buf = bytes.data();
    if (convert.needed && SDL_ConvertAudio(&convert) != 0)
        throw platform::AudioError(soundFile, SDL_GetError());
    // After a conversion len_cvt tells how many bytes are valid; the buffer may be larger. When
    // none was needed the bytes already have the mixer's format and the loaded length stands.
    std::size_t converted = convert.needed ? static_cast<std::size_t>(convert.len_cvt) : length;
    std::vector<float> samples(converted / sizeof(float));
    std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(float));
    return std::make_shared<MixerClip>(std::move(name), mixer_->channels(), mixer_->sampleRate(),
                                       std::move(samples));
}

std::unique_ptr<platform::AudioSource> SdlAudio::CreateSource() {
    return MakeMixerSource(mixer_);
}

}  // namespace talgrove_app
