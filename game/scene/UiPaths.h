#pragma once
#include <string>
#include <vector>

#include "game/scene/UiBuilder.h"

// How a screen's widgets are named: the {variables} of a build and the
// paths the game finds widgets by. Reading, checking and building a screen
// must agree on both, so they share these.
namespace Talgrove::SceneKit {

inline std::string Expand(std::string text, const UiVars& vars) {
    for (const auto& [key, value] : vars) {
        std::string mark = "{" + key + "}";
        for (std::size_t at = text.find(mark); at != std::string::npos;
             at = text.find(mark, at + value.size()))
            text.replace(at, mark.size(), value);
    }
    return text;
}

inline bool HasVariable(const std::string& text) {
    return text.find('{') != std::string::npos;
}

// The first "{key}" left in text, or "".
inline std::string Unfilled(const std::string& text) {
    auto open = text.find('{');
    auto close = open == std::string::npos ? open : text.find('}', open);
    return close == std::string::npos ? "" : text.substr(open, close - open + 1);
}

inline std::string Keys(const UiVars& vars) {
    std::string keys;
    for (const auto& [key, value] : vars) keys += (keys.empty() ? "" : ", ") + key;
    return keys.empty() ? "none" : keys;
}

// A widget's path in its build: the names from the part's top widget down.
inline std::string ChildPath(const std::string& parent, const std::string& name) {
    return parent.empty() ? name : parent + "/" + name;
}

// A button's caption is its child of this name.
constexpr const char* kCaption = "label";

// How the game finds a widget of a build, and so how the check of what it
// wires finds it: the path is the key or ends in "/key" ("soundButton/on" is
// an "on" right under a "soundButton"). The game needs exactly one match.
template <class Entry>
std::vector<const Entry*> Matching(const std::vector<Entry>& entries, const std::string& key) {
    std::vector<const Entry*> matches;
    for (const Entry& entry : entries) {
        const std::string& path = entry.path;
        if (path == key || (path.size() > key.size() && path.ends_with(key) &&
                            path[path.size() - key.size() - 1] == '/'))
            matches.push_back(&entry);
    }
    return matches;
}

}  // namespace Talgrove::SceneKit
