// The web front end: the game in the page's canvas, one frame per browser
// animation frame, the same GameApp and renderer as the desktop window.
//
// The data folder (/data) lives in the browser's IndexedDB: it is read in
// before the game starts, and written back after each committed store write,
// every few seconds (the services' JSON lines) and when the page is hidden.
#include <SDL.h>
#include <emscripten.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "GameApp.h"
#include "Window.h"
#include "engine/Debug.h"
#include "game/flow/GameManager.h"
#include "game/flow/PauseMenu.h"
#include "game/services/SoundManager.h"
#include "render/Renderer.h"

namespace {

constexpr const char* kDataDir = "/data";
constexpr const char* kContentDir = "/content";
constexpr float kMaxFrameTime = 0.1f;  // a stall is not simulated as one huge step
constexpr double kFlushSeconds = 5;    // the services' files reach IndexedDB this often

// The data folder from IndexedDB; starts the game once it is read (or could
// not be: then the game starts on what the folder holds, an empty store).
EM_JS(void, MountSaves, (const char* dir), {
    var path = UTF8ToString(dir);
    FS.mkdir(path);
    FS.mount(IDBFS, {}, path);
    FS.syncfs(
        true, function(err) {
            if (err) console.error('talgrove: saved data could not be read: ' + err);
            Module._talgrove_web_start();
        });
});

// Writes the data folder back to IndexedDB. One write at a time; changes made
// while one runs go with the next. Module.talgroveSaves counts the finished
// ones and Module.talgroveSaving tells whether one is under way (the page's
// test waits on them before it reloads).
EM_JS(void, FlushSaves, (), {
    if (Module.talgroveSaving) {
        Module.talgroveSaveAgain = true;
        return;
    }
    Module.talgroveSaving = true;
    var done = function(err) {
        if (err) console.error('talgrove: saved data could not be written: ' + err);
        if (Module.talgroveSaveAgain) {
            Module.talgroveSaveAgain = false;
            FS.syncfs(false, done);
            return;
        }
        Module.talgroveSaving = false;
        Module.talgroveSaves = (Module.talgroveSaves || 0) + 1;
    };
    FS.syncfs(false, done);
});

// The game stopped (its store could not be written): the player is told why.
EM_JS(void, ShowStopped, (const char* message), {
    var text = UTF8ToString(message);
    if (Module.talgroveStopped)
        Module.talgroveStopped(text);
    else
        alert('Talgrove stopped: ' + text);
});

struct WebGame {
    std::unique_ptr<talgrove_app::GameApp> app;
    SDL_Window* window = nullptr;
    SDL_Renderer* target = nullptr;
    std::unique_ptr<render::Renderer> renderer;
    double last = 0;       // ms, of the previous frame
    double lastFlush = 0;  // ms
    bool focused = true;
};

WebGame* game = nullptr;

void Stop(const std::string& why) {
    emscripten_cancel_main_loop();
    FlushSaves();
    ShowStopped(why.c_str());
}

void Focus(bool now) {
    if (now == game->focused) return;
    game->focused = now;
    game->app->world().QueueFocus(now);
}

void HandleEvent(const SDL_Event& event) {
    engine::World& world = game->app->world();
    switch (event.type) {
        case SDL_WINDOWEVENT:
            // Hidden (another tab, the phone's home screen) is in the
            // background, as a minimised window: the battle pauses.
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST ||
                event.window.event == SDL_WINDOWEVENT_HIDDEN) {
                Focus(false);
                FlushSaves();
            }
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) Focus(true);
            game->renderer->Invalidate();
            break;
        case SDL_RENDER_TARGETS_RESET:
        case SDL_RENDER_DEVICE_RESET:
            game->renderer->Invalidate();
            break;
        case SDL_MOUSEBUTTONDOWN: {
            // A touch arrives here too: SDL makes a left click of it.
            if (event.button.button != SDL_BUTTON_LEFT) break;
            int width = 0, height = 0;
            SDL_GetWindowSize(game->window, &width, &height);
            const auto& application = world.application();
            if (auto point = talgrove_app::WindowToLogical(
                    {event.button.x + 0.5f, event.button.y + 0.5f}, width, height,
                    application.screenWidth, application.screenHeight))
                world.QueueTap(*point);
            break;
        }
        case SDL_KEYDOWN:
            if (event.key.repeat) break;
            if (auto key = talgrove_app::KeyFromSdl(event.key.keysym.sym); key != engine::Key::None)
                world.QueueKeyDown(key);
            break;
        default:
            break;
    }
}

void Frame() {
    const double now = emscripten_get_now();
    SDL_Event event;
    while (SDL_PollEvent(&event)) HandleEvent(event);

    engine::World& world = game->app->world();
    float dt = static_cast<float>((now - game->last) / 1000.0);
    game->last = now;
    world.Tick(std::clamp(dt, 0.f, kMaxFrameTime));
    if (!world.storeFailure().empty()) return Stop(world.storeFailure());
    if (game->renderer->DrawIfChanged(world)) SDL_RenderPresent(game->target);
    if (now - game->lastFlush > kFlushSeconds * 1000) {
        game->lastFlush = now;
        FlushSaves();
    }
    // A page has nowhere to quit to: the game stays on its last frame.
    if (world.application().quitRequested) emscripten_cancel_main_loop();
}

bool OpenWindow(WebGame& web) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    // The page sizes the canvas (the whole screen); SDL follows its size.
    web.window = SDL_CreateWindow("Talgrove", 0, 0, 540, 960,
                                  SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!web.window) return false;
    web.target = SDL_CreateRenderer(web.window, -1, SDL_RENDERER_ACCELERATED);
    if (!web.target) web.target = SDL_CreateRenderer(web.window, -1, SDL_RENDERER_SOFTWARE);
    return web.target != nullptr;
}

}  // namespace

extern "C" {

// Called once the data folder is read in.
EMSCRIPTEN_KEEPALIVE void talgrove_web_start() {
    using namespace talgrove_app;
    auto web = std::make_unique<WebGame>();
    AppOptions options;
    options.dataDir = kDataDir;
    options.contentDir = kContentDir;
    options.executableDir = "/";
    options.prefsStore.journalMode = "DELETE";
    options.prefsStore.afterCommit = [] { FlushSaves(); };
    try {
        web->app = std::make_unique<GameApp>(options);
    } catch (const StartupError& error) {
        ShowStopped(error.what());
        return;
    }
    const auto spriteDir = web->app->contentDir() / "sprites";
    render::SetDefaultSpriteDir(spriteDir);
    if (!OpenWindow(*web)) {
        ShowStopped((std::string("no canvas to draw on: ") + SDL_GetError()).c_str());
        return;
    }
    render::RendererOptions renderOptions;
    renderOptions.spriteDir = spriteDir;
    web->renderer = std::make_unique<render::Renderer>(web->target, renderOptions);
    web->last = web->lastFlush = emscripten_get_now();
    game = web.release();
    // 0: at the browser's animation frames.
    emscripten_set_main_loop(Frame, 0, 0);
}

// The game state's name ("GameField", "Game", "Victory", ...), with
// " paused" while the pause panel holds a battle; empty before the game
// runs. For the page's test and a developer's console.
EMSCRIPTEN_KEEPALIVE const char* talgrove_web_state() {
    static std::string name;
    name.clear();
    if (!game) return name.c_str();
    engine::World& world = game->app->world();
    if (auto* manager = Talgrove::Managers::GameManager::Instance(world))
        name = std::string(Talgrove::ToString(manager->State()));
    if (!name.empty() && Talgrove::UI::PauseMenu::GamePaused(world)) name += " paused";
    return name.c_str();
}

// What the game keeps, as one JSON object for the page's export link: every
// store entry ("prefs") and the services' text files under the data folder
// ("files", by path: analytics JSON lines, notifications, pending purchases).
EMSCRIPTEN_KEEPALIVE const char* talgrove_web_export() {
    static std::string text;
    nlohmann::ordered_json out = {{"prefs", nlohmann::ordered_json::object()},
                                  {"files", nlohmann::ordered_json::object()}};
    if (game) {
        auto& prefs = game->app->prefs();
        for (const std::string& key : prefs.Keys())
            if (auto entry = prefs.Get(key))
                out["prefs"][key] = entry->kind == engine::PrefKind::Int
                                        ? nlohmann::ordered_json(entry->value)
                                        : nlohmann::ordered_json(entry->text);
    }
    std::error_code error;
    for (auto it = std::filesystem::recursive_directory_iterator(kDataDir, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
        const auto& path = it->path();
        if (!it->is_regular_file(error) || path.filename().string().rfind("prefs.sqlite", 0) == 0)
            continue;
        std::ifstream in(path, std::ios::binary);
        out["files"][path.string()] = std::string(std::istreambuf_iterator<char>(in), {});
    }
    text = out.dump(1);
    return text.c_str();
}

// The clips sounding now, one a line: "music NAME VOLUME" or "effect NAME
// VOLUME" (the volume the source plays at, switches and fades applied). For
// the page's test, which listens for the sound after the first touch.
EMSCRIPTEN_KEEPALIVE const char* talgrove_web_sounds() {
    static std::string text;
    text.clear();
    if (!game) return text.c_str();
    auto* manager = Talgrove::Managers::SoundManager::Instance(game->app->world());
    if (!manager) return text.c_str();
    for (const auto& [code, data] : manager->SourceMedia()) {
        if (!manager->IsClipPlaying(code) || !data.Source) continue;
        const platform::AudioSource* source = data.Source->source();
        if (!source || !source->Clip()) continue;
        text += (data.IsMusic ? "music " : "effect ") + source->Clip()->name() + ' ' +
                std::to_string(source->Volume()) + '\n';
    }
    return text.c_str();
}

// Writes the data folder back to IndexedDB now (the page's test, before it reloads).
EMSCRIPTEN_KEEPALIVE void talgrove_web_flush() {
    FlushSaves();
}

// The browser's back gesture: the phone's back key, which the game reads as Escape.
EMSCRIPTEN_KEEPALIVE void talgrove_web_back() {
    if (game) game->app->world().QueueKeyDown(engine::Key::Escape);
}

}  // extern "C"

int main() {
    MountSaves(kDataDir);
    // The game starts when the saved data is in; the page stays alive.
    return 0;
}
