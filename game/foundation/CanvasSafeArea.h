#pragma once
#include <glm/glm.hpp>

#include "engine/Coroutine.h"
#include "engine/GameObject.h"
#include "engine/Ref.h"
#include "engine/UI.h"

namespace Talgrove::HCTalgroveCore {

// Fits its rectangle to the device's safe area inside the parent, and refits
// one frame after the parent's pixel size changes.
class CanvasSafeArea : public engine::Behaviour {
protected:
    void Awake() override;
    void Start() override;
    void Update() override;

private:
    void UpdateTransform();
    engine::Routine UpdateTransformNextFrame();

    engine::Ref<engine::RectTransform> m_RectTransform;
    engine::Ref<engine::RectTransform> m_ParentRectTransform;
    engine::Ref<engine::Canvas> m_Canvas;
    glm::ivec2 m_PreviousParentSize{0, 0};
};

}  // namespace Talgrove::HCTalgroveCore
