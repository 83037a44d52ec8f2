#pragma once
#include <filesystem>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/Environment.h"

namespace platform {

// A setting that cannot be used; the message names where it came from (the
// settings file, an environment variable, a replay's start line) and the
// fault, never a value.
class SettingsError : public std::runtime_error {
public:
    // "settings file <file>: <what>"
    SettingsError(const std::filesystem::path& file, const std::string& what);
    // "<source>: <what>"
    SettingsError(const std::string& source, const std::filesystem::path& file,
                  const std::string& what);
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
    // Values from elsewhere (a replay's start line), named by source in
    // messages; no file and no environment is read.
    using Values = std::map<std::string, std::string, std::less<>>;
    Settings(Values values, std::string source);

    std::optional<std::string> Get(std::string_view key) const;
    const std::filesystem::path& File() const { return _file; }
    // Where the key's value comes from, as messages name it: "environment
    // variable TALGROVE_ADS_FILL", "settings file <path>" or the source given.
    std::string Source(std::string_view key) const;

    // The one rule for a value wherever it comes from; a value that breaks it
    // throws SettingsError naming the key and its source. A number is written
    // as in JSON (a point, never a comma) and must lie in [low, high]; `range`
    // says so in the message ("a number from 0 to 1").
    double Number(std::string_view key, double fallback, double low, double high,
                  const std::string& range) const;
    // "true" or "false".
    bool Flag(std::string_view key, bool fallback) const;
    [[noreturn]] void Fail(std::string_view key, const std::string& what) const;

private:
    void Load();

    std::filesystem::path _file;
    Environment _env;
    std::string _source;  // of the values not from the environment
    Values _fileValues;
};

}  // namespace platform
