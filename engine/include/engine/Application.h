#pragma once
#include <string>

#include <glm/glm.hpp>

namespace engine {

struct ScreenRect {
    float x = 0, y = 0, width = 0, height = 0;
};

struct ApplicationState {
    std::string version = "0.1.0";
    int targetFrameRate = -1;
    int sleepTimeout = -2;  // system setting
    int screenWidth = 1080;
    int screenHeight = 1920;
    ScreenRect safeArea{0, 0, 1080, 1920};
    bool quitRequested = false;
    bool focused = true;  // the window (the app) has the player's attention
    bool lostFocusThisFrame = false;
};

// The application and its screen, as the game sees them.
class Application {
public:
    static const std::string& version();
    static int targetFrameRate();
    static void setTargetFrameRate(int framesPerSecond);
    static void Quit();
    // Focus changes arrive as input: World::QueueFocus, seen the next frame.
    static bool isFocused();
    static bool lostFocusThisFrame();
};

class Screen {
public:
    static constexpr int NeverSleep = -1;
    static constexpr int SystemSetting = -2;
    static int width();
    static int height();
    static ScreenRect safeArea();
    static int sleepTimeout();
    static void setSleepTimeout(int timeout);
};

}  // namespace engine
