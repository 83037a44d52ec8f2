#pragma once
#include <array>
#include <string>

#include "engine/Animation.h"
#include "engine/Animator.h"
#include "engine/UI.h"
#include "engine/World.h"

namespace Talgrove {

// One level node of the map: its picture, its number and the connector bar
// towards the next node.
class LevelGridUI : public engine::Behaviour {
public:
    static constexpr const char* kPumpClip = "LevelGridPump";

    engine::Ref<engine::RectTransform> connectImage;
    engine::Ref<engine::Image> fillConnectionImage;
    engine::Ref<engine::Image> levelImage;
    // The boss badge, and the row of stars with its lit ones.
    engine::Ref<engine::GameObject> bossMark;
    engine::Ref<engine::GameObject> starsRow;
    std::array<engine::Ref<engine::GameObject>, 3> stars;

    // The number text becomes count + 1.
    void SetupGrid(int count);
    // Stretches and turns the connector towards `to`.
    void Connect(const LevelGridUI& to);
    void FillInstantly();
    // Fills the connector over one second of game time.
    engine::Routine Fill();
    void HideTextMesh();
    void SetPosition(const glm::vec3& position);
    void Pump();
    void ChangeLevelSprite(const std::string& sprite);
    void MarkBoss();
    // A won level's stars, 1 to 3; 0 shows none.
    void ShowStars(int count);

    engine::Text* TextMesh() const;

protected:
    void Awake() override;

private:
    // The swell that shows the pump, while its clip plays; the node does
    // nothing per frame otherwise.
    engine::Routine Swell();

    engine::Ref<engine::Animation> _clips;
    engine::Coroutine _swelling;
};

}  // namespace Talgrove
