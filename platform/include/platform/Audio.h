#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

// Sound output, shaped after what the game calls: clips loaded from WAV or
// Ogg Vorbis files, played on sources with loop, priority and volume. Sources are made
// and driven on the game-loop thread.
namespace platform {

// A sound file that cannot be used; the message names the file.
class AudioError : public std::runtime_error {
public:
    AudioError(const std::filesystem::path& file, const std::string& what);
    const std::filesystem::path& File() const { return _file; }

private:
    std::filesystem::path _file;
};

// Loaded sound data. Implementations keep their samples in a subclass.
class AudioClip {
public:
    AudioClip(std::string name, double lengthSeconds)
        : _name(std::move(name)), _length(lengthSeconds) {}
    virtual ~AudioClip() = default;
    const std::string& name() const { return _name; }
    double length() const { return _length; }

private:
    std::string _name;
    double _length;
};
using AudioClipPtr = std::shared_ptr<const AudioClip>;

class AudioSource {
public:
    virtual ~AudioSource() = default;

    virtual void SetClip(AudioClipPtr clip) = 0;
    virtual const AudioClipPtr& Clip() const = 0;
    virtual void SetLoop(bool loop) = 0;
    virtual bool Loop() const = 0;
    // 0 is the most important; when too many sources sound at once the
    // least important are the ones not heard.
    virtual void SetPriority(int priority) = 0;
    virtual int Priority() const = 0;
    // Clamped to [0, 1].
    virtual void SetVolume(float volume) = 0;
    virtual float Volume() const = 0;

    // From the start of the clip.
    virtual void Play() = 0;
    virtual void Stop() = 0;
    virtual void Pause() = 0;
    virtual void UnPause() = 0;
    // True from Play until the clip ends (never for a loop) or is stopped;
    // false while paused.
    virtual bool IsPlaying() const = 0;
};

class AudioService {
public:
    virtual ~AudioService() = default;
    // Throws AudioError naming the file when it cannot be read as WAV or Ogg Vorbis.
    virtual AudioClipPtr LoadClip(const std::filesystem::path& soundFile, std::string name) = 0;
    virtual std::unique_ptr<AudioSource> CreateSource() = 0;
};

// What a WAV file's header says.
struct WavInfo {
    int channels = 0;
    int sampleRate = 0;
    int bitsPerSample = 0;
    std::size_t frames = 0;
    double Seconds() const { return sampleRate > 0 ? double(frames) / sampleRate : 0; }
};

// Reads the format and data size of an uncompressed PCM WAV file; throws
// AudioError naming the file otherwise.
WavInfo ReadWavInfo(const std::filesystem::path& wavFile);

// A whole Ogg Vorbis file decoded: interleaved 16-bit samples.
struct DecodedSound {
    int channels = 0;
    int sampleRate = 0;
    std::vector<std::int16_t> samples;
};

// Throws AudioError naming the file when it is not Ogg Vorbis.
DecodedSound DecodeOggVorbis(const std::filesystem::path& oggFile);

// The length of a WAV (".wav") or Ogg Vorbis (".ogg") file, read from its
// headers without decoding; throws AudioError naming the file.
double SoundFileSeconds(const std::filesystem::path& soundFile);

// The state every source keeps, shared by the implementations here.
class BasicAudioSource : public AudioSource {
public:
    void SetClip(AudioClipPtr clip) override { _clip = std::move(clip); }
    const AudioClipPtr& Clip() const override { return _clip; }
    void SetLoop(bool loop) override { _loop = loop; }
    bool Loop() const override { return _loop; }
    void SetPriority(int priority) override { _priority = priority; }
    int Priority() const override { return _priority; }
    void SetVolume(float volume) override;
    float Volume() const override { return _volume; }

private:
    AudioClipPtr _clip;
    bool _loop = false;
    int _priority = 128;
    float _volume = 1;
};

}  // namespace platform
