// The store's saved values: a store of the input's entries ("key=value" a
// line; a whole number is an int entry, anything else a text), which the
// game reads as it starts and plays a second on.
#include <charconv>
#include <sstream>

#include "FuzzSupport.h"
#include "GameApp.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace fuzz_support;
    static auto content = talgrove_app::LoadAppContent(ShippedContent());
    engine::PrefMap prefs;
    std::istringstream in(Text(data, size));
    for (std::string line; std::getline(in, line);) {
        auto equals = line.find('=');
        if (equals == std::string::npos) continue;
        std::string key = line.substr(0, equals), value = line.substr(equals + 1);
        engine::PrefEntry entry;
        int number = 0;
        auto [end, fault] = std::from_chars(value.data(), value.data() + value.size(), number);
        if (!value.empty() && fault == std::errc() && end == value.data() + value.size()) {
            entry.kind = engine::PrefKind::Int;
            entry.value = number;
        } else {
            entry.text = value;
        }
        prefs[key] = entry;
    }
    talgrove_app::AppOptions options;
    options.headless = true;
    options.dataDir = Scratch() / "data";
    options.content = content;
    options.memoryPrefs = prefs;
    try {
        talgrove_app::GameApp app(options);
        for (int frame = 0; frame < 60; ++frame) app.world().Tick(1.f / 60.f);
        app.Shutdown();
    } catch (const talgrove_app::StartupError&) {
    }
    ForgetLog();
    return 0;
}
