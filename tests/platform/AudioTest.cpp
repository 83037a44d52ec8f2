/*
 * Checks reading WAV headers and the two audio back ends that make no sound. The files are built
 * byte by byte with Wav and written to a TempDir, so their format and length are known exactly.
 * SilentAudio works out whether a source is playing from the clip's length and a clock the test
 * supplies. RecordingAudio notes the calls made on each source and keeps those notes after the
 * source is gone.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "TempDir.h"
#include "platform/RecordingAudio.h"
#include "platform/SilentAudio.h"

namespace {

using namespace platform;
using testing_support::TempDir;
using testing_support::WriteText;

// Writes the low byte first, as WAV requires, whatever the byte order of the machine: 1000 becomes
// E8 03 00 00.
void Put32(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xff);
}
void Put16(std::string& out, std::uint16_t v) {
    out += static_cast<char>(v & 0xff);
    out += static_cast<char>(v >> 8);
}

// A WAV file of silence; `extra` puts a chunk between format and data.
std::string Wav(int tag, int channels, int rate, int bits, std::uint32_t frames,
                bool extra = false) {
    // The body starts at WAVE because the size in the RIFF header counts everything after the size
    // field itself.
    std::string body = "WAVE";
    body += "fmt ";
    // The size of the six fields that follow: 2 + 2 + 4 + 4 + 2 + 2 bytes.
    Put32(body, 16);
    Put16(body, static_cast<std::uint16_t>(tag));
    Put16(body, static_cast<std::uint16_t>(channels));
    Put32(body, static_cast<std::uint32_t>(rate));
    // Bytes per second, then bytes per frame: 22050 Hz mono at 16 bits gives 44100 and 2.
    Put32(body, static_cast<std::uint32_t>(rate * channels * bits / 8));
    Put16(body, static_cast<std::uint16_t>(channels * bits / 8));
    Put16(body, static_cast<std::uint16_t>(bits));
    if (extra) {
        body += "LIST";
        // The size leaves out the pad byte, so a reader that skips just 3 bytes lands on the
        // padding and misses the data chunk.
        Put32(body, 3);
        body += std::string(4, 'x');  // three bytes and the pad byte
    }
    // A frame holds one sample for each channel. 11025 frames of 16-bit mono are 22050 bytes, half
    // a second at 22050 Hz.
    std::uint32_t bytes = frames * static_cast<std::uint32_t>(channels * bits / 8);
    body += "data";
    Put32(body, bytes);
    body += std::string(bytes, '\0');
    std::string file = "RIFF";
    Put32(file, static_cast<std::uint32_t>(body.size()));
    return file + body;
}

TEST(WavInfo, ReadsFormatAndLength) {
    struct Case {
        std::string bytes;
        int channels, rate, bits;
        double seconds;
    };
    // Covers mono and stereo, three sample sizes, a chunk to skip before the data, and a second
    // format tag that is accepted besides 1.
    const Case cases[] = {
        {Wav(1, 1, 22050, 16, 11025), 1, 22050, 16, 0.5},
        {Wav(1, 2, 8000, 8, 16000), 2, 8000, 8, 2.0},
        {Wav(1, 1, 44100, 16, 4410, true), 1, 44100, 16, 0.1},
        {Wav(0xFFFE, 2, 48000, 24, 4800), 2, 48000, 24, 0.1},
    };
    TempDir dir;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        auto file = dir.Path() / ("clip" + std::to_string(i) + ".wav");
        WriteText(file, cases[i].bytes);
        auto info = ReadWavInfo(file);
        EXPECT_EQ(info.channels, cases[i].channels) << i;
        EXPECT_EQ(info.sampleRate, cases[i].rate) << i;
        EXPECT_EQ(info.bitsPerSample, cases[i].bits) << i;
        EXPECT_DOUBLE_EQ(info.Seconds(), cases[i].seconds) << i;
    }
}

TEST(WavInfo, UnusableFilesAreRejectedNamingTheFile) {
    TempDir dir;
    // Plain text, a format tag that isn't supported, and a file cut at byte 30, in the middle of
    // the format fields, which end at byte 36.
    const std::pair<const char*, std::string> cases[] = {
        {"text.wav", "hello, not a sound"},
        {"adpcm.wav", Wav(2, 1, 22050, 16, 100)},
        {"short.wav", Wav(1, 1, 22050, 16, 100).substr(0, 30)},
    };
    for (const auto& [name, bytes] : cases) {
        WriteText(dir.Path() / name, bytes);
        try {
            ReadWavInfo(dir.Path() / name);
            ADD_FAILURE() << name << " was accepted";
        } catch (const AudioError& error) {
            EXPECT_NE(std::string(error.what()).find(name), std::string::npos) << error.what();
        }
    }
    // A missing file gives the same error type as a broken one, so one catch covers both.
    EXPECT_THROW(ReadWavInfo(dir.Path() / "missing.wav"), AudioError);
}

TEST(SilentAudio, SourcesPlayForTheirClipsLengthOnTheClock) {
    double now = 0;
    // The clock reads now through a reference, so assigning to now moves time for all sources of
    // this audio.
    SilentAudio audio([&] { return now; });
    TempDir dir;
    WriteText(dir.Path() / "one.wav", Wav(1, 1, 1000, 16, 1000));  // one second
    auto clip = audio.LoadClip(dir.Path() / "one.wav", "one");
    EXPECT_EQ(clip->name(), "one");
    EXPECT_DOUBLE_EQ(clip->length(), 1.0);

    auto shot = audio.CreateSource();
    shot->SetClip(clip);
    EXPECT_FALSE(shot->IsPlaying());
    shot->Play();
    now = 0.5;
    EXPECT_TRUE(shot->IsPlaying());
    shot->Pause();
    now = 10;
    EXPECT_FALSE(shot->IsPlaying());  // paused time does not count
    // Half of the one-second clip had played before the pause, so resuming at 10 leaves it running
    // until 10.5; the checks at 10.4 and 10.6 lie on either side.
    shot->UnPause();
    now = 10.4;
    EXPECT_TRUE(shot->IsPlaying());
    now = 10.6;
    EXPECT_FALSE(shot->IsPlaying());

    auto loop = audio.CreateSource();
    loop->SetClip(clip);
    loop->SetLoop(true);
    loop->Play();
    // Far beyond the clip's one second: a looping source ends by Stop, not by time.
    now = 100;
    EXPECT_TRUE(loop->IsPlaying());
    loop->Stop();
    EXPECT_FALSE(loop->IsPlaying());
}

// Volumes are held between 0 and 1; one inside the range passes unchanged.
TEST(SilentAudio, VolumeIsClamped) {
    SilentAudio audio([] { return 0.0; });
    auto source = audio.CreateSource();
    const std::pair<float, float> cases[] = {{1.5f, 1}, {-0.2f, 0}, {0.3f, 0.3f}};
    for (const auto& [in, out] : cases) {
        source->SetVolume(in);
        EXPECT_FLOAT_EQ(source->Volume(), out);
    }
}

TEST(RecordingAudio, RecordsCallsAndOutlivesItsSources) {
    RecordingAudio audio;
    {
        auto source = audio.CreateSource();
        source->SetClip(RecordingAudio::MakeClip("tap", 0.1));
        source->SetVolume(2);
        source->Play();
        EXPECT_TRUE(source->IsPlaying());
        // Ends playback of the first source as if its clip had run out. It isn't a call on the
        // source, so it leaves no entry in the list below.
        audio.Finish(0);
        EXPECT_FALSE(source->IsPlaying());
    }
    // The source is destroyed by now, but the audio still holds its record, marked as destroyed.
    const auto& record = *audio.Sources().at(0);
    EXPECT_TRUE(record.destroyed);
    EXPECT_FLOAT_EQ(record.volume, 1);
    // The volume is noted after clamping, so the 2 passed in appears as 1.
    EXPECT_EQ(record.calls, (std::vector<std::string>{"clip tap", "volume 1", "play"}));
}

}  // namespace
