#pragma once
#include <functional>
#include <optional>
#include <string>

namespace platform {

// Looks up an environment variable; injectable so tests need not touch the
// process environment. An unset variable reads as nullopt.
using Environment = std::function<std::optional<std::string>(const std::string& name)>;

// Reads the real process environment.
Environment ProcessEnvironment();

}  // namespace platform
