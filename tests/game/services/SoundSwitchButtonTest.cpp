/*
 * Checks that a switch button turns one kind of clip, effects or music, on and off without
 * touching the other, and that the choice is stored in the prefs under that kind's key. The tests
 * run once per row of kCases, as the parameter picks the switch, the key and the audio source to
 * read. A test body calls Build() itself, after storing whatever prefs should be found at
 * start-up; then it taps the button and reads indicators, prefs and recorded volumes.
 */
#include <gtest/gtest.h>

#include <string>

#include "GameTestWorld.h"
#include "TestButton.h"
#include "game/scene/UiKit.h"
#include "game/services/SoundManager.h"
#include "game/services/SoundSwitchButton.h"
#include "platform/RecordingAudio.h"

namespace {

using platform::RecordingAudio;
using Talgrove::SoundSwitchButton;
using Talgrove::Managers::SoundManager;

struct SwitchCase {
    SoundSwitchButton::Switch kind;
    const char* key;
    bool music;  // which kind of clip the switch governs
};
const SwitchCase kCases[] = {
    {SoundSwitchButton::Switch::Sound, "Sound", false},
    {SoundSwitchButton::Switch::Music, "Music", true},
};

// A sound manager playing one effect and one loop, and a switch button with
// its two indicators, as the settings panel builds it.
class SoundSwitchButtonTest : public ::testing::TestWithParam<SwitchCase> {
protected:
    // The services are changed in a local copy, so the recording audio reaches the world only
    // through Set(). This comes before Build() makes the sound manager.
    SoundSwitchButtonTest() {
        auto services = Talgrove::GameServices::Of(t.world);
        services.audio = &audio;
        Talgrove::GameServices::Set(t.world, services);
    }

    void Build() {
        manager = &t.world.CreateObject("SoundManager").AddComponent<SoundManager>();
        auto& canvas = t.world.CreateUIObject("Canvas");
        canvas.AddComponent<engine::Canvas>();
        button = &testing_support::MakeButton(
            t.world, "switch", canvas.transform(),
            Talgrove::SceneKit::Place::At({0.5f, 0.5f}, {0, 0}, {300, 100}));
        on = &t.world.CreateUIObject("on", &button->transform());
        off = &t.world.CreateUIObject("off", &button->transform());
        // Both start hidden, so an indicator that is active after Build() was shown by the switch
        // and not by the setup.
        on->SetActive(false);
        off->SetActive(false);
        auto& flip = button->gameObject().AddComponent<SoundSwitchButton>();
        flip.kind = GetParam().kind;
        flip.on = &on->transform();
        flip.off = &off->transform();
        t.world.Release(manager->gameObject());
        t.world.Release(canvas);
        t.Step();
        // The effect must start first and the music second: Governed() and Other() take source 0
        // for the effect and source 1 for the music. The unequal volumes tell the two apart.
        effect = manager->PlaySound(RecordingAudio::MakeClip("tap", 5), 0.8f);
        loop = manager->PlayMusic(RecordingAudio::MakeClip("music", 5), 0.4f);
    }
    float Governed() const { return audio.Sources().at(GetParam().music ? 1 : 0)->volume; }
    float Other() const { return audio.Sources().at(GetParam().music ? 0 : 1)->volume; }
    float OtherVolume() const { return GetParam().music ? 0.8f : 0.4f; }
    float GovernedVolume() const { return GetParam().music ? 0.4f : 0.8f; }

    // Declared before the world, which holds a pointer to it, so it is destroyed after the world.
    RecordingAudio audio;
    testing_support::GameTestWorld t;
    SoundManager* manager = nullptr;
    engine::Button* button = nullptr;
    engine::GameObject* on = nullptr;
    engine::GameObject* off = nullptr;
    int effect = 0, loop = 0;
};

TEST_P(SoundSwitchButtonTest, EachTapFlipsItsSwitchStoresItAndSilencesOnlyItsKind) {
    Build();
    EXPECT_TRUE(on->activeSelf());
    EXPECT_FALSE(off->activeSelf());
    // Nothing was stored and nothing tapped yet, so this is the default: on, and readable under
    // the key straight after start-up.
    EXPECT_EQ(t.prefs.GetString(GetParam().key), "true");

    t.Tap(*button);
    EXPECT_EQ(t.prefs.GetString(GetParam().key), "false");
    EXPECT_FALSE(on->activeSelf());
    EXPECT_TRUE(off->activeSelf());
    EXPECT_FLOAT_EQ(Governed(), 0);
    EXPECT_FLOAT_EQ(Other(), OtherVolume());
    EXPECT_TRUE(manager->IsClipPlaying(effect) &&
                manager->IsClipPlaying(loop));  // silenced, not stopped

    t.Tap(*button);
    EXPECT_EQ(t.prefs.GetString(GetParam().key), "true");
    EXPECT_TRUE(on->activeSelf());
    EXPECT_FALSE(off->activeSelf());
    // The clip returns to the volume it was started with, 0.8 for the effect or 0.4 for the music,
    // not to full volume.
    EXPECT_FLOAT_EQ(Governed(), GovernedVolume());
}

TEST_P(SoundSwitchButtonTest, AStoredOffIsShownAndHonouredFromTheStart) {
    // Must precede Build(), which also starts the clips: the governed one is asked to play at 0.8
    // or 0.4 and still has to come out at 0.
    t.prefs.SetString(GetParam().key, "false");
    Build();
    EXPECT_FALSE(on->activeSelf());
    EXPECT_TRUE(off->activeSelf());
    EXPECT_FLOAT_EQ(Governed(), 0);
    EXPECT_FLOAT_EQ(Other(), OtherVolume());
}

INSTANTIATE_TEST_SUITE_P(Switches, SoundSwitchButtonTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.key); });

}  // namespace
