#pragma once
#include <unordered_map>
#include <vector>

namespace engine {
class World;
}

namespace engine::detail {

// By world; a world's list is empty once its objects are gone (they leave
// it in OnDisable), so a world made later at the same address starts empty.
template <class T>
std::unordered_map<const World*, std::vector<T*>>& Lists() {
    static std::unordered_map<const World*, std::vector<T*>> lists;
    return lists;
}

}  // namespace engine::detail
