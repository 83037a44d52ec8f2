// The settings file, read into the settings the game takes from it.
#include "FuzzSupport.h"
#include "platform/LocalAds.h"
#include "platform/LocalStore.h"
#include "platform/Settings.h"

// Writes the fuzzer's bytes out as a settings file, loads it with an environment lookup that finds
// nothing, and reads the ad, store and single-key settings from it. SettingsError is the accepted
// refusal; another exception escapes and ends the run.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace fuzz_support;
    auto file = WriteInput("settings.json", Text(data, size));
    try {
        platform::Settings settings(
            file, [](const std::string&) -> std::optional<std::string> { return std::nullopt; });
        (void)platform::ReadAdSettings(settings);
        (void)platform::LocalStoreOptionsFrom(settings, Scratch());
        (void)settings.Get("attribution.dev_key");
        (void)settings.Get("dev.panel");
    } catch (const platform::SettingsError&) {
    }
    ForgetLog();
    return 0;
}
