#pragma once
#include <glm/glm.hpp>

namespace Talgrove {

// Something with a place on the battlefield.
class IUnit {
public:
    virtual ~IUnit() = default;
    virtual glm::vec3 GetPosition() const = 0;
};

}  // namespace Talgrove
