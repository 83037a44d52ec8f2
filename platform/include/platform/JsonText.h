#pragma once
#include <cstddef>
#include <filesystem>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

namespace platform {

// Deeper than any file of ours needs (content nests seven levels), shallow
// enough that no walk over the result runs out of stack.
inline constexpr int kMaxJsonDepth = 64;

// Why a text is not JSON we can use; the message never quotes the text,
// which may hold a secret.
class JsonTextError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Parses the text; a syntax error, a number beyond the range of a double or
// nesting deeper than kMaxJsonDepth throws JsonTextError, and nothing else
// of the parser's escapes.
nlohmann::json ParseJsonText(const std::string& text);

// The whole file as text; a folder or an unreadable file throws
// std::runtime_error with the reason ("is a folder", "cannot be read").
std::string ReadTextFile(const std::filesystem::path& file);

}  // namespace platform
