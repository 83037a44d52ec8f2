/*
 * Works out the home and data folders from the environment, with the password database as fallback
 * for home; it only builds paths and creates no folder.
 */
#include "platform/Paths.h"

#include <pwd.h>
#include <unistd.h>

#include <stdexcept>
#include <vector>

namespace platform {

std::filesystem::path HomeDir(const Environment& env) {
    if (auto home = env("HOME"); home && !home->empty()) return *home;
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    // A user without an entry still gives 0, so found is checked too. pw_dir points into buffer;
    // the returned path copies it.
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 &&
        found != nullptr && found->pw_dir != nullptr && found->pw_dir[0] != '\0')
        return found->pw_dir;
    throw std::runtime_error("no home folder: HOME is unset and the user has no home entry");
}

std::filesystem::path DefaultDataDir(const Environment& env) {
    if (auto xdg = env("XDG_DATA_HOME"); xdg && std::filesystem::path(*xdg).is_absolute())
        return std::filesystem::path(*xdg) / "talgrove";
    return HomeDir(env) / ".local" / "share" / "talgrove";
}

}  // namespace platform
