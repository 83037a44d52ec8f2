/*
 * Runs GameSounds and SoundManager on a RecordingAudio, which keeps a record of clip, loop, volume
 * and playing state for the sources started. State changes, button taps and the unit death event
 * set off the sounds, and the tests read the records back. Sources remain listed after they stop,
 * so the tests count additions or search by clip name.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FlowWorld.h"
#include "TestButton.h"
#include "game/battle/Unit.h"
#include "game/scene/UiKit.h"
#include "game/services/GameSounds.h"
#include "game/services/SoundManager.h"
#include "platform/RecordingAudio.h"

namespace {

using namespace flow_testing;
using platform::RecordingAudio;
using Talgrove::GameSounds;
using Talgrove::Managers::SoundManager;

// The game's managers with the sound manager, the game sounds on recorded
// clips and one button, on a recording audio service.
class GameSoundsTest : public ::testing::Test {
protected:
    GameSoundsTest() {
        // auto makes a copy, so the recording audio takes effect only through Set, which comes
        // before the world starts.
        auto services = Talgrove::GameServices::Of(fw.world);
        services.audio = &audio;
        Talgrove::GameServices::Set(fw.world, services);
        // Has to be assigned before fw.Start(); it also fills the fixture's canvas and button,
        // which the tests use.
        fw.extra = [this](engine::World& w) {
            w.CreateObject("SoundManager").AddComponent<SoundManager>();
            auto& sounds = w.CreateObject("GameSounds").AddComponent<GameSounds>();
            sounds.tapClip = RecordingAudio::MakeClip("tap", 0.1);
            sounds.hitClip = RecordingAudio::MakeClip("hit", 0.2);
            sounds.victoryClip = RecordingAudio::MakeClip("victory", 2);
            sounds.defeatClip = RecordingAudio::MakeClip("defeat", 2);
            sounds.musicClip = RecordingAudio::MakeClip("music", 8);
            // Two different volumes, so that a test can tell which one a source was given: 0.9 for
            // a jingle, 0.5 for the music.
            sounds.soundVolume = 0.9f;
            sounds.musicVolume = 0.5f;
            auto& canvas = w.CreateUIObject("Canvas");
            canvas.AddComponent<engine::Canvas>();
            // The local reference hides the member of the same name, hence this->.
            this->canvas = &canvas.transform();
            button = &testing_support::MakeButton(
                w, "someButton", canvas.transform(),
                Talgrove::SceneKit::Place::At({0.5f, 0.5f}, {0, 0}, {200, 100}));
        };
        fw.Start();
    }

    // Returns the first music source in the list, playing or not, or null if there is none. The
    // record still belongs to the audio service.
    const RecordingAudio::SourceRecord* MusicSource() const {
        for (const auto& source : audio.Sources())
            if (source->clip && source->clip->name() == "music") return source.get();
        return nullptr;
    }
    // Dereferences the result of the search unchecked, so a GameSounds has to be in the world.
    GameSounds& sounds() const { return *fw.world.FindObjectOfType<GameSounds>(); }

    // Declared before fw and therefore destroyed after it, because the world's services hold a
    // pointer to it.
    RecordingAudio audio;
    FlowWorld fw;
    engine::Transform* canvas = nullptr;
    engine::Button* button = nullptr;
};

TEST_F(GameSoundsTest, TheResultStatesPlayTheirJingleAndEndTheBattleMusic) {
    struct Case {
        GameState result;
        const char* jingle;
    };
    for (const Case& c : {Case{GameState::Victory, "victory"}, Case{GameState::Defeat, "defeat"}}) {
        SCOPED_TRACE(c.jingle);
        // Starts each result from a reloaded world. The recorded sources of the previous case
        // remain, so the counts below are relative to before.
        fw.Reload();
        std::size_t before = audio.Sources().size();
        fw.game().ChangeState(GameState::Game);
        ASSERT_EQ(audio.Sources().size(), before + 1);
        // Refers to the record itself, not to the list's slot, so it can still be read after the
        // jingle is added.
        const auto& music = *audio.Sources().back();
        EXPECT_EQ(music.clip->name(), "music");
        EXPECT_TRUE(music.loop);
        EXPECT_TRUE(music.playing);
        EXPECT_FLOAT_EQ(music.volume, 0.5f);

        fw.game().ChangeState(c.result);
        EXPECT_FALSE(music.playing);
        ASSERT_EQ(audio.Sources().size(), before + 2);
        const auto& jingle = *audio.Sources().back();
        EXPECT_EQ(jingle.clip->name(), c.jingle);
        EXPECT_FALSE(jingle.loop);
        EXPECT_FLOAT_EQ(jingle.volume, 0.9f);
        // 0 stands for no battle music; while the loop plays, the code is something else.
        EXPECT_EQ(sounds().MusicCode(), 0);
    }
}

TEST_F(GameSoundsTest, TheMusicPlaysOncePerBattleAndStopsOutsideIt) {
    fw.game().ChangeState(GameState::Game);
    fw.Step(30);
    fw.game().ChangeState(GameState::Game);  // asked again: the loop goes on
    std::size_t loops = 0;
    // The comparison adds 0 or 1, so this counts the music sources, stopped ones included.
    for (const auto& source : audio.Sources()) loops += source->clip->name() == "music";
    EXPECT_EQ(loops, 1u);
    ASSERT_NE(MusicSource(), nullptr);
    EXPECT_TRUE(MusicSource()->playing);
    EXPECT_NE(sounds().MusicCode(), 0);

    fw.game().ChangeState(GameState::GameField);
    EXPECT_FALSE(MusicSource()->playing);
    EXPECT_EQ(sounds().MusicCode(), 0);
    // Leaving the battle must also drop the loop from the sound manager's own list, not just
    // silence it.
    EXPECT_TRUE(SoundManager::Instance(fw.world)->SourceMedia().empty());
}

TEST_F(GameSoundsTest, AFallenUnitSoundsAHit) {
    // Invoked with null, so the hit sound must not depend on which unit fell. Two deaths have to
    // give two sources.
    Talgrove::Units::Unit::OnAnyUnitDead(fw.world).Invoke(nullptr);
    Talgrove::Units::Unit::OnAnyUnitDead(fw.world).Invoke(nullptr);
    ASSERT_EQ(audio.Sources().size(), 2u);
    for (const auto& source : audio.Sources()) {
        EXPECT_EQ(source->clip->name(), "hit");
        EXPECT_FALSE(source->loop);
    }
}

TEST_F(GameSoundsTest, EveryButtonTapsOnceAlsoThoseMadeLater) {
    fw.Tap(*button);
    ASSERT_EQ(audio.Sources().size(), 1u);
    EXPECT_EQ(audio.Sources().back()->clip->name(), "tap");

    // A button made after the start gets its sound with the next state.
    auto& later = testing_support::MakeButton(
        fw.world, "laterButton", *canvas,
        Talgrove::SceneKit::Place::At({0.5f, 0.5f}, {0, 400}, {200, 100}));
    fw.world.Release(later.gameObject());
    fw.game().ChangeState(GameState::Shop);
    // Two state changes mean two more searches for buttons, either of which could hook up the
    // first button again and double its tap.
    fw.game().ChangeState(GameState::GameField);
    fw.Tap(later);
    fw.Tap(*button);
    std::size_t taps = 0;
    for (const auto& source : audio.Sources()) taps += source->clip->name() == "tap";
    EXPECT_EQ(taps, 3u);  // one per tap, however often the buttons were looked for
}

// A switched-off sound still starts, but at volume 0. That is why turning the music on again can
// raise the running loop to 0.5 without a new start.
TEST_F(GameSoundsTest, WithTheSwitchesOffTheSoundsStartSilent) {
    SoundManager::Instance(fw.world)->SetSoundEnable(false);
    SoundManager::Instance(fw.world)->SetMusicEnable(false);
    fw.Tap(*button);
    fw.game().ChangeState(GameState::Game);
    // One source for the tap and one for the music.
    ASSERT_EQ(audio.Sources().size(), 2u);
    for (const auto& source : audio.Sources()) {
        EXPECT_TRUE(source->playing) << source->clip->name();
        EXPECT_FLOAT_EQ(source->volume, 0) << source->clip->name();
    }
    SoundManager::Instance(fw.world)->SetMusicEnable(true);
    EXPECT_FLOAT_EQ(MusicSource()->volume, 0.5f);
}

}  // namespace
