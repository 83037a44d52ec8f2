// `--store-json`: the keys of a JSON object written into the store.
#include "FuzzSupport.h"
#include "GameApp.h"
#include "engine/MemoryPreferenceStore.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace fuzz_support;
    auto file = WriteInput("keys.json", Text(data, size));
    engine::MemoryPreferenceStore prefs;
    try {
        talgrove_app::WriteStoreJson(file, prefs);
    } catch (const talgrove_app::StartupError&) {
    }
    return 0;
}
