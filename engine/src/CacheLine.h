#pragma once
#include <cstddef>

namespace engine::detail {

// The unit of the engine's look-ahead and of its storage's alignment; the
// layouts that rely on it are checked where they are fetched.
inline constexpr std::size_t kCacheLine = 64;

}  // namespace engine::detail

// The layout checks measure members of classes with virtual functions, whose
// offsets the compilers we build with give exactly but the standard leaves
// to them.
#define TALGROVE_LAYOUT_CHECKS_BEGIN \
    _Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Winvalid-offsetof\"")
#define TALGROVE_LAYOUT_CHECKS_END _Pragma("GCC diagnostic pop")
