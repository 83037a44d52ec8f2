/*
 * Holds per-object settings that combine with those of groups above into a ui::GroupState.
 */
#pragma once
#include "engine/GameObject.h"

namespace engine {

class CanvasGroup : public Component {
public:
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;
};

}  // namespace engine
