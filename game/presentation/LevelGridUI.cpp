#include "presentation/LevelGridUI.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "engine/Time.h"

namespace Talgrove {

engine::Text* LevelGridUI::TextMesh() const { return GetComponentInChildren<engine::Text>(true); }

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
    if (auto* canvas = GetComponentInParent<engine::Canvas>()) scale = canvas->rootCanvas()->scaleFactor();
    glm::vec2 size = connector->sizeDelta();
    connector->setSizeDelta({size.x, glm::distance(from, target) / scale});
    // Up axis along the direction, forward axis unchanged.
    glm::vec2 direction = target - glm::vec2(connector->position());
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
        if (auto* fill = fillConnectionImage.get()) fill->setFillAmount(std::clamp(t, 0.f, 1.f));
        co_await engine::NextFrame{};
    }
}

void LevelGridUI::HideTextMesh() {
    if (auto* text = TextMesh()) text->gameObject().SetActive(false);
}

void LevelGridUI::SetPosition(const glm::vec3& position) { transform().setLocalPosition(position); }

void LevelGridUI::Pump() {
    if (auto* clips = GetComponent<engine::Animation>()) clips->Play(kPumpClip);
}

void LevelGridUI::ChangeLevelSprite(const std::string& sprite) {
    if (auto* image = levelImage.get()) image->sprite = sprite;
}

void LevelGridUI::Update() {
    // The pump shows as a brief swell of the node while its clip plays.
    auto* clips = GetComponent<engine::Animation>();
    float swell = 1;
    if (clips && clips->isPlaying() && clips->currentClip()->name == kPumpClip)
        swell = 1 + 0.25f * std::sin(clips->normalizedTime() * 3.14159265f);
    if (transform().localScale().x != swell) transform().setLocalScale({swell, swell, 1});
}

}  // namespace Talgrove
