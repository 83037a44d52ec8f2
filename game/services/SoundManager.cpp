/*
 * Plays each clip on a scene object of its own and keeps it in a map under its code. Play creates
 * the entry, and the other calls find it by that code. Entries whose sound has ended are not
 * removed at once but by the sweep at the start of the next Play. Every volume given to a source
 * comes from VolumeOf, which joins the requested volume, the switch and the music level.
 */
#include "game/services/SoundManager.h"

#include <algorithm>
#include <vector>

#include "game/services/GameServices.h"

namespace Talgrove::Managers {

void SoundManager::Awake() {
    Singleton::Awake();
    // Both switches are on until a choice is saved. The pointers are null before this point, so
    // the switches must not be read or set earlier.
    isSoundEnable = std::make_unique<HCTalgroveCore::SavableValue<bool>>("Sound", true);
    isMusicEnable = std::make_unique<HCTalgroveCore::SavableValue<bool>>("Music", true);
}

int SoundManager::PlayMusic(const platform::AudioClipPtr& clip, float volume) {
    return Play(clip, volume, true);
}

int SoundManager::PlaySound(const platform::AudioClipPtr& clip, float volume) {
    return Play(clip, volume, false);
}

// A code is handed out and an entry recorded even without an audio service; that entry counts as
// ended and goes at the next sweep.
int SoundManager::Play(const platform::AudioClipPtr& clip, float volume, bool music) {
    ScanForEndedSounds();
    int code = ++audioCodeIndex;

    auto* audio = GameServices::Of(world()).audio;
    auto& object = world().CreateObject(clip ? clip->name() : "None", &transform());
    auto& holder = object.AddComponent<SoundSource>(audio ? audio->CreateSource() : nullptr);
    world().Release(object);

    AudioSourceData data;
    data.Source = engine::Ref<SoundSource>(holder);
    data.AudioCode = code;
    data.RequestedVolume = std::clamp(volume, 0.f, 1.f);
    data.IsMusic = music;
    if (auto* source = holder.source()) {
        source->SetClip(clip);
        source->SetLoop(music);
        source->SetPriority(0);
        // With its switch off the clip still starts, at volume 0, so turning the switch on later
        // lets it be heard from where it has got to.
        source->SetVolume(VolumeOf(data, music ? MusicEnable() : SoundEnable()));
        source->Play();
    }
    sourceMedia.emplace(code, std::move(data));
    return code;
}

void SoundManager::ScanForEndedSounds() {
    // Collect first, so the map is not changed while it is walked.
    std::vector<int> ended;
    // A paused clip is spared, as it would otherwise count as ended and could not be resumed. An
    // entry whose object is already gone is dropped as well.
    for (const auto& [code, data] : sourceMedia)
        if (!data.IsOnPause && !(data.Source && data.Source->IsPlaying())) ended.push_back(code);
    for (int code : ended) {
        auto it = sourceMedia.find(code);
        if (it->second.Source) world().Destroy(it->second.Source->gameObject());
        sourceMedia.erase(it);
    }
}

void SoundManager::StopPlayingClip(int code) {
    auto it = sourceMedia.find(code);
    if (it == sourceMedia.end()) return;
    // Copied out first, because erasing the entry destroys the reference it holds.
    auto source = it->second.Source;
    sourceMedia.erase(it);
    if (!source) return;
    if (auto* audio = source->source()) audio->Stop();
    world().Destroy(source->gameObject());
}

void SoundManager::PausePlayingClip(int code) {
    auto it = sourceMedia.find(code);
    if (it == sourceMedia.end()) return;
    if (it->second.Source)
        if (auto* audio = it->second.Source->source()) audio->Pause();
    it->second.IsOnPause = true;
}

void SoundManager::UnpausePlayingClip(int code) {
    auto it = sourceMedia.find(code);
    if (it == sourceMedia.end()) return;
    if (it->second.Source)
        if (auto* audio = it->second.Source->source()) audio->UnPause();
    it->second.IsOnPause = false;
}

bool SoundManager::IsClipPlaying(int code) const {
    auto it = sourceMedia.find(code);
    return it != sourceMedia.end() && it->second.Source && it->second.Source->IsPlaying();
}

void SoundManager::SetSoundEnable(bool value) {
    if (value == isSoundEnable->Value()) return;
    // The new value is passed along because the saved switch still holds the old one here.
    ApplySwitch(false, value);
    isSoundEnable->SetValue(value);
}

void SoundManager::SetMusicEnable(bool value) {
    if (value == isMusicEnable->Value()) return;
    ApplySwitch(true, value);
    isMusicEnable->SetValue(value);
}

void SoundManager::ApplySwitch(bool music, bool on) {
    for (auto& [code, data] : sourceMedia) {
        if (data.IsMusic != music || !data.Source) continue;
        if (auto* audio = data.Source->source()) audio->SetVolume(VolumeOf(data, on));
    }
}

// A request of 0.8 at music level 0.5 gives 0.4 for music and 0.8 for an effect; either gives 0
// when its switch is off.
float SoundManager::VolumeOf(const AudioSourceData& data, bool on) const {
    if (!on) return 0.f;
    return data.IsMusic ? data.RequestedVolume * _musicLevel : data.RequestedVolume;
}

void SoundManager::SetRequestedVolume(int code, float volume) {
    auto it = sourceMedia.find(code);
    if (it == sourceMedia.end()) return;
    AudioSourceData& data = it->second;
    // Stored even while the switch is off, so turning it on again uses the latest request.
    data.RequestedVolume = std::clamp(volume, 0.f, 1.f);
    if (!data.Source) return;
    if (auto* audio = data.Source->source())
        audio->SetVolume(VolumeOf(data, data.IsMusic ? MusicEnable() : SoundEnable()));
}

void SoundManager::SetMusicLevel(float level) {
    _musicLevel = std::clamp(level, 0.f, 1.f);
    // Reapplied to the music already playing; with the music switch off it stays at 0 and the
    // level is kept for later.
    ApplySwitch(true, MusicEnable());
}

}  // namespace Talgrove::Managers
