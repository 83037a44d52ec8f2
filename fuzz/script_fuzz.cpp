// Headless scripts, run against a fresh game as `--script` runs them. The
// fuzzer keeps to short runs: a script may ask for up to 10^9 frames.
#include <cstdlib>
#include <sstream>

#include "Autoplay.h"
#include "DevCommand.h"
#include "FuzzSupport.h"
#include "GameApp.h"
#include "ScriptRunner.h"

namespace {

// Simulated time a command may ask for here; larger asks are skipped, not run.
bool Short(const std::vector<std::string>& lines) {
    double frames = 0;
    for (const std::string& line : lines) {
        std::istringstream in(line);
        std::string command, number;
        in >> command >> number;
        double value = std::strtod(number.c_str(), nullptr);
        if (command == "wait" || command == "until")
            frames += value * 60;
        else if (command == "frames")
            frames += value;
        if (!(frames <= 1200)) return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace fuzz_support;
    static auto content = talgrove_app::LoadAppContent(ShippedContent());
    std::vector<std::string> lines;
    std::istringstream in(Text(data, size));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    if (lines.size() > 200 || !Short(lines)) return 0;
    talgrove_app::AppOptions options;
    options.headless = true;
    options.dataDir = Scratch() / "data";
    options.content = content;
    options.memoryPrefs = engine::PrefMap{};
    talgrove_app::GameApp app(options);
    std::ostringstream out;
    talgrove_app::ScriptRunner runner(app.world(), 1.f / 60.f, out);
    talgrove_app::Autoplay autoplay;
    talgrove_app::AddAutoplayCommand(runner, autoplay, app.world());
    runner.AddCommand("dev", talgrove_app::DevCommand(app.world()));
    runner.Run(lines);
    app.Shutdown();
    ForgetLog();
    return 0;
}
