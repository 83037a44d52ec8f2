/*
 * Reads sound files: the header of a WAV file for its format and length, and Ogg Vorbis through
 * stb_vorbis, decoded whole into interleaved 16-bit samples. SoundFileSeconds chooses between the
 * two by extension and needs only the length, so it keeps no samples. Files that can't be used end
 * in an AudioError that carries the path.
 */
#include <algorithm>
#include <array>
#include <cstdint>
#include <fstream>
#include <memory>

#include "platform/Audio.h"

#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

namespace platform {

AudioError::AudioError(const std::filesystem::path& file, const std::string& what)
    : std::runtime_error("sound file " + file.string() + ": " + what), _file(file) {}

void BasicAudioSource::SetVolume(float volume) {
    _volume = std::clamp(volume, 0.f, 1.f);
}

namespace {

std::uint32_t Le32(const unsigned char* p) {
    // Built byte by byte, so the byte order of the machine doesn't matter: 44 AC 00 00 in hex
    // gives 44100. The top byte is made unsigned before the shift because it could otherwise run
    // into the sign bit of an int.
    return p[0] | (p[1] << 8) | (p[2] << 16) | (std::uint32_t(p[3]) << 24);
}
std::uint16_t Le16(const unsigned char* p) {
    return std::uint16_t(p[0] | (p[1] << 8));
}

}  // namespace

// Walks the chunks until it meets the data chunk and stops at its header, so the samples
// themselves are not read.
WavInfo ReadWavInfo(const std::filesystem::path& wavFile) {
    std::ifstream in(wavFile, std::ios::binary);
    if (!in) throw AudioError(wavFile, "cannot be read");
    std::array<unsigned char, 12> riff{};
    // A file shorter than these 12 bytes fails the read and gets the same error as a wrong
    // signature.
    if (!in.read(reinterpret_cast<char*>(riff.data()), riff.size()) ||
        std::string(riff.begin(), riff.begin() + 4) != "RIFF" ||
        std::string(riff.begin() + 8, riff.end()) != "WAVE")
        throw AudioError(wavFile, "is not a WAV file");

    WavInfo info;
    bool haveFormat = false;
    for (;;) {
        std::array<unsigned char, 8> header{};
        // Reaching the end of the file is the only way out without a data chunk; the message tells
        // whether a format was seen before.
        if (!in.read(reinterpret_cast<char*>(header.data()), header.size()))
            throw AudioError(wavFile, haveFormat ? "has no data" : "has no format");
        std::string id(header.begin(), header.begin() + 4);
        std::uint32_t size = Le32(header.data() + 4);
        if (id == "fmt ") {
            if (size < 16) throw AudioError(wavFile, "has a short format");
            std::array<unsigned char, 16> format{};
            if (!in.read(reinterpret_cast<char*>(format.data()), format.size()))
                throw AudioError(wavFile, "has a short format");
            std::uint16_t tag = Le16(format.data());
            // Plain PCM, or the extensible header that may wrap it.
            if (tag != 1 && tag != 0xFFFE) throw AudioError(wavFile, "is not uncompressed PCM");
            // The fields sit at fixed offsets: channels at 2, sample rate at 4, bits per sample at
            // 14. The bytes between can be derived from these and are passed over.
            info.channels = Le16(format.data() + 2);
            info.sampleRate = static_cast<int>(Le32(format.data() + 4));
            info.bitsPerSample = Le16(format.data() + 14);
            if (info.channels < 1 || info.sampleRate < 1 ||
                (info.bitsPerSample != 8 && info.bitsPerSample != 16 && info.bitsPerSample != 24 &&
                 info.bitsPerSample != 32))
                throw AudioError(wavFile, "has an unusable format");
            haveFormat = true;
            // Skips what a longer format chunk holds beyond the 16 bytes read, plus the pad byte
            // that follows a chunk of odd size. A size of 18 skips 2 bytes.
            in.seekg(size - 16 + (size & 1), std::ios::cur);
        } else if (id == "data") {
            if (!haveFormat) throw AudioError(wavFile, "has data before its format");
            // Never zero, since the format check demands at least one channel and 8 bits. Stereo
            // at 16 bits takes 4 bytes per frame, so 176400 bytes make 44100 frames; an incomplete
            // last frame is dropped.
            std::size_t frameBytes = std::size_t(info.channels) * (info.bitsPerSample / 8);
            info.frames = size / frameBytes;
            return info;
        } else {
            in.seekg(size + (size & 1), std::ios::cur);
        }
    }
}

namespace {

// Lets the unique_ptr close the decoder on every way out, exceptions included.
struct VorbisCloser {
    void operator()(stb_vorbis* vorbis) const { stb_vorbis_close(vorbis); }
};

std::unique_ptr<stb_vorbis, VorbisCloser> OpenVorbis(const std::filesystem::path& oggFile) {
    // Checked first so that a missing file is not reported as a wrong format.
    if (!std::filesystem::is_regular_file(oggFile)) throw AudioError(oggFile, "cannot be read");
    int error = 0;
    std::unique_ptr<stb_vorbis, VorbisCloser> vorbis(
        stb_vorbis_open_filename(oggFile.string().c_str(), &error, nullptr));
    if (!vorbis) throw AudioError(oggFile, "is not an Ogg Vorbis file");
    return vorbis;
}

}  // namespace

DecodedSound DecodeOggVorbis(const std::filesystem::path& oggFile) {
    auto vorbis = OpenVorbis(oggFile);
    stb_vorbis_info info = stb_vorbis_get_info(vorbis.get());
    if (info.channels < 1 || info.sample_rate < 1)
        throw AudioError(oggFile, "has an unusable format");
    DecodedSound sound;
    sound.channels = info.channels;
    sound.sampleRate = static_cast<int>(info.sample_rate);
    // The stream length counts samples per channel, so it is multiplied by the channels to size
    // the interleaved buffer.
    sound.samples.resize(std::size_t(stb_vorbis_stream_length_in_samples(vorbis.get())) *
                         std::size_t(info.channels));
    std::size_t done = 0;
    while (done < sound.samples.size()) {
        // The last argument counts single samples but the result counts frames, hence the
        // multiplication below. The cap of 65536 keeps the size within an int; for stereo that is
        // at most 32768 frames a pass.
        int frames = stb_vorbis_get_samples_short_interleaved(
            vorbis.get(), info.channels, sound.samples.data() + done,
            static_cast<int>(std::min<std::size_t>(sound.samples.size() - done, 1 << 16)));
        if (frames <= 0) break;
        done += std::size_t(frames) * std::size_t(info.channels);
    }
    // If decoding stops early, the unfilled tail is cut off so that it doesn't play as silence.
    sound.samples.resize(done);
    if (done == 0) throw AudioError(oggFile, "holds no sound");
    return sound;
}

double SoundFileSeconds(const std::filesystem::path& soundFile) {
    // The match is exact and case-sensitive; any other extension is read as WAV.
    if (soundFile.extension() != ".ogg") return ReadWavInfo(soundFile).Seconds();
    auto vorbis = OpenVorbis(soundFile);
    stb_vorbis_info info = stb_vorbis_get_info(vorbis.get());
    if (info.sample_rate < 1) throw AudioError(soundFile, "has an unusable format");
    return double(stb_vorbis_stream_length_in_samples(vorbis.get())) / info.sample_rate;
}

}  // namespace platform
