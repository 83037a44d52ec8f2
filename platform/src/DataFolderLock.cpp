/*
 * Holds an exclusive flock on a file inside the data folder from construction to destruction. The
 * lock goes with the open descriptor, not with the file's existence, so a lock file left on disk
 * keeps nobody out.
 */
#include "platform/DataFolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform {

DataFolderLock::DataFolderLock(const std::filesystem::path& folder) {
    std::filesystem::path file = folder / kFileName;
    // Close-on-exec: a process the game starts must not keep the folder locked after it.
    _fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (_fd < 0)
        throw std::runtime_error("data folder " + folder.string() +
                                 ": cannot open its lock file (" + std::strerror(errno) + ")");
    int result = 0;
    do {
        result = ::flock(_fd, LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    if (result == 0) return;
    // Saved first because close may overwrite errno. The descriptor must be closed here, since a
    // constructor that throws never gets its destructor run.
    int error = errno;
    ::close(_fd);
    _fd = -1;
    if (error == EWOULDBLOCK)
        throw DataFolderInUse("data folder " + folder.string() +
                              " is in use by another game; close it or start with another --data");
    throw std::runtime_error("data folder " + folder.string() + ": cannot lock it (" +
                             std::strerror(error) + ")");
}

DataFolderLock::~DataFolderLock() {
    if (_fd >= 0) ::close(_fd);
}

}  // namespace platform
