#pragma once
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/Debug.h"
#include "game/data/Content.h"

// What every fuzz target shares: a folder of its own for the files a reader
// takes, the input written to one of them, and a log that does not grow.
namespace fuzz_support {

namespace fs = std::filesystem;

// Made once a process and left behind with the run's other files only on a crash.
inline const fs::path& Scratch() {
    static const fs::path folder = [] {
        std::string pattern = (fs::temp_directory_path() / "talgrove-fuzz-XXXXXX").string();
        if (!mkdtemp(pattern.data())) abort();
        std::atexit([] {
            std::error_code error;
            fs::remove_all(Scratch(), error);
        });
        return fs::path(pattern);
    }();
    return folder;
}

inline std::string Text(const std::uint8_t* data, std::size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size);
}

inline fs::path WriteInput(const std::string& name, const std::string& text) {
    fs::path file = Scratch() / name;
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
    return file;
}

// The log keeps every line for tests to read; a fuzzer runs millions of inputs.
inline void ForgetLog() {
    engine::Debug::Clear();
}

inline fs::path ShippedContent() {
    return Talgrove::FindContentDir({}, {});
}

}  // namespace fuzz_support
