/*
 * Draws one map node and the connector bar towards the next. Connect takes both nodes' positions,
 * so they must be placed before it is called. Pump starts the clip and a Swell coroutine that
 * scales the node until the clip ends, with _swelling as the handle that keeps it to one at a
 * time.
 */
#include "game/presentation/LevelGridUI.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "engine/Time.h"

namespace Talgrove {

engine::Text* LevelGridUI::TextMesh() const {
    return GetComponentInChildren<engine::Text>(true);
}

void LevelGridUI::SetupGrid(int count) {
    if (auto* text = TextMesh()) text->text = std::to_string(count + 1);
}

void LevelGridUI::Connect(const LevelGridUI& to) {
    auto* connector = connectImage.get();
    if (!connector) return;
    // UI world space is screen pixels; the canvas scale turns them into canvas units.
    glm::vec2 from(transform().position());
    glm::vec2 target(to.transform().position());
    float scale = 1;
    if (auto* canvas = GetComponentInParent<engine::Canvas>())
        scale = canvas->rootCanvas()->scaleFactor();
    // The width stays and only the length changes: nodes 300 pixels apart at a canvas scale of 2
    // give a length of 150.
    glm::vec2 size = connector->sizeDelta();
    connector->setSizeDelta({size.x, glm::distance(from, target) / scale});
    // Up axis along the direction, forward axis unchanged.
    glm::vec2 direction = target - glm::vec2(connector->position());
    // The angle is measured from straight up: direction (0, 1) gives 0, and (1, 0) gives -90
    // degrees, a clockwise quarter turn.
    float angle = std::atan2(-direction.x, direction.y);
    connector->setRotation(glm::angleAxis(angle, glm::vec3(0, 0, 1)));
}

void LevelGridUI::FillInstantly() {
    if (auto* fill = fillConnectionImage.get()) fill->setFillAmount(1);
}

engine::Routine LevelGridUI::Fill() {
    float t = 0;
    while (t < 1) {
        t += engine::Time::deltaTime();
        // The last step usually overshoots, say from 0.99 to 1.006, so the amount is clamped to
        // end at exactly 1.
        if (auto* fill = fillConnectionImage.get()) fill->setFillAmount(std::clamp(t, 0.f, 1.f));
        co_await engine::NextFrame{};
    }
}

void LevelGridUI::HideTextMesh() {
    if (auto* text = TextMesh()) text->gameObject().SetActive(false);
}

void LevelGridUI::SetPosition(const glm::vec3& position) {
    transform().setLocalPosition(position);
}

void LevelGridUI::Awake() {
    _clips = GetComponent<engine::Animation>();
}

void LevelGridUI::Pump() {
    if (!_clips) return;
    _clips->Play(kPumpClip);
    if (!_swelling) _swelling = StartCoroutine(Swell());
}

void LevelGridUI::ChangeLevelSprite(const std::string& sprite) {
    if (auto* image = levelImage.get()) image->sprite = sprite;
}

engine::Routine LevelGridUI::Swell() {
    for (;;) {
        // Read where an Update would: before this frame's clips advance.
        auto* clips = _clips.get();
        bool pumping = clips && clips->isPlaying() && clips->currentClip()->name == kPumpClip;
        // Half a sine wave: scale 1 at the clip's start, 1.25 halfway, 1 again at its end.
        float swell = pumping ? 1 + 0.25f * std::sin(clips->normalizedTime() * 3.14159265f) : 1;
        // Written before the break below, so the final pass puts the scale back to 1.
        if (transform().localScale().x != swell) transform().setLocalScale({swell, swell, 1});
        if (!pumping) break;
        co_await engine::NextFrame{};
    }
    // An empty handle lets the next Pump start a new swell.
    _swelling = {};
}

void LevelGridUI::MarkBoss() {
    if (bossMark) bossMark->SetActive(true);
}

void LevelGridUI::ShowStars(int count) {
    if (starsRow) starsRow->SetActive(count > 0);
    for (int i = 0; i < 3; ++i)
        if (stars[i]) stars[i]->SetActive(i < count);
}

}  // namespace Talgrove
