#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

enum class Key : std::uint8_t {
    None,
    A,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    Alpha0,
    Alpha1,
    Alpha2,
    Alpha3,
    Alpha4,
    Alpha5,
    Alpha6,
    Alpha7,
    Alpha8,
    Alpha9,
    Space,
    Return,
    Escape,
    Backspace,
    Tab,
    Left,
    Right,
    Up,
    Down,
    Count
};

// Parses "C", "a", "Space", "Escape", "3"; Key::None when unknown.
Key KeyFromName(std::string_view name);

// Input of the current frame. Key presses and taps queued between frames
// become visible at the start of the next frame and last for that frame.
class Input {
public:
    static bool GetKeyDown(Key key);
    static bool anyKeyDown();
    // Taps of this frame in screen pixels (origin bottom left).
    static const std::vector<glm::vec2>& taps();
};

}  // namespace engine
