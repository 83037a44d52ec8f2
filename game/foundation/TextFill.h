#pragma once
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

namespace Talgrove::HCTalgroveCore {

// Fills "{name}" places of a content text with values; a place without a
// value stays as written, so a designer sees what the code did not fill.
inline std::string FillText(
    std::string text, std::initializer_list<std::pair<std::string_view, std::string>> values) {
    for (const auto& [name, value] : values) {
        std::string place(1, '{');
        place.append(name).push_back('}');
        for (std::size_t at = text.find(place); at != std::string::npos;
             at = text.find(place, at + value.size()))
            text.replace(at, place.size(), value);
    }
    return text;
}

}  // namespace Talgrove::HCTalgroveCore
