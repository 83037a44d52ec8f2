/*
 * Resolves a key to text, first from the environment and then from a flat map filled at
 * construction from a JSON file or from given values. Number and Flag interpret what Get returns
 * and use the fallback only when the key is absent; a value that is present but unusable ends in
 * Fail. Get and Source must test the environment in the same way, or a message would name the
 * wrong origin.
 */
#include "platform/Settings.h"

#include <cctype>
#include <cmath>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <system_error>

#include "engine/NumberText.h"
#include "platform/JsonText.h"
#include "platform/Paths.h"

namespace platform {

SettingsError::SettingsError(const std::filesystem::path& file, const std::string& what)
    : SettingsError("settings file " + file.string(), file, what) {}

SettingsError::SettingsError(const std::string& source, const std::filesystem::path& file,
                             const std::string& what)
    : std::runtime_error(source + ": " + what), _file(file) {}

std::filesystem::path Settings::DefaultFile(const Environment& env) {
    std::filesystem::path base;
    if (auto xdg = env("XDG_CONFIG_HOME"); xdg && std::filesystem::path(*xdg).is_absolute())
        base = *xdg;
    else
        base = HomeDir(env) / ".config";
    return base / "talgrove" / "settings.json";
}

std::string Settings::EnvName(std::string_view key) {
    std::string name = "TALGROVE_";
    for (char c : key) {
        // std::isalnum and std::toupper are undefined for negative values, which a plain char can
        // hold. Distinct keys can share a name: "a.b" and "a_b" both give TALGROVE_A_B.
        auto u = static_cast<unsigned char>(c);
        name += std::isalnum(u) ? static_cast<char>(std::toupper(u)) : '_';
    }
    return name;
}

Settings::Settings(Environment env) : Settings(DefaultFile(env), env) {}

// _source reads the member _file, not the moved-from parameter, so _file has to stay declared
// before it.
Settings::Settings(std::filesystem::path file, Environment env)
    : _file(std::move(file)), _env(std::move(env)), _source("settings file " + _file.string()) {
    Load();
}

// Get and Source call _env without checking it, so it is given a lookup that finds nothing.
Settings::Settings(Values values, std::string source)
    : _env([](const std::string&) { return std::optional<std::string>(); }),
      _source(std::move(source)),
      _fileValues(std::move(values)) {}

std::string Settings::Source(std::string_view key) const {
    std::string name = EnvName(key);
    if (auto value = _env(name); value && !value->empty()) return "environment variable " + name;
    return _source;
}

void Settings::Fail(std::string_view key, const std::string& what) const {
    throw SettingsError(Source(key), _file, what);
}

double Settings::Number(std::string_view key, double fallback, double low, double high,
                        const std::string& range) const {
    auto text = Get(key);
    if (!text) return fallback;
    double value = 0;
    auto [end, error] = engine::ReadNumber(text->data(), text->data() + text->size(), value);
    // The whole text must be one number. With a range of 0 to 1, "0.5" is returned, while "0.5x"
    // (text left over) and "1.5" (out of range) reach Fail.
    if (error != std::errc() || end != text->data() + text->size() || !std::isfinite(value) ||
        !(value >= low && value <= high))
        Fail(key, "\"" + std::string(key) + "\" must be " + range);
    return value;
}

bool Settings::Flag(std::string_view key, bool fallback) const {
    auto text = Get(key);
    if (!text) return fallback;
    if (*text == "true") return true;
    if (*text == "false") return false;
    Fail(key, "\"" + std::string(key) + "\" must be true or false");
}

std::optional<std::string> Settings::Get(std::string_view key) const {
    if (auto value = _env(EnvName(key)); value && !value->empty()) return value;
    if (auto it = _fileValues.find(key); it != _fileValues.end()) return it->second;
    return std::nullopt;
}

void Settings::Load() {
    std::error_code ec;
    if (!std::filesystem::exists(_file, ec)) {
        // exists() returns false both for a missing file and for a failed check; only the latter
        // sets ec.
        if (ec) throw SettingsError(_file, "cannot be checked: " + ec.message());
        return;
    }
    if (std::filesystem::is_directory(_file, ec)) throw SettingsError(_file, "is a folder");
    std::string text;
    try {
        text = ReadTextFile(_file);
    } catch (const std::runtime_error& e) {
        throw SettingsError(_file, e.what());
    }

    nlohmann::json root;
    try {
        root = ParseJsonText(text);
    } catch (const JsonTextError& e) {
        throw SettingsError(_file, std::string("is ") + e.what());
    }
    if (!root.is_object()) throw SettingsError(_file, "must hold a JSON object");

    // A std::function, so that the lambda can call itself by name. {"ads": {"sdk_key": "x"}} is
    // stored as "ads.sdk_key" with the text "x".
    std::function<void(const nlohmann::json&, const std::string&)> flatten =
        [&](const nlohmann::json& object, const std::string& prefix) {
            for (const auto& [name, value] : object.items()) {
                std::string key = prefix.empty() ? name : prefix + "." + name;
                if (value.is_object()) {
                    flatten(value, key);
                    continue;
                }
                std::string text;
                // Numbers and booleans are kept as their JSON text, so true becomes the "true"
                // that Flag compares with. Null and arrays are refused.
                if (value.is_string())
                    text = value.get<std::string>();
                else if (value.is_number() || value.is_boolean())
                    text = value.dump();
                else
                    throw SettingsError(_file, "\"" + key +
                                                   "\" must be a text, a number, a boolean or an "
                                                   "object");
                // emplace does not overwrite, so the nested and the dotted spelling of one key in
                // the same file collide here.
                if (!_fileValues.emplace(key, std::move(text)).second)
                    throw SettingsError(_file, "\"" + key + "\" is given twice");
            }
        };
    flatten(root, "");
}

}  // namespace platform
