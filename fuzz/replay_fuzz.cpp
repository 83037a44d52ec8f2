// Replays: the reader, and a short replay that reads is played back, so the
// start line's settings and store reach the game.
#include <sstream>

#include "FuzzSupport.h"
#include "Replay.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace fuzz_support;
    auto file = WriteInput("input.replay", Text(data, size));
    bool played = false;
    for (bool force : {false, true}) {
        try {
            talgrove_app::Replay replay = talgrove_app::ReadReplay(file, force);
            // Playing long replays is the replay tests' work; the reader is the fuzzer's.
            if (played || replay.frames > 240) continue;
            played = true;
            talgrove_app::ReplayOptions options;
            options.contentDir = ShippedContent();
            options.verify = true;
            options.force = force;
            std::ostringstream out, err;
            talgrove_app::PlayReplay(file, options, out, err);
        } catch (const talgrove_app::ReplayError&) {
        }
    }
    ForgetLog();
    return 0;
}
