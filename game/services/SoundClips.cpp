/*
 * Reads the clip list and the mix settings from sounds.json and loads the listed clips through the
 * audio service. Load runs ReadList, then loads each clip under its name, then runs ReadMix. The
 * two readers open the file separately, so each can also be used alone without an audio service.
 */
#include "game/services/SoundClips.h"

#include "game/data/Content.h"

namespace Talgrove {

std::vector<SoundClipEntry> SoundClips::ReadList(const std::filesystem::path& contentDir) {
    auto folder = contentDir / "audio";
    auto reader = ContentReader::Open(folder / "sounds.json");
    const auto& clips = reader.Array(reader.root(), "clips", "sounds");
    std::vector<SoundClipEntry> entries;
    for (std::size_t i = 0; i < clips.size(); ++i) {
        std::string where = "clips[" + std::to_string(i) + "]";
        SoundClipEntry entry;
        entry.name = reader.Text(clips[i], "name", where);
        if (entry.name.empty()) reader.Fail(where + ".name", "must not be empty");
        // Names are the keys of the clip map, so a second entry with the same name would replace
        // the first one's clip.
        for (const auto& known : entries)
            if (known.name == entry.name)
                reader.Fail(where + ".name", "\"" + entry.name + "\" is given twice");
        entry.file = folder / reader.Text(clips[i], "file", where);
        // Both flags may be left out and then count as false.
        entry.music = reader.Flag(clips[i], "music", where, false);
        entry.loud = reader.Flag(clips[i], "loud", where, false);
        entries.push_back(std::move(entry));
    }
    return entries;
}

SoundMix SoundClips::ReadMix(const std::filesystem::path& contentDir) {
    auto reader = ContentReader::Open(contentDir / "audio" / "sounds.json");
    SoundMix mix;
    // Reads one number and checks it against 0 to most, both ends allowed. The upper limits are
    // whole numbers, so the int cast in the message loses nothing.
    auto share = [&](const nlohmann::json& at, const char* field, const std::string& where,
                     float& value, float most) {
        value = static_cast<float>(reader.Number(at, field, where));
        // Written as a negated range test so that NaN, which fails every comparison, is rejected
        // too.
        if (!(value >= 0 && value <= most))
            reader.Fail(where + "." + field, "must be from 0 to " + std::to_string(int(most)));
    };
    const auto& music = reader.Member(reader.root(), "music", "root");
    share(music, "volume", "music", mix.musicVolume, 1);
    share(music, "fadeSeconds", "music", mix.musicFadeSeconds, 10);
    const auto& duck = reader.Member(reader.root(), "duck", "root");
    share(duck, "volume", "duck", mix.duckVolume, 1);
    share(duck, "seconds", "duck", mix.duckSeconds, 10);
    share(duck, "fadeSeconds", "duck", mix.duckFadeSeconds, 10);
    share(reader.root(), "minGapSeconds", "root", mix.minGapSeconds, 1);
    return mix;
}

SoundClips SoundClips::Load(const std::filesystem::path& contentDir,
                            platform::AudioService& audio) {
    SoundClips clips;
    clips._entries = ReadList(contentDir);
    for (const auto& entry : clips._entries) {
        // An audio error is turned into a ContentError that adds the list file and the clip's
        // name, so callers handle one error type for bad content.
        try {
            clips._clips[entry.name] = audio.LoadClip(entry.file, entry.name);
        } catch (const platform::AudioError& error) {
            throw ContentError((contentDir / "audio" / "sounds.json").string() + ": clip \"" +
                               entry.name + "\": " + error.what());
        }
    }
    clips._mix = ReadMix(contentDir);
    return clips;
}

platform::AudioClipPtr SoundClips::Get(std::string_view name) const {
    // The map's std::less<> allows a lookup by string_view without building a string.
    auto it = _clips.find(name);
    return it == _clips.end() ? nullptr : it->second;
}

}  // namespace Talgrove
