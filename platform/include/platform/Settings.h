#pragma once
#include <filesystem>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/Environment.h"

namespace platform {

// A settings file that cannot be used; the message names the path and the
// fault, never a value.
class SettingsError : public std::runtime_error {
public:
    SettingsError(const std::filesystem::path& file, const std::string& what);
    const std::filesystem::path& File() const { return _file; }

private:
    std::filesystem::path _file;
};

// Product settings and secrets kept outside the repository. A key such as
// "attribution.dev_key" is looked up first in the environment
// (TALGROVE_ATTRIBUTION_DEV_KEY; an empty variable counts as unset), then in
// the user's settings file, a JSON object whose members are texts, numbers,
// booleans or nested objects ({"attribution": {"dev_key": "..."}} and
// {"attribution.dev_key": "..."} name the same key). Values are never logged.
class Settings {
public:
    // $XDG_CONFIG_HOME/talgrove/settings.json, else ~/.config/talgrove/settings.json.
    static std::filesystem::path DefaultFile(const Environment& env = ProcessEnvironment());
    // "ads.sdk_key" -> "TALGROVE_ADS_SDK_KEY": upper case, every other
    // character than a letter or digit becomes '_'.
    static std::string EnvName(std::string_view key);

    // Reads the default file. A missing file means no file settings; a file
    // that cannot be read or parsed throws SettingsError.
    explicit Settings(Environment env = ProcessEnvironment());
    // Reads the given file, with the same rules.
    explicit Settings(std::filesystem::path file, Environment env = ProcessEnvironment());

    std::optional<std::string> Get(std::string_view key) const;
    const std::filesystem::path& File() const { return _file; }

private:
    void Load();

    std::filesystem::path _file;
    Environment _env;
    std::map<std::string, std::string, std::less<>> _fileValues;
};

}  // namespace platform
