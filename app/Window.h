#pragma once
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include <glm/glm.hpp>

#include "engine/Input.h"
#include "engine/World.h"

namespace talgrove_app {

struct WindowOptions {
    std::string title = "Talgrove";
    int width = 540, height = 960;  // portrait; the logical screen is letterboxed into it
    bool resizable = true;
    bool vsync = true;
    int maxFps = 60;                  // also capped by the world's targetFrameRate when lower
    float maxFrameTime = 0.1f;        // a long stall is not simulated as one huge step
    long maxFrames = 0;               // 0: until closed
    std::filesystem::path spriteDir;  // empty: found next to the binary or in the source tree
    bool showFps = false;             // frame rate and times in the top left corner
    std::filesystem::path frameLog;   // empty: none; else one CSV line of times per frame
    // Called after each frame was ticked and presented.
    std::function<void(engine::World&)> onFrame;
};

// Opens the window and runs the world until the window closes or the game
// asks to quit; returns 0 then, 1 when no window could be opened. Left
// clicks become taps, key presses key-downs. The caller shuts the world and
// the preference store down.
int RunWindowed(engine::World& world, const WindowOptions& options);

// Tells the player in a dialog why the game could not start (a data folder in
// use, a damaged store); where no dialog can be shown, nothing happens.
void ShowStartupFailure(const std::string& message);

// Draws the current frame offscreen (no window or display) into a PNG.
bool SaveScreenshot(const engine::World& world, const std::string& path, std::string* error);

// Window pixel (origin top left) to logical screen point (origin bottom
// left); none inside the letterbox bars.
std::optional<glm::vec2> WindowToLogical(glm::vec2 windowPixel, int windowWidth, int windowHeight,
                                         int logicalWidth, int logicalHeight);
// SDL key code to engine key; Key::None for keys the game does not know.
engine::Key KeyFromSdl(int sdlKeycode);
// The sprite folder used when options name none.
std::filesystem::path FindSpriteDir();

}  // namespace talgrove_app
