/*
 * Scales and shifts a rectangle so that it covers the screen's safe area. Awake looks up the two
 * rectangles, Start makes the first fit, and Update watches the parent's change flag and pixel
 * size, handing a new size to a coroutine that refits a frame later. The fit is computed afresh
 * from the current screen and parent values, so running it twice gives the same result.
 */
#include "game/foundation/CanvasSafeArea.h"

#include "engine/Application.h"

namespace Talgrove::HCTalgroveCore {

void CanvasSafeArea::Awake() {
    m_RectTransform = dynamic_cast<engine::RectTransform*>(&transform());
    m_ParentRectTransform = dynamic_cast<engine::RectTransform*>(transform().parent());
}

void CanvasSafeArea::Start() {
    for (engine::Transform* at = transform().parent(); at; at = at->parent()) {
        if (auto* canvas = at->gameObject().GetComponent<engine::Canvas>()) {
            m_Canvas = canvas;
            break;
        }
    }
    UpdateTransform();
}

void CanvasSafeArea::Update() {
    engine::Transform* parent = transform().parent();
    if (!parent || !parent->hasChanged) return;
    // Cleared before the checks below, so a flagged change is examined once; a parent move that
    // keeps the pixel size ends at the comparison.
    parent->hasChanged = false;
    if (!m_ParentRectTransform) return;
    engine::Rect rect = m_ParentRectTransform->rect();
    glm::vec3 scale = m_ParentRectTransform->lossyScale();
    glm::ivec2 size{static_cast<int>(rect.width * scale.x),
                    static_cast<int>(rect.height * scale.y)};
    if (size == m_PreviousParentSize) return;
    m_PreviousParentSize = size;
    // Wait a step so the parent's layout for the new size has settled.
    StartCoroutine(UpdateTransformNextFrame());
}

engine::Routine CanvasSafeArea::UpdateTransformNextFrame() {
    co_await engine::NextFrame{};
    UpdateTransform();
}

void CanvasSafeArea::UpdateTransform() {
    if (!m_RectTransform) return;
    auto screenW = static_cast<float>(engine::Screen::width());
    auto screenH = static_cast<float>(engine::Screen::height());
    engine::ScreenRect safe = engine::Screen::safeArea();
    float kx = safe.width / screenW;
    float ky = safe.height / screenH;
    // A parent without a rectangle adds no margin.
    engine::Rect parentRect =
        m_ParentRectTransform ? m_ParentRectTransform->rect() : engine::Rect{};
    float k;
    if (screenW < screenH) {
        // Portrait: the uniform scale kx shrinks the height too, so the delta corrects it by ky /
        // kx. A 1000x2000 screen with a 1000x1800 safe area gives kx 1, ky 0.9 and a delta of -0.1
        // parent heights.
        m_RectTransform->setSizeDelta({0.f, (ky / kx - 1.f) * parentRect.height});
        k = kx;
    } else {
        m_RectTransform->setSizeDelta({(kx / ky - 1.f) * parentRect.width, 0.f});
        k = ky;
    }
    m_RectTransform->setLocalScale({k, k, 1.f});
    m_RectTransform->setLocalPosition({safe.x + safe.width / 2.f - screenW / 2.f,
                                       safe.y + safe.height / 2.f - screenH / 2.f, 0.f});
}

}  // namespace Talgrove::HCTalgroveCore
