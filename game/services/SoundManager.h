#pragma once
#include <map>
#include <memory>

#include "engine/World.h"
#include "game/foundation/SavableValue.h"
#include "game/foundation/Singletons.h"
#include "game/services/SoundSource.h"
#include "platform/Audio.h"

namespace Talgrove::Managers {

// The scene's sound service: plays clips on sources made on demand, hands
// out a code per clip, and keeps the saved sound and music switches. A
// switch silences sources (volume 0) rather than stopping them.
class SoundManager : public HCTalgroveCore::Singleton<SoundManager> {
public:
    struct AudioSourceData {
        engine::Ref<SoundSource> Source;
        int AudioCode = 0;
        float RequestedVolume = 0;  // clamped to [0, 1]
        bool IsMusic = false;
        bool IsOnPause = false;
    };

    bool SoundEnable() const { return isSoundEnable->Value(); }
    void SetSoundEnable(bool value);
    bool MusicEnable() const { return isMusicEnable->Value(); }
    void SetMusicEnable(bool value);

    // Both return the clip's code: 1 for the first, never reused.
    int PlayMusic(const platform::AudioClipPtr& clip, float volume);
    int PlaySound(const platform::AudioClipPtr& clip, float volume);
    // Unknown codes are ignored.
    void StopPlayingClip(int code);
    void PausePlayingClip(int code);
    void UnpausePlayingClip(int code);
    bool IsClipPlaying(int code) const;
    // Music plays at its requested volume times this level (clamped to
    // [0, 1]); a pause lowers it. Sound effects are not touched.
    void SetMusicLevel(float level);
    // A new requested volume for a playing clip (clamped to [0, 1]), heard
    // at once if its switch is on: fades and ducking move it.
    void SetRequestedVolume(int code, float volume);
    float MusicLevel() const { return _musicLevel; }

    const std::map<int, AudioSourceData>& SourceMedia() const { return sourceMedia; }

protected:
    void Awake() override;

private:
    int Play(const platform::AudioClipPtr& clip, float volume, bool music);
    void ScanForEndedSounds();
    void ApplySwitch(bool music, bool on);
    float VolumeOf(const AudioSourceData& data, bool on) const;

    std::unique_ptr<HCTalgroveCore::SavableValue<bool>> isSoundEnable;
    std::unique_ptr<HCTalgroveCore::SavableValue<bool>> isMusicEnable;
    std::map<int, AudioSourceData> sourceMedia;
    int audioCodeIndex = 0;
    float _musicLevel = 1;
};

}  // namespace Talgrove::Managers
