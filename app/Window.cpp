/*
 * Runs a game world in an SDL window and translates between the two. RunWindowed owns the loop: it
 * drains the SDL events into the world's input queue, ticks the world, draws and presents if the
 * picture changed, then waits to hold the frame rate. The time measured over one frame is the step
 * of the next tick, so the wait counts as game time. Key and coordinate translation, the sprite
 * folder search and the screenshot stand apart from the loop and need no open window.
 */
#include "Window.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <memory>

#include "engine/Debug.h"
#include "render/OffscreenFrame.h"
#include "render/Renderer.h"

namespace talgrove_app {

std::optional<glm::vec2> WindowToLogical(glm::vec2 windowPixel, int windowWidth, int windowHeight,
                                         int logicalWidth, int logicalHeight) {
    return render::Letterbox::Fit(windowWidth, windowHeight, logicalWidth, logicalHeight)
        .ToLogical(windowPixel);
}

engine::Key KeyFromSdl(int code) {
    using engine::Key;
    // SDL's letter codes run in sequence, so the distance from SDLK_a carries over: SDLK_c lies 2
    // further on and gives Key::A + 2. This needs the letters of engine::Key to be in a row too,
    // and the digit ranges below need the same.
    if (code >= SDLK_a && code <= SDLK_z)
        return static_cast<Key>(static_cast<int>(Key::A) + (code - SDLK_a));
    if (code >= SDLK_0 && code <= SDLK_9)
        return static_cast<Key>(static_cast<int>(Key::Alpha0) + (code - SDLK_0));
    if (code >= SDLK_KP_1 && code <= SDLK_KP_9)
        return static_cast<Key>(static_cast<int>(Key::Alpha1) + (code - SDLK_KP_1));
    switch (code) {
        // SDL places keypad 0 after keypad 9, outside the range handled above, so it has its own
        // case.
        case SDLK_KP_0:
            return Key::Alpha0;
        case SDLK_SPACE:
            return Key::Space;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return Key::Return;
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:  // a phone's back key
            return Key::Escape;
        case SDLK_BACKSPACE:
            return Key::Backspace;
        case SDLK_TAB:
            return Key::Tab;
        case SDLK_LEFT:
            return Key::Left;
        case SDLK_RIGHT:
            return Key::Right;
        case SDLK_UP:
            return Key::Up;
        case SDLK_DOWN:
            return Key::Down;
        default:
            return Key::None;
    }
}

// Tries the renderer's default, then content/sprites beside the executable, then the source tree
// when the build names one; the first existing folder wins. If none exists the default is returned
// all the same, so the result may be a path that is not there.
std::filesystem::path FindSpriteDir() {
    std::error_code error;
    std::vector<std::filesystem::path> candidates{render::DefaultSpriteDir()};
    // This link exists on Linux; where it cannot be read, the folder beside the executable is left
    // out of the search.
    auto self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error) candidates.push_back(self.parent_path() / "content" / "sprites");
#ifdef TALGROVE_SOURCE_CONTENT
    candidates.push_back(std::filesystem::path(TALGROVE_SOURCE_CONTENT) / "sprites");
#endif
    for (const auto& dir : candidates)
        if (std::filesystem::is_directory(dir, error)) return dir;
    return candidates.front();
}

bool SaveScreenshot(const engine::World& world, const std::string& path, std::string* error) {
    render::RendererOptions options;
    options.spriteDir = FindSpriteDir();
    return render::SavePng(world, path, error, 0, 0, options);
}

namespace {

// Owns the SDL objects of one run, torn down in reverse.
struct WindowSession {
    SDL_Window* window = nullptr;
    SDL_Renderer* target = nullptr;
    std::unique_ptr<render::Renderer> renderer;
    // Set only after the video part has started, so a failed start does not shut down what was
    // never opened.
    bool videoStarted = false;

    // Each handle is checked because RunWindowed can return after any of its creation steps, with
    // the later handles still null.
    ~WindowSession() {
        renderer.reset();  // its textures belong to the target
        if (target) SDL_DestroyRenderer(target);
        if (window) SDL_DestroyWindow(window);
        if (videoStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
};

// Frame times for the overlay and the log: the tick, the draw (or the look
// that found nothing to draw) and the whole frame with its wait.
class FrameTimes {
public:
    explicit FrameTimes(const std::filesystem::path& logFile) {
        if (logFile.empty()) return;
        log_.open(logFile);
        if (!log_)
            engine::Debug::LogWarning("Frame log: cannot write " + logFile.string());
        else
            log_ << "frame,tick_ms,draw_ms,frame_ms,drawn\n";
    }
    void Add(long frame, double tick, double draw, double whole, bool drawn) {
        // Without a log file the stream was never opened. The first write to it fails and sets its
        // error state, so later frames skip this branch.
        if (log_)
            log_ << frame << ',' << tick * 1e3 << ',' << draw * 1e3 << ',' << whole * 1e3 << ','
                 << drawn << '\n';
        sumTick_ += tick, sumDraw_ += draw, sumWhole_ += whole, ++count_;
        // The sums restart after each report, so the overlay shows recent frames and not the whole
        // run: 30 frames over 0.5 seconds read as 60 fps.
        if (sumWhole_ < 0.5) return;
        // Twice a second: means over the last half second.
        char line[96];
        std::snprintf(line, sizeof line, "%.0f fps  tick %.2f ms  draw %.2f ms", count_ / sumWhole_,
                      1e3 * sumTick_ / count_, 1e3 * sumDraw_ / count_);
        overlay_ = line;
        sumTick_ = sumDraw_ = sumWhole_ = 0, count_ = 0;
    }
    const std::string& overlay() const { return overlay_; }

private:
    std::ofstream log_;
    double sumTick_ = 0, sumDraw_ = 0, sumWhole_ = 0;
    int count_ = 0;
    std::string overlay_ = "...";
};

void HandleEvent(const SDL_Event& event, engine::World& world, SDL_Window* window, bool& running,
                 bool& focused) {
    // A minimised window is in the background like one without focus; each
    // change reaches the game once.
    auto focus = [&](bool now) {
        // Minimising can bring both a minimised and a focus-lost event; the second finds the state
        // already changed and queues nothing.
        if (now == focused) return;
        focused = now;
        world.QueueFocus(now);
    };
    switch (event.type) {
        case SDL_QUIT:
            running = false;
            break;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_CLOSE) running = false;
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST ||
                event.window.event == SDL_WINDOWEVENT_MINIMIZED)
                focus(false);
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) focus(true);
            break;
        case SDL_MOUSEBUTTONDOWN: {
            if (event.button.button != SDL_BUTTON_LEFT) break;
            int width = 0, height = 0;
            // Mouse positions come in the same units as this window size, which on a high-density
            // display can differ from the drawable's pixels.
            SDL_GetWindowSize(window, &width, &height);
            const auto& app = world.application();
            // Half a unit moves the point from the pixel's corner to its centre, so a click at 0
            // counts as 0.5. When the conversion gives no point, no tap is queued.
            if (auto point = WindowToLogical({event.button.x + 0.5f, event.button.y + 0.5f}, width,
                                             height, app.screenWidth, app.screenHeight))
                world.QueueTap(*point);
            break;
        }
        case SDL_KEYDOWN:
            // Holding a key sends repeats; dropping them leaves one key-down for each press.
            if (event.key.repeat) break;
            if (auto key = KeyFromSdl(event.key.keysym.sym); key != engine::Key::None)
                world.QueueKeyDown(key);
            break;
        default:
            break;
    }
}

}  // namespace

// SDL allows this message box before video is started, and the null parent means it needs no
// window, so it works when the start itself failed.
void ShowStartupFailure(const std::string& message) {
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Talgrove cannot start", message.c_str(),
                             nullptr);
}

// Returns 1 when video, the window or both kinds of renderer cannot be had, and 0 once the loop
// has been entered, even when it ends on a store failure. The session cleans up on each of these
// paths.
int RunWindowed(engine::World& world, const WindowOptions& options) {
    WindowSession session;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        engine::Debug::LogError(std::string("No window: ") + SDL_GetError());
        return 1;
    }
    session.videoStarted = true;
    Uint32 flags = SDL_WINDOW_ALLOW_HIGHDPI | (options.resizable ? SDL_WINDOW_RESIZABLE : 0);
    session.window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                      SDL_WINDOWPOS_CENTERED, options.width, options.height, flags);
    if (!session.window) {
        engine::Debug::LogError(std::string("No window: ") + SDL_GetError());
        return 1;
    }
    Uint32 rendererFlags =
        SDL_RENDERER_ACCELERATED | (options.vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
    // Index -1 lets SDL pick the first driver that supports the flags. If there is none, the
    // software renderer is tried without the vsync flag, and the cap at the end of the loop sets
    // the pace.
    session.target = SDL_CreateRenderer(session.window, -1, rendererFlags);
    if (!session.target)
        session.target = SDL_CreateRenderer(session.window, -1, SDL_RENDERER_SOFTWARE);
    if (!session.target) {
        engine::Debug::LogError(std::string("No renderer: ") + SDL_GetError());
        return 1;
    }
    render::RendererOptions renderOptions;
    renderOptions.spriteDir = options.spriteDir.empty() ? FindSpriteDir() : options.spriteDir;
    session.renderer = std::make_unique<render::Renderer>(session.target, renderOptions);

    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    auto seconds = [frequency](Uint64 from, Uint64 to) {
        return static_cast<double>(to - from) / frequency;
    };
    FrameTimes times(options.frameLog);
    // Taken just before the loop, so the first measured frame leaves out the time spent creating
    // the window and renderer.
    Uint64 last = SDL_GetPerformanceCounter();
    float dt = 1.f / 60.f;  // the first frame has nothing to measure
    bool running = true;
    bool focused = true;
    // A maxFrames of 0 or less sets no limit.
    for (long frame = 0; running && (options.maxFrames <= 0 || frame < options.maxFrames);
         ++frame) {
        const Uint64 frameStart = SDL_GetPerformanceCounter();
        SDL_Event event;
        // The event queue is emptied before the tick, so input that arrived during the last wait
        // is handed over ahead of the next step.
        while (SDL_PollEvent(&event)) {
            HandleEvent(event, world, session.window, running, focused);
            // The window's pixels may be gone: the next frame is drawn whole.
            if (event.type == SDL_WINDOWEVENT || event.type == SDL_RENDER_TARGETS_RESET ||
                event.type == SDL_RENDER_DEVICE_RESET)
                session.renderer->Invalidate();
        }
        if (!running) break;

        // After a long stall, such as a dragged window, the step is cut to maxFrameTime, so the
        // game slows down instead of jumping ahead.
        world.Tick(std::min(dt, options.maxFrameTime));
        if (world.application().quitRequested) break;
        const Uint64 ticked = SDL_GetPerformanceCounter();
        if (!world.storeFailure().empty()) {
            // The game stopped (a full disk): the player is told why before the window goes.
            SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Talgrove stopped",
                                     world.storeFailure().c_str(), session.window);
            break;
        }
        // A screen that looks as it did is neither drawn nor presented again.
        bool drawn = session.renderer->DrawIfChanged(
            world, options.showFps ? times.overlay() : std::string());
        if (drawn) SDL_RenderPresent(session.target);
        const Uint64 drew = SDL_GetPerformanceCounter();
        if (options.onFrame) options.onFrame(world);
        // Checked again because the onFrame hook has just had the world and may have asked to
        // quit.
        if (world.application().quitRequested) break;

        // Cap the rate even when vsync runs faster (or is off).
        int fps = options.maxFps;
        // The lower positive limit wins: 60 from the options and 30 from the game give 30. A limit
        // of 0 or less does not count, and with neither set there is no wait.
        if (int target = world.application().targetFrameRate; target > 0)
            fps = fps > 0 ? std::min(fps, target) : target;
        if (fps > 0) {
            double spent =
                static_cast<double>(SDL_GetPerformanceCounter() - frameStart) / frequency;
            double wait = 1.0 / fps - spent;
            // SDL_Delay takes whole milliseconds, so the fraction is cut: at 60 fps with 4.2 ms
            // spent, 12.47 ms remain and 12 are waited. A remainder of 1 ms or less is not waited
            // for.
            if (wait > 0.001) SDL_Delay(static_cast<Uint32>(wait * 1000));
        }
        Uint64 now = SDL_GetPerformanceCounter();
        // Measured from the end of the previous frame to the end of this one. Since last then
        // takes the same reading, no time is lost or counted twice between frames.
        dt = static_cast<float>(static_cast<double>(now - last) / frequency);
        times.Add(frame, seconds(frameStart, ticked), seconds(ticked, drew), seconds(last, now),
                  drawn);
        last = now;
    }
    return 0;
}

}  // namespace talgrove_app
