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
};

// The clips of <contentDir>/audio/sounds.json, {"clips": [{"name", "file",
// "music"}]}, files relative to that folder. Throws ContentError naming the
// file and the entry at fault, also for a sound file that cannot be read.
class SoundClips {
public:
    static std::vector<SoundClipEntry> ReadList(const std::filesystem::path& contentDir);
    static SoundClips Load(const std::filesystem::path& contentDir, platform::AudioService& audio);

    // None for a name that is not listed.
    platform::AudioClipPtr Get(std::string_view name) const;
    const std::vector<SoundClipEntry>& Entries() const { return _entries; }

private:
    std::vector<SoundClipEntry> _entries;
    std::map<std::string, platform::AudioClipPtr, std::less<>> _clips;
};

}  // namespace Talgrove
