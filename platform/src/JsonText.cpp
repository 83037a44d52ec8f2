#include "platform/JsonText.h"

#include <fstream>
#include <iterator>
#include <system_error>

namespace platform {

namespace {

// Line and column of a byte offset.
std::string Position(const std::string& text, std::size_t byte) {
    std::size_t line = 1, column = 1;
    for (std::size_t i = 0; i + 1 < byte && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

struct TooDeep {};

}  // namespace

nlohmann::json ParseJsonText(const std::string& text) {
    try {
        // The parser keeps its own stack; the depth check stops it before a
        // walk over the result would need one as deep.
        return nlohmann::json::parse(text,
                                     [](int depth, nlohmann::json::parse_event_t, nlohmann::json&) {
                                         if (depth > kMaxJsonDepth) throw TooDeep{};
                                         return true;
                                     });
    } catch (const TooDeep&) {
        throw JsonTextError("nested deeper than " + std::to_string(kMaxJsonDepth) + " levels");
    } catch (const nlohmann::json::parse_error& error) {
        throw JsonTextError("not valid JSON (" + Position(text, error.byte) + ")");
    } catch (const nlohmann::json::exception&) {
        // A number beyond the range of a double (1e400) is refused after the syntax.
        throw JsonTextError("not valid JSON (a number out of range)");
    }
}

std::string ReadTextFile(const std::filesystem::path& file) {
    std::error_code error;
    if (std::filesystem::is_directory(file, error))
        throw std::runtime_error("is a folder, not a file");
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error("cannot be read");
    std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) throw std::runtime_error("cannot be read");
    return text;
}

}  // namespace platform
