#pragma once
#include <filesystem>
#include <stdexcept>
#include <string>

namespace platform {

// Another game holds the data folder; the message names the folder.
class DataFolderInUse : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One game a data folder: the store reads every key at open and later writes
// its own view back, and the analytics and notification files are appended
// and rewritten alike, so a second writer would undo the first one's values.
// An advisory lock (flock) on a file in the folder, held while this object
// lives; the system drops it when the process ends, however it ends.
class DataFolderLock {
public:
    static constexpr const char* kFileName = "talgrove.lock";

    // Throws DataFolderInUse when another holder has the folder, and
    // std::runtime_error when the lock file cannot be opened.
    explicit DataFolderLock(const std::filesystem::path& folder);
    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

private:
    int _fd = -1;
};

}  // namespace platform
