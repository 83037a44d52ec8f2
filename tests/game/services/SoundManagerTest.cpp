/*
 * Exercises the sound manager against a recording audio service, then checks the shipped sound
 * files and their mix settings. Each play call yields an integer code and an audio source on a
 * child object; tests use the code to ask the manager about a clip and the source's position in
 * the recorder to see what the audio service was told. The manager's switches are saved in the
 * preferences, which outlive a single manager. The content tests need no manager: they load and
 * decode the files directly.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "GameTestWorld.h"
#include "ShippedContent.h"
#include "TempDir.h"
#include "game/data/Content.h"
#include "game/services/SoundClips.h"
#include "game/services/SoundManager.h"
#include "platform/RecordingAudio.h"
#include "platform/SilentAudio.h"

namespace {

using platform::RecordingAudio;
using Talgrove::Managers::SoundManager;

// The audio service is installed in the constructor, before a test can call Make, so the manager
// finds it when it starts.
struct SoundTest : ::testing::Test {
    testing_support::GameTestWorld t;
    RecordingAudio audio;
    platform::AudioClipPtr tap = RecordingAudio::MakeClip("tap", 0.1);
    platform::AudioClipPtr music = RecordingAudio::MakeClip("music", 4);

    SoundTest() {
        auto services = Talgrove::GameServices::Of(t.world);
        services.audio = &audio;
        Talgrove::GameServices::Set(t.world, services);
    }
    // Returns a manager that has already had its first frame. A second call builds another one in
    // the same world, which is how the tests imitate a change of scene.
    SoundManager& Make() {
        auto& manager = t.world.CreateObject("SoundManager").AddComponent<SoundManager>();
        t.world.Release(manager.gameObject());
        t.Step();
        return manager;
    }
    // Indexes sources by order of creation across all managers of the test. The record stays
    // readable after its source is destroyed, and an index out of range throws.
    const RecordingAudio::SourceRecord& Source(std::size_t i) const {
        return *audio.Sources().at(i);
    }
};

// Effects and music share one counter. Codes 1 and 2 are both stopped, yet the next is 3, so an
// old code kept by a caller cannot come to mean a newer clip.
TEST_F(SoundTest, CodesCountFromOneAndAreNeverReused) {
    auto& sound = Make();
    EXPECT_EQ(sound.PlaySound(tap, 1), 1);
    EXPECT_EQ(sound.PlayMusic(music, 1), 2);
    sound.StopPlayingClip(1);
    sound.StopPlayingClip(2);
    EXPECT_EQ(sound.PlaySound(tap, 1), 3);
}

TEST_F(SoundTest, EachClipGetsItsOwnChildSourceSetUpForItsKind) {
    auto& sound = Make();
    int effect = sound.PlaySound(tap, 0.5f);
    int loop = sound.PlayMusic(music, 0.25f);
    ASSERT_EQ(audio.Sources().size(), 2u);
    // The volume is set before play, so the clip does not start at some other loudness. The same
    // five steps serve both kinds; only the loop flag and the values differ.
    EXPECT_EQ(Source(0).calls, (std::vector<std::string>{"clip tap", "loop false", "priority 0",
                                                         "volume 0.5", "play"}));
    EXPECT_EQ(Source(1).calls, (std::vector<std::string>{"clip music", "loop true", "priority 0",
                                                         "volume 0.25", "play"}));
    const auto& media = sound.SourceMedia();
    EXPECT_FALSE(media.at(effect).IsMusic);
    EXPECT_TRUE(media.at(loop).IsMusic);
    auto& child = media.at(effect).Source->gameObject();
    EXPECT_EQ(child.name(), "tap");
    EXPECT_EQ(child.transform().parent(), &sound.transform());
    EXPECT_TRUE(sound.IsClipPlaying(effect));
    // An unknown code answers false and is not an error, so callers may ask about clips that are
    // long gone.
    EXPECT_FALSE(sound.IsClipPlaying(99));
}

TEST_F(SoundTest, VolumesAreClampedToTheUnitRange) {
    auto& sound = Make();
    const std::pair<float, float> cases[] = {{1.5f, 1}, {-0.2f, 0}, {0.35f, 0.35f}, {1, 1}, {0, 0}};
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        int code = sound.PlaySound(tap, cases[i].first);
        // The stored request is already clamped: 1.5 is remembered as 1, so restoring it later
        // cannot exceed the range either.
        EXPECT_FLOAT_EQ(sound.SourceMedia().at(code).RequestedVolume, cases[i].second);
        EXPECT_FLOAT_EQ(audio.Sources().back()->volume, cases[i].second);
    }
}

TEST_F(SoundTest, TheSoundSwitchSilencesEffectsOnlyAndRestoresTheirVolume) {
    auto& sound = Make();
    int loop = sound.PlayMusic(music, 0.6f);
    sound.SetSoundEnable(false);
    int effect = sound.PlaySound(tap, 0.8f);
    // The music was started first and is source 0, so the effect is source 1.
    EXPECT_FLOAT_EQ(Source(1).volume, 0);
    EXPECT_TRUE(sound.IsClipPlaying(effect));  // silenced, not stopped
    // The request is kept apart from the volume in use. That is what lets the switch bring back
    // 0.8 after the source was set to 0.
    EXPECT_FLOAT_EQ(sound.SourceMedia().at(effect).RequestedVolume, 0.8f);

    // A copy of the music's calls so far. Comparing it afterwards is stricter than comparing
    // volumes, as it would also catch a needless call with the same value.
    auto musicCalls = Source(0).calls;
    sound.SetSoundEnable(true);
    EXPECT_FLOAT_EQ(Source(1).volume, 0.8f);
    EXPECT_EQ(Source(0).calls, musicCalls);
    EXPECT_TRUE(sound.IsClipPlaying(loop));
}

TEST_F(SoundTest, TheMusicSwitchSilencesMusicOnly) {
    auto& sound = Make();
    sound.PlaySound(tap, 0.7f);
    sound.PlayMusic(music, 0.6f);
    auto effectCalls = Source(0).calls;
    sound.SetMusicEnable(false);
    EXPECT_FLOAT_EQ(Source(1).volume, 0);
    EXPECT_EQ(Source(0).calls, effectCalls);
    sound.PlayMusic(music, 0.3f);
    // Music started while switched off still gets a source, at volume 0, so that switching on can
    // bring it in at its own 0.3.
    EXPECT_FLOAT_EQ(Source(2).volume, 0);
    sound.SetMusicEnable(true);
    EXPECT_FLOAT_EQ(Source(1).volume, 0.6f);
    EXPECT_FLOAT_EQ(Source(2).volume, 0.3f);
}

// The switches start as on, so both calls below repeat the current value and must not reach the
// sources.
TEST_F(SoundTest, SettingASwitchToItsValueChangesNothing) {
    auto& sound = Make();
    sound.PlaySound(tap, 0.5f);
    sound.PlayMusic(music, 0.5f);
    auto before0 = Source(0).calls, before1 = Source(1).calls;
    sound.SetSoundEnable(true);
    sound.SetMusicEnable(true);
    EXPECT_EQ(Source(0).calls, before0);
    EXPECT_EQ(Source(1).calls, before1);
}

TEST_F(SoundTest, SwitchesAreSavedAndHonouredByTheNextScene) {
    {
        auto& sound = Make();
        EXPECT_EQ(t.prefs.GetString("Sound"), "true");  // defaults written on first use
        EXPECT_EQ(t.prefs.GetString("Music"), "true");
        sound.SetMusicEnable(false);
        EXPECT_EQ(t.prefs.GetString("Music"), "false");
        EXPECT_EQ(t.prefs.GetString("Sound"), "true");
        // Only the manager goes; the world and its preferences stay, so the next manager can learn
        // the switches from the saved text alone.
        t.world.Destroy(sound.gameObject());
        t.Step();
    }
    auto& next = Make();
    EXPECT_FALSE(next.MusicEnable());
    EXPECT_TRUE(next.SoundEnable());
    next.PlayMusic(music, 0.9f);
    next.PlaySound(tap, 0.9f);
    // The first manager played nothing, so these two are the recorder's first sources: music
    // silenced by the saved switch, and the effect at its full request.
    EXPECT_FLOAT_EQ(audio.Sources().at(0)->volume, 0);
    EXPECT_FLOAT_EQ(audio.Sources().at(1)->volume, 0.9f);
}

TEST_F(SoundTest, FinishedClipsAreRemovedByTheNextPlayButPausedOnesStay) {
    auto& sound = Make();
    int done = sound.PlaySound(tap, 1);
    int paused = sound.PlaySound(tap, 1);
    int loop = sound.PlayMusic(music, 1);
    sound.PausePlayingClip(paused);
    EXPECT_FALSE(sound.IsClipPlaying(paused));
    // The recorder ends a clip only when told to, so the test decides exactly which one has run
    // out.
    audio.Finish(0);
    audio.Finish(1);                            // a paused clip does not run to its end
    audio.Finish(2);                            // nor does a loop
    EXPECT_EQ(sound.SourceMedia().size(), 3u);  // cleaned only when the next clip starts

    // Starting a clip triggers the clean-up. A paused clip is not playing either, so the clean-up
    // has to consult the pause flag too, or it would throw away sounds waiting to resume.
    sound.PlaySound(tap, 1);
    EXPECT_FALSE(sound.SourceMedia().contains(done));
    EXPECT_TRUE(sound.SourceMedia().contains(paused));
    EXPECT_TRUE(sound.SourceMedia().contains(loop));
    // The code leaves the map at once, but the source's destruction is checked only after a frame.
    t.Step();
    EXPECT_TRUE(Source(0).destroyed);
    EXPECT_FALSE(Source(1).destroyed);

    sound.UnpausePlayingClip(paused);
    EXPECT_TRUE(sound.IsClipPlaying(paused));
    EXPECT_FALSE(sound.SourceMedia().at(paused).IsOnPause);
}

TEST_F(SoundTest, StopRemovesTheClipAndUnknownCodesAreIgnored) {
    auto& sound = Make();
    int code = sound.PlayMusic(music, 1);
    // Codes start at 1, so 0 and -1 are not valid, and 7 has not been handed out yet. All three
    // calls must accept them without touching the clip that plays.
    for (int unknown : {0, 7, -1}) {
        sound.StopPlayingClip(unknown);
        sound.PausePlayingClip(unknown);
        sound.UnpausePlayingClip(unknown);
    }
    EXPECT_TRUE(sound.IsClipPlaying(code));
    sound.StopPlayingClip(code);
    EXPECT_FALSE(sound.IsClipPlaying(code));
    EXPECT_TRUE(sound.SourceMedia().empty());
    EXPECT_EQ(Source(0).calls.back(), "stop");
    t.Step();
    EXPECT_TRUE(Source(0).destroyed);
    EXPECT_EQ(sound.transform().childCount(), 0);
}

// The service is removed before Make, so the manager starts without one. Callers still get rising
// codes and need no special case, though nothing plays under them.
TEST_F(SoundTest, WithoutAnAudioServiceCodesAreStillHandedOut) {
    auto services = Talgrove::GameServices::Of(t.world);
    services.audio = nullptr;
    Talgrove::GameServices::Set(t.world, services);
    auto& sound = Make();
    EXPECT_EQ(sound.PlaySound(tap, 1), 1);
    EXPECT_FALSE(sound.IsClipPlaying(1));
    EXPECT_EQ(sound.PlaySound(tap, 1), 2);
}

TEST(SoundContent, TheShippedSoundsAreShortHeardEffectsAndTwoLongThemes) {
    std::filesystem::path content = testing_support::ShippedContent();
    // The clock stands at zero; this test only loads clips and reads their lengths.
    platform::SilentAudio audio([] { return 0.0; });
    auto clips = Talgrove::SoundClips::Load(content, audio);
    std::vector<std::string> themes;
    std::size_t effects = 0;
    for (const auto& entry : clips.Entries()) {
        SCOPED_TRACE(entry.name);
        auto clip = clips.Get(entry.name);
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->name(), entry.name);
        EXPECT_EQ(entry.file.extension(), ".ogg");
        // Decoded in full: as long as the headers say, and not silence.
        auto sound = platform::DecodeOggVorbis(entry.file);
        // The samples of all channels lie in one array, so the count is divided by the channels
        // and then by the rate: 88200 samples in stereo at 44100 Hz last one second.
        double seconds = double(sound.samples.size()) / sound.channels / sound.sampleRate;
        EXPECT_NEAR(seconds, clip->length(), 0.001);
        int loudest = 0;
        // Widened to int before abs, because the positive counterpart of -32768 does not fit in 16
        // bits.
        for (auto sample : sound.samples) loudest = std::max(loudest, std::abs(int(sample)));
        // The integer division gives 8191, so the loudest sample must exceed about a quarter of
        // full scale.
        EXPECT_GT(loudest, 32767 / 4);
        if (entry.music) {
            themes.push_back(entry.name);
            EXPECT_GE(clip->length(), 60.0);  // a minute at least before it repeats
        } else {
            ++effects;
            EXPECT_GT(clip->length(), 0.1);
            EXPECT_LE(clip->length(), 5.0);
        }
    }
    // Compared as a list, so a third theme, a missing one or a changed order fails here.
    EXPECT_EQ(themes, (std::vector<std::string>{"music_battle", "music_menu"}));
    EXPECT_GE(effects, 12u);
    EXPECT_EQ(clips.Get("nothing"), nullptr);
}

TEST(SoundContent, TheMixIsReadAndAShareOutOfRangeIsAContentError) {
    auto mix = Talgrove::SoundClips::ReadMix(testing_support::ShippedContent());
    EXPECT_GT(mix.musicVolume, 0);
    EXPECT_LT(mix.duckVolume, 1);
    EXPECT_GT(mix.musicFadeSeconds, 0);
    testing_support::TempDir dir;
    // Only the duck volume of 1.5 is outside the range from 0 to 1, so the error can be tied to
    // that field.
    testing_support::WriteText(dir / "audio/sounds.json", R"({"clips": [],
        "music": {"volume": 0.6, "fadeSeconds": 1},
        "duck": {"volume": 1.5, "seconds": 1, "fadeSeconds": 0.2}, "minGapSeconds": 0.05})");
    try {
        Talgrove::SoundClips::ReadMix(dir.Path());
        // Reached only if no error was thrown. The message must also name the field, so that
        // whoever edits the content can find the wrong value.
        ADD_FAILURE() << "read a duck above 1";
    } catch (const Talgrove::ContentError& error) {
        EXPECT_NE(std::string(error.what()).find("duck.volume"), std::string::npos) << error.what();
    }
}

// The listed file is not written, so loading has to fail at once and not when the clip is first
// played. The error must name both the list and the entry.
TEST(SoundContent, AListNamingAMissingFileIsAContentError) {
    testing_support::TempDir dir;
    testing_support::WriteText(dir / "audio/sounds.json",
                               R"({"clips": [{"name": "boom", "file": "boom.wav"}]})");
    platform::SilentAudio audio([] { return 0.0; });
    try {
        Talgrove::SoundClips::Load(dir.Path(), audio);
        ADD_FAILURE() << "loaded a missing file";
    } catch (const Talgrove::ContentError& error) {
        EXPECT_NE(std::string(error.what()).find("sounds.json"), std::string::npos);
        EXPECT_NE(std::string(error.what()).find("boom"), std::string::npos);
    }
}

TEST_F(SoundTest, TheMusicLevelLowersOnlyTheMusicAndKeepsToTheSwitch) {
    auto& sound = Make();
    sound.PlaySound(tap, 0.5f);
    sound.PlayMusic(music, 0.8f);
    // The level multiplies each music clip's own request: 0.8 at a level of 0.25 gives 0.2, and
    // the 0.4 requested below gives 0.1.
    sound.SetMusicLevel(0.25f);
    EXPECT_FLOAT_EQ(Source(0).volume, 0.5f);
    EXPECT_FLOAT_EQ(Source(1).volume, 0.2f);
    sound.PlayMusic(music, 0.4f);  // a loop started while lowered starts lowered
    EXPECT_FLOAT_EQ(Source(2).volume, 0.1f);
    sound.SetMusicEnable(false);
    // Raising the level while the music is off must not make it audible. The new level is
    // remembered all the same, so switching on gives 0.8 times 1 and not the lowered 0.2.
    sound.SetMusicLevel(1);
    EXPECT_FLOAT_EQ(Source(1).volume, 0.f) << "music switched off stays silent";
    sound.SetMusicEnable(true);
    EXPECT_FLOAT_EQ(Source(1).volume, 0.8f);
}

}  // namespace
