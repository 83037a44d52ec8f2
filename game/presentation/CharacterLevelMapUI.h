#pragma once
#include "engine/World.h"

namespace Talgrove {

class LevelGridUI;

// The character standing on the current level of the map; walks between
// nodes. Its object carries an animator with the bool "isMoving".
class CharacterLevelMapUI : public engine::Behaviour {
public:
    void SetToGrid(const LevelGridUI& gridUI);
    // Starts MoveToLevelGrid on the character.
    void Move(engine::Ref<LevelGridUI> from, engine::Ref<LevelGridUI> to);
    // Walks from one node to the other over one second of game time.
    engine::Routine MoveToLevelGrid(engine::Ref<LevelGridUI> from, engine::Ref<LevelGridUI> to);
};

}  // namespace Talgrove
