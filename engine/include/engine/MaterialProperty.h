#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

// The name of a material property, interned: a renderer keeps the small id
// beside each value, and code that writes a property every frame keeps the
// MaterialProperty instead of looking its name up each time.
class MaterialProperty {
public:
    MaterialProperty(std::string_view name);  // NOLINT: names convert on purpose
    MaterialProperty(const char* name) : MaterialProperty(std::string_view(name)) {}
    MaterialProperty(const std::string& name) : MaterialProperty(std::string_view(name)) {}
    std::uint32_t id() const { return id_; }
    const std::string& name() const;
    bool operator==(const MaterialProperty&) const = default;

private:
    std::uint32_t id_;
};

}  // namespace engine
