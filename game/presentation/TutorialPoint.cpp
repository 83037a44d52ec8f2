/*
 * Lifts a tutorial target above the dimmer with a canvas of its own and passes its button's click
 * to the current action, until UnsetTutorial removes both.
 */
#include "game/presentation/TutorialPoint.h"

namespace Talgrove {

void TutorialPoint::Init() {
    if (IsLifted()) return;
    auto& canvas = gameObject().AddComponent<engine::Canvas>();
    canvas.overrideSorting = true;
    canvas.sortingOrder = sortingOrder;
    _canvas = &canvas;
}

engine::RectTransform* TutorialPoint::GetButtonTransform() const {
    auto* target = GetButton();
    return target ? dynamic_cast<engine::RectTransform*>(&target->transform()) : nullptr;
}

void TutorialPoint::SetTutorial(std::function<void()> action) {
    _action = std::move(action);
    // The button gets one listener for good; later calls only swap _action, so a click never fires
    // twice.
    if (_forwarderAdded) return;
    auto* target = GetButton();
    if (!target) return;
    engine::Ref<TutorialPoint> self(this);
    target->onClick.AddListener([self] {
        if (self) self->Clicked();
    });
    _forwarderAdded = true;
}

void TutorialPoint::UnsetTutorial() {
    // The listener stays on the button, but without an action its clicks do nothing.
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
