#include "presentation/TutorialPoint.h"

namespace Talgrove {

void TutorialPoint::Init() {
    if (IsLifted()) return;
    auto& canvas = gameObject().AddComponent<engine::Canvas>();
    canvas.overrideSorting = true;
    canvas.sortingOrder = sortingOrder;
    _canvas = &canvas;
}

engine::Button* TutorialPoint::GetButton() const {
    return GetComponentInChildren<engine::Button>(true);
}

engine::RectTransform* TutorialPoint::GetButtonTransform() const {
    auto* button = GetButton();
    return button ? dynamic_cast<engine::RectTransform*>(&button->transform()) : nullptr;
}

void TutorialPoint::SetTutorial(std::function<void()> action) {
    _action = std::move(action);
    if (_forwarderAdded) return;
    auto* button = GetButton();
    if (!button) return;
    engine::Ref<TutorialPoint> self(this);
    button->onClick.AddListener([self] {
        if (self) self->Clicked();
    });
    _forwarderAdded = true;
}

void TutorialPoint::UnsetTutorial() {
    _action = nullptr;
    if (_canvas) world().Destroy(*_canvas);
    _canvas.reset();
}

void TutorialPoint::Clicked() {
    // Taken out first: the action may set the next step on this same point.
    auto action = std::move(_action);
    _action = nullptr;
    if (action) action();
}

}  // namespace Talgrove
