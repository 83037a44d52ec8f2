#pragma once
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Audio.h"

namespace Talgrove {

// One entry of the clip list.
struct SoundClipEntry {
    std::string name;
    std::filesystem::path file;  // absolute
    bool music = false;          // meant for PlayMusic (looping)
    bool loud = false;           // lowers the music while it sounds
};

// How the music sits under the effects.
struct SoundMix {
    float musicVolume = 0.6f;
    float musicFadeSeconds = 1;  // between the menu and the battle theme
    float duckVolume = 0.4f;     // the music's share under a loud effect
    float duckSeconds = 1.5f;
    float duckFadeSeconds = 0.3f;
    float minGapSeconds = 0.06f;  // the same effect again sooner is not heard
};

// The clips of <contentDir>/audio/sounds.json, {"clips": [{"name", "file",
// "music", "loud"}], "music": {"volume", "fadeSeconds"}, "duck": {"volume",
// "seconds", "fadeSeconds"}, "minGapSeconds"}, files relative to that folder. Throws ContentError
// naming the file and the entry at fault, also for a sound file that cannot be read.
class SoundClips {
public:
    static std::vector<SoundClipEntry> ReadList(const std::filesystem::path& contentDir);
    static SoundClips Load(const std::filesystem::path& contentDir, platform::AudioService& audio);

    // None for a name that is not listed.
    platform::AudioClipPtr Get(std::string_view name) const;
    const std::vector<SoundClipEntry>& Entries() const { return _entries; }
    const SoundMix& Mix() const { return _mix; }
    static SoundMix ReadMix(const std::filesystem::path& contentDir);

private:
    std::vector<SoundClipEntry> _entries;
    SoundMix _mix;
    std::map<std::string, platform::AudioClipPtr, std::less<>> _clips;
};

}  // namespace Talgrove
