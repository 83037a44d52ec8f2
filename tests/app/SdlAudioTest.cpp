/*
 * Checks the software mixer on clips short enough to work out by hand, then decodes a real clip
 * through SDL's dummy driver. A source is made from a shared mixer, given a clip and started; the
 * tests pull the frames themselves, so playback moves just by the frames asked for. The last test
 * goes from a file on disk to samples in the device's format and is skipped when SDL audio can't
 * be opened.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "SdlAudio.h"
#include "ShippedContent.h"

namespace {

using talgrove_app::MakeMixerSource;
using talgrove_app::MixerClip;
using talgrove_app::SoundMixer;

// One channel and the same 10 the mixers below are built with, so one sample fills one frame.
std::shared_ptr<const MixerClip> Clip(std::vector<float> samples) {
    return std::make_shared<MixerClip>("c", 1, 10, std::move(samples));
}

std::vector<float> Mix(SoundMixer& mixer, int frames) {
    // Starts from 99, far outside the clamped range, so a sample the mixer skips or adds to shows
    // up in the checks.
    std::vector<float> out(static_cast<std::size_t>(frames * mixer.channels()), 99.f);
    mixer.Mix(out.data(), frames);
    return out;
}

TEST(SoundMixer, SourcesAddWithTheirVolumesAndOneShotsEnd) {
    auto mixer = std::make_shared<SoundMixer>(1, 10);
    auto a = MakeMixerSource(mixer);
    auto b = MakeMixerSource(mixer);
    a->SetClip(Clip({0.5f, 0.5f, 0.5f}));
    a->SetVolume(0.5f);
    b->SetClip(Clip({0.2f, 0.2f, 0.2f, 0.2f, 0.2f}));
    a->Play();
    b->Play();
    auto out = Mix(*mixer, 4);
    // Frames 0 to 2 hold 0.5 * 0.5 + 0.2 = 0.45; by frame 3 the three-sample clip is over and 0.2
    // is left.
    const std::vector<float> expected{0.45f, 0.45f, 0.45f, 0.2f};
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(out[i], expected[i], 1e-6) << i;
    EXPECT_FALSE(a->IsPlaying());
    EXPECT_TRUE(b->IsPlaying());
    // One of b's five samples is left: it fills the first frame and silence follows.
    out = Mix(*mixer, 3);
    EXPECT_NEAR(out[0], 0.2f, 1e-6);
    EXPECT_FLOAT_EQ(out[1], 0);
    EXPECT_FALSE(b->IsPlaying());
}

TEST(SoundMixer, LoopsWrapPausedSourcesHoldAndOutputIsClamped) {
    auto mixer = std::make_shared<SoundMixer>(2, 10);  // a mono clip feeds both channels
    auto loop = MakeMixerSource(mixer);
    loop->SetClip(Clip({0.1f, 0.2f, 0.3f}));
    loop->SetLoop(true);
    loop->Play();
    auto out = Mix(*mixer, 4);
    // The fourth frame of a three-sample loop wraps to 0.1; interleaved stereo puts it at 3 * 2 =
    // 6 and at 7.
    EXPECT_NEAR(out[6], 0.1f, 1e-6);  // frame 3, left
    EXPECT_NEAR(out[7], 0.1f, 1e-6);  // frame 3, right
    loop->Pause();
    EXPECT_FALSE(loop->IsPlaying());
    out = Mix(*mixer, 2);
    EXPECT_FLOAT_EQ(out[0], 0);
    loop->UnPause();
    out = Mix(*mixer, 1);
    EXPECT_NEAR(out[0], 0.2f, 1e-6);  // carries on where it paused

    auto loud = MakeMixerSource(mixer);
    loud->SetClip(Clip({1, 1}));
    loud->Play();
    // The loop still plays and has reached 0.3, so the sum is 1.3 before the clamp.
    out = Mix(*mixer, 1);
    EXPECT_FLOAT_EQ(out[0], 1);
}

TEST(SoundMixer, WhenVoicesRunOutTheMostImportantSourcesAreHeard) {
    // One voice for two sources: the lower priority number gets it.
    auto mixer = std::make_shared<SoundMixer>(1, 10, 1);
    auto background = MakeMixerSource(mixer);
    auto important = MakeMixerSource(mixer);
    background->SetClip(Clip({0.25f, 0.25f}));
    background->SetPriority(200);
    important->SetClip(Clip({0.5f, 0.5f}));
    important->SetPriority(0);
    background->Play();
    important->Play();
    auto out = Mix(*mixer, 1);
    EXPECT_NEAR(out[0], 0.5f, 1e-6);
    EXPECT_TRUE(background->IsPlaying());  // keeps its time while unheard
    // The second frame uses up the background's two samples although neither was heard.
    Mix(*mixer, 1);
    EXPECT_FALSE(background->IsPlaying());
}

TEST(SdlAudio, LoadsTheShippedClipsThroughTheDummyDriver) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::string why;
    auto audio = talgrove_app::SdlAudio::Open(&why);
    if (!audio) {
        unsetenv("SDL_AUDIODRIVER");
        GTEST_SKIP() << "no SDL audio: " << why;
    }
    std::filesystem::path content = testing_support::ShippedContent();
    // Decoded from Ogg Vorbis: as long as its headers say.
    auto file = content / "audio" / "coin.ogg";
    auto clip = audio->LoadClip(file, "coin");
    EXPECT_EQ(clip->name(), "coin");
    EXPECT_NEAR(clip->length(), platform::SoundFileSeconds(file), 0.002);
    EXPECT_GT(clip->length(), 0.5);
    // Converted to the device's format: one float per channel per frame.
    auto converted = std::dynamic_pointer_cast<const MixerClip>(clip);
    ASSERT_NE(converted, nullptr);
    EXPECT_EQ(converted->channels(), audio->mixer()->channels());
    // Heard: the decoded samples are not silence.
    float loudest = 0;
    for (float sample : converted->samples()) loudest = std::max(loudest, std::abs(sample));
    EXPECT_GT(loudest, 0.3f);
    EXPECT_THROW(audio->LoadClip(content / "audio" / "missing.wav", "x"), platform::AudioError);
    // This file exists but holds no audio; it must fail with the same error type as a missing one.
    EXPECT_THROW(audio->LoadClip(content / "audio" / "sounds.json", "x"), platform::AudioError);
    audio.reset();
    unsetenv("SDL_AUDIODRIVER");
}

}  // namespace
