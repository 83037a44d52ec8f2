#pragma once
#include <functional>

#include "engine/UI.h"
#include "engine/World.h"

namespace Talgrove {

// Marks a button a tutorial step can highlight. While the step runs the
// point's object gets a drawing layer of its own, sorted above the dimmer.
// The runtime's overriding canvas also takes taps by its own order, so the
// layer is the input receiver as well.
class TutorialPoint : public engine::Behaviour {
public:
    // Designer data: the order of the added layer; above the dimmer's canvas.
    int sortingOrder = 2;
    // The button to highlight, wired by the builder: the tutorial asks for it every frame.
    engine::Ref<engine::Button> button;
    // The step's arrow and caption, built on the button and shown while the
    // step waits for its tap.
    engine::Ref<engine::GameObject> hint;
    engine::Ref<engine::RectTransform> arrow;

    void Init();
    engine::RectTransform* GetButtonTransform() const;
    engine::Button* GetButton() const { return button.get(); }
    // The action runs after the button's own click behaviour.
    void SetTutorial(std::function<void()> action);
    // Drops the action and the added layer.
    void UnsetTutorial();

    bool IsLifted() const { return _canvas && !_canvas->destroyPending(); }

private:
    void Clicked();

    engine::Ref<engine::Canvas> _canvas;
    std::function<void()> _action;
    // The click list cannot drop one listener, so one forwarder stays on it.
    bool _forwarderAdded = false;
};

}  // namespace Talgrove
