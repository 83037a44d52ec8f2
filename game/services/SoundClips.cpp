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
        for (const auto& known : entries)
            if (known.name == entry.name)
                reader.Fail(where + ".name", "\"" + entry.name + "\" is given twice");
        entry.file = folder / reader.Text(clips[i], "file", where);
        entry.music = reader.Flag(clips[i], "music", where, false);
        entries.push_back(std::move(entry));
    }
    return entries;
}

SoundClips SoundClips::Load(const std::filesystem::path& contentDir,
                            platform::AudioService& audio) {
    SoundClips clips;
    clips._entries = ReadList(contentDir);
    for (const auto& entry : clips._entries) {
        try {
            clips._clips[entry.name] = audio.LoadClip(entry.file, entry.name);
        } catch (const platform::AudioError& error) {
            throw ContentError((contentDir / "audio" / "sounds.json").string() + ": clip \"" +
                               entry.name + "\": " + error.what());
        }
    }
    return clips;
}

platform::AudioClipPtr SoundClips::Get(std::string_view name) const {
    auto it = _clips.find(name);
    return it == _clips.end() ? nullptr : it->second;
}

}  // namespace Talgrove
