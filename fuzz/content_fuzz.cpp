// Content files and screens: one shipped file replaced by the input (its
// first byte picks which), then read as the game reads it at start, and the
// game scene built from it, screens included.
#include <algorithm>
#include <vector>

#include "FuzzSupport.h"
#include "GameApp.h"

namespace {

namespace fs = std::filesystem;
using namespace fuzz_support;

struct ContentCopy {
    fs::path dir = Scratch() / "content";
    std::vector<fs::path> files;  // relative, every JSON file the game reads
    std::vector<std::string> originals;

    ContentCopy() {
        fs::path shipped = ShippedContent();
        for (const auto& entry : fs::recursive_directory_iterator(shipped)) {
            fs::path relative = entry.path().lexically_relative(shipped);
            if (entry.is_directory() && relative == "sprites") {
                fs::create_directories(dir);
                fs::create_directory_symlink(entry.path(), dir / relative);
            }
            if (!entry.is_regular_file() || entry.path().extension() != ".json") continue;
            if (*relative.begin() == "sprites" || *relative.begin() == "audio") continue;
            files.push_back(relative);
        }
        for (const auto& entry : fs::directory_iterator(shipped))
            if (entry.is_directory() && entry.path().filename() != "sprites" &&
                entry.path().filename() != "ui")
                fs::create_directory_symlink(entry.path(), dir / entry.path().filename());
        std::sort(files.begin(), files.end());
        fs::create_directories(dir / "ui");
        for (const auto& file : files) {
            std::ifstream in(shipped / file, std::ios::binary);
            originals.emplace_back(std::istreambuf_iterator<char>(in),
                                   std::istreambuf_iterator<char>());
            std::ofstream(dir / file, std::ios::binary) << originals.back();
        }
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static ContentCopy copy;
    if (size < 1) return 0;
    std::size_t which = data[0] % copy.files.size();
    const fs::path file = copy.dir / copy.files[which];
    std::ofstream(file, std::ios::binary | std::ios::trunc) << Text(data + 1, size - 1);
    try {
        auto content = talgrove_app::LoadAppContent(copy.dir);
        talgrove_app::AppOptions options;
        options.headless = true;
        options.dataDir = Scratch() / "data";
        options.content = content;
        options.memoryPrefs = engine::PrefMap{};
        talgrove_app::GameApp app(options);
        for (int frame = 0; frame < 3; ++frame) app.world().Tick(1.f / 60.f);
    } catch (const talgrove_app::StartupError&) {
        // One clear line naming the file: what a bad content file should give.
    }
    std::ofstream(file, std::ios::binary | std::ios::trunc) << copy.originals[which];
    ForgetLog();
    return 0;
}
