/*
 * Gives a lookup that reads the process environment at each call and keeps unset apart from empty.
 */
#include "platform/Environment.h"

#include <cstdlib>

namespace platform {

Environment ProcessEnvironment() {
    return [](const std::string& name) -> std::optional<std::string> {
        const char* value = std::getenv(name.c_str());
        if (value == nullptr) return std::nullopt;
        return std::string(value);
    };
}

}  // namespace platform
