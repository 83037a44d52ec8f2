/*
 * Finds the native pixel size of the .svg files lying directly in a folder and hands each to
 * SpriteRegistry under the file name without its extension. A file is read whole, cut down to the
 * opening tag of its root element and searched there for width, height and viewBox; nothing past
 * that tag is looked at. The helpers answer nullopt for what they can't read, so a bad file costs
 * a warning and the loop moves on.
 */
#include <cctype>
#include <charconv>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/Debug.h"
#include "engine/NumberText.h"
#include "engine/SpriteRegistry.h"

namespace engine {
namespace {

// The opening tag of the root element, skipping the prolog and comments.
std::optional<std::string> RootSvgTag(const std::string& text) {
    std::size_t at = 0;
    // Each pass stops at a '<' that opens a comment, a declaration or the first element. Only
    // comments are jumped over whole, since they may contain tags of their own.
    while ((at = text.find('<', at)) != std::string::npos) {
        if (text.compare(at, 4, "<!--") == 0) {
            at = text.find("-->", at);
            if (at == std::string::npos) return std::nullopt;
            continue;
        }
        // Stepping one character on is enough: the next '<' may be an entity declaration inside a
        // DOCTYPE, which starts with "<!" and is skipped the same way.
        if (text.compare(at, 2, "<?") == 0 || text.compare(at, 2, "<!") == 0) {
            ++at;
            continue;
        }
        std::size_t end = text.find('>', at);
        if (end == std::string::npos) return std::nullopt;
        std::string tag = text.substr(at, end - at);
        // Accept a namespace prefix such as <svg:svg.
        std::size_t nameEnd = tag.find_first_of(" \t\r\n/");
        std::string name =
            tag.substr(1, nameEnd == std::string::npos ? std::string::npos : nameEnd - 1);
        if (name == "svg" || (name.size() > 4 && name.ends_with(":svg"))) return tag;
        return std::nullopt;
    }
    return std::nullopt;
}

// Returns the text between the quotes, unchanged. A hit counts only after whitespace and before
// '=', so asking for width passes over stroke-width="2" and goes on to width="10".
std::optional<std::string> Attribute(const std::string& tag, std::string_view name) {
    std::size_t at = 0;
    while ((at = tag.find(name, at)) != std::string::npos) {
        bool startsWord = at > 0 && std::isspace(static_cast<unsigned char>(tag[at - 1]));
        std::size_t after = at + name.size();
        while (after < tag.size() && std::isspace(static_cast<unsigned char>(tag[after]))) ++after;
        if (startsWord && after < tag.size() && tag[after] == '=') {
            ++after;
            while (after < tag.size() && std::isspace(static_cast<unsigned char>(tag[after])))
                ++after;
            if (after >= tag.size() || (tag[after] != '"' && tag[after] != '\''))
                return std::nullopt;
            // The value ends at the same kind of quote that opened it, so the other kind may
            // appear inside.
            char quote = tag[after];
            std::size_t close = tag.find(quote, after + 1);
            if (close == std::string::npos) return std::nullopt;
            return tag.substr(after + 1, close - after - 1);
        }
        at = after;
    }
    return std::nullopt;
}

// A length in pixels; relative units (%, em) have no size of their own.
std::optional<float> Length(const std::string& value) {
    std::string trimmed = value;
    while (!trimmed.empty() && std::isspace(static_cast<unsigned char>(trimmed.back())))
        trimmed.pop_back();
    std::size_t start = 0;
    while (start < trimmed.size() && std::isspace(static_cast<unsigned char>(trimmed[start])))
        ++start;
    float number = 0;
    auto [end, error] =
        engine::ReadNumber(trimmed.data() + start, trimmed.data() + trimmed.size(), number);
    if (error != std::errc() || number <= 0) return std::nullopt;
    // Whatever follows the number must match a unit exactly; "100%" leaves "%" and falls through
    // to nullopt.
    std::string unit(end, static_cast<const char*>(trimmed.data() + trimmed.size()));
    // 96 dots per inch, as the rasteriser uses.
    if (unit.empty() || unit == "px") return number;
    // Absolute units go through inches: 12pt is 12 * 96 / 72 = 16 pixels, and 2.54cm is 96.
    if (unit == "pt") return number * 96.f / 72.f;
    if (unit == "pc") return number * 16.f;
    if (unit == "in") return number * 96.f;
    if (unit == "cm") return number * 96.f / 2.54f;
    if (unit == "mm") return number * 96.f / 25.4f;
    return std::nullopt;
}

// Reads "0,0,200 100" as 200 by 100; the origin must be there but is dropped. Both sides come back
// above zero, so the caller may divide by either.
std::optional<glm::vec2> ViewBoxSize(const std::string& value) {
    std::string spaced = value;
    for (char& c : spaced)
        if (c == ',') c = ' ';
    std::istringstream in(spaced);
    float x = 0, y = 0, w = 0, h = 0;
    if (!(in >> x >> y >> w >> h) || w <= 0 || h <= 0) return std::nullopt;
    return glm::vec2(w, h);
}

}  // namespace

void LoadSpriteSizes(const std::filesystem::path& spriteDir) {
    std::error_code error;
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(spriteDir, error))
        if (entry.is_regular_file() && entry.path().extension() == ".svg")
            files.push_back(entry.path());
    if (error) {
        Debug::LogWarning("Sprite folder cannot be read: " + spriteDir.string());
        return;
    }
    for (const auto& file : files) {
        // A file that can't be opened yields empty text, so no root tag is found and it ends in
        // the warning below.
        std::ifstream in(file, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        auto tag = RootSvgTag(text.str());
        std::optional<glm::vec2> size;
        if (tag) {
            auto width = Attribute(*tag, "width"), height = Attribute(*tag, "height");
            // Plain values with flags: GCC's optimiser misreads optionals here.
            float w = 0, h = 0;
            bool hasW = false, hasH = false;
            if (width)
                if (auto length = Length(*width)) w = *length, hasW = true;
            if (height)
                if (auto length = Length(*height)) h = *length, hasH = true;
            std::optional<glm::vec2> box;
            if (auto viewBox = Attribute(*tag, "viewBox")) box = ViewBoxSize(*viewBox);
            // Absolute width and height together win over the viewBox. With only width="50" and a
            // viewBox of 200 by 100, the height becomes 50 * 100 / 200 = 25.
            if (hasW && hasH)
                size = glm::vec2(w, h);
            else if (box && hasW)  // one side given: keep the box's aspect
                size = glm::vec2(w, w * box->y / box->x);
            else if (box && hasH)
                size = glm::vec2(h * box->x / box->y, h);
            else
                size = box;
        }
        if (!size) {
            Debug::LogWarning("Sprite has no readable size: " + file.string());
            continue;
        }
        SpriteRegistry::Instance().Register(file.stem().string(), *size);
    }
}

}  // namespace engine
