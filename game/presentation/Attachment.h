#pragma once
#include <vector>

#include "engine/SpriteRenderer.h"

namespace Talgrove {

// Extra pieces of a character drawn at an offset from its body.
struct Attachment {
    std::vector<engine::Ref<engine::SpriteRenderer>> Renderer;
    int SortingOrderChange = 0;
};

}  // namespace Talgrove
