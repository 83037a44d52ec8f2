/*
 * Notes down the calls made on audio sources and keeps their state instead of making sound. Each
 * source shares a SourceRecord with the RecordingAudio that created it, so the notes stay readable
 * after the source is gone. No time passes here: a clip that is left playing runs out only when
 * Finish is called for it.
 */
#include "platform/RecordingAudio.h"

#include "engine/NumberText.h"

#include <algorithm>
#include <stdexcept>

namespace platform {

namespace {

std::string Number(float value) {
    return engine::ShortestText(value);
}

class RecordedSource final : public AudioSource {
public:
    explicit RecordedSource(std::shared_ptr<RecordingAudio::SourceRecord> record)
        : _record(std::move(record)) {}
    // Only marks the record, which lives on in RecordingAudio.
    ~RecordedSource() override { _record->destroyed = true; }

    void SetClip(AudioClipPtr clip) override {
        // The name is taken before the move below, which leaves clip empty.
        _record->calls.push_back("clip " + (clip ? clip->name() : std::string("none")));
        _record->clip = std::move(clip);
    }
    const AudioClipPtr& Clip() const override { return _record->clip; }
    void SetLoop(bool loop) override {
        _record->calls.push_back(loop ? "loop true" : "loop false");
        _record->loop = loop;
    }
    bool Loop() const override { return _record->loop; }
    void SetPriority(int priority) override {
        _record->calls.push_back("priority " + std::to_string(priority));
        _record->priority = priority;
    }
    int Priority() const override { return _record->priority; }
    void SetVolume(float volume) override {
        // Clamped before it is noted, so a volume of 2 is recorded as 1.
        _record->volume = std::clamp(volume, 0.f, 1.f);
        _record->calls.push_back("volume " + Number(_record->volume));
    }
    float Volume() const override { return _record->volume; }

    void Play() override {
        _record->calls.push_back("play");
        _record->playing = true;
        _record->paused = false;
    }
    void Stop() override {
        _record->calls.push_back("stop");
        _record->playing = false;
        _record->paused = false;
    }
    void Pause() override {
        _record->calls.push_back("pause");
        // Pausing a source that isn't playing is noted but changes nothing. A paused one keeps
        // playing set, so UnPause only has to clear paused.
        if (_record->playing) _record->paused = true;
    }
    void UnPause() override {
        _record->calls.push_back("unpause");
        _record->paused = false;
    }
    bool IsPlaying() const override { return _record->playing && !_record->paused; }

private:
    std::shared_ptr<RecordingAudio::SourceRecord> _record;
};

}  // namespace

AudioClipPtr RecordingAudio::MakeClip(std::string name, double lengthSeconds) {
    return std::make_shared<AudioClip>(std::move(name), lengthSeconds);
}

AudioClipPtr RecordingAudio::LoadClip(const std::filesystem::path& wavFile, std::string name) {
    // The length comes from the real file, so a missing or unusable one throws AudioError here as
    // well.
    return MakeClip(std::move(name), SoundFileSeconds(wavFile));
}

std::unique_ptr<AudioSource> RecordingAudio::CreateSource() {
    auto record = std::make_shared<SourceRecord>();
    // Sources are numbered from 0 in order of creation; Finish takes that index.
    _sources.push_back(record);
    return std::make_unique<RecordedSource>(record);
}

// Acts as if the clip had reached its end, which a looping or paused source doesn't do. Adds
// nothing to the recorded calls, and an index out of range throws.
void RecordingAudio::Finish(std::size_t index) {
    auto& record = *_sources.at(index);
    if (!record.loop && !record.paused) record.playing = false;
}

}  // namespace platform
