// The web front end: the game in the page's canvas, one frame per browser
// animation frame, the same GameApp and renderer as the desktop window.
//
// The data folder (/data) lives in the browser's IndexedDB: it is read in
// before the game starts, and written back after each committed store write,
// every few seconds (the services' JSON lines) and when the page is hidden.
// Its file "generation" counts the write-backs: a tab never writes over a
// newer save than the one it read or last wrote (another tab's).
//
// A screen that stays the same is not drawn again; after half a second of
// those the loop runs twice a second only, until something is drawn
// or the page wakes it (a touch, a key, a resize).
#include <SDL.h>
#include <emscripten.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "DataExport.h"
#include "GameApp.h"
#include "Window.h"
#include "engine/Debug.h"
#include "engine/MemoryPreferenceStore.h"
#include "game/flow/GameManager.h"
#include "game/flow/PauseMenu.h"
#include "game/services/SoundManager.h"
#include "render/Renderer.h"

namespace {

constexpr const char* kDataDir = "/data";
constexpr const char* kContentDir = "/content";
constexpr float kMaxFrameTime = 0.1f;  // a stall is not simulated as one huge step
constexpr double kFlushSeconds = 5;    // the services' files reach IndexedDB this often
constexpr int kStillFrames = 30;       // unchanged frames before the loop slows down
constexpr int kStillIntervalMs = 500;  // the slowed loop's interval
constexpr float kStillCatchUp = 0.5f;  // at most this much game time per slowed frame

// The data folder from IndexedDB; starts the game once it is read (or could
// not be: then the game starts on what the folder holds, an empty store).
EM_JS(void, MountSaves, (const char* dir), {
    var path = UTF8ToString(dir);
    FS.mkdir(path);
    FS.mount(IDBFS, {}, path);
    FS.syncfs(
        true, function(err) {
            if (err) console.error('talgrove: saved data could not be read: ' + err);
            var generation = 0;
            try {
                generation =
                    parseInt(FS.readFile(path + '/generation', {encoding : 'utf8'}), 10) || 0;
            } catch (e) {
            }
            Module.talgroveGeneration = generation;
            Module._talgrove_web_start();
        });
});

// Writes the data folder back to IndexedDB. One write at a time; changes made
// while one runs go with the next. Module.talgroveSaves counts the finished
// ones and Module.talgroveSaving tells whether one is under way (the page's
// test waits on them before it reloads). Before each write the stored
// generation is read: a newer one than ours is another tab's save, which
// this tab leaves alone; it stops instead.
EM_JS(void, FlushSaves, (), {
    if (Module.talgroveLeft) return;
    if (Module.talgroveSaving) {
        Module.talgroveSaveAgain = true;
        return;
    }
    Module.talgroveSaving = true;
    var key = '/data/generation';
    var write;
    var done = function(err) {
        if (err) console.error('talgrove: saved data could not be written: ' + err);
        if (Module.talgroveSaveAgain && !Module.talgroveLeft) {
            Module.talgroveSaveAgain = false;
            write();
            return;
        }
        Module.talgroveSaving = false;
        Module.talgroveSaves = (Module.talgroveSaves || 0) + 1;
    };
    write = function() {
        IDBFS.getDB(
            '/data', function(err, db) {
                if (err) return done(err);
                var request;
                try {
                    request =
                        db.transaction(['FILE_DATA'], 'readonly').objectStore('FILE_DATA').get(key);
                } catch (e) {
                    return done(e);
                }
                request.onerror = function() {
                    done(request.error);
                };
                request.onsuccess = function() {
                    var entry = request.result;
                    var stored =
                        entry ? parseInt(new TextDecoder().decode(entry.contents), 10) || 0 : 0;
                    if (stored > Module.talgroveGeneration) {
                        Module.talgroveSaving = false;
                        Module.talgroveSaveAgain = false;
                        Module._talgrove_web_leave();
                        if (Module.talgroveStopped)
                            Module.talgroveStopped(
                                'a newer save was written in another tab. Reload the page to play on with it.');
                        return;
                    }
                    Module.talgroveGeneration = stored + 1;
                    FS.writeFile(key, String(Module.talgroveGeneration));
                    FS.syncfs(false, done);
                };
            });
    };
    write();
});

// The game stopped (its store could not be written): the player is told why.
EM_JS(void, ShowStopped, (const char* message), {
    var text = UTF8ToString(message);
    if (Module.talgroveStopped)
        Module.talgroveStopped(text);
    else
        alert('Talgrove stopped: ' + text);
});

EM_JS(void, Vibrate, (int ms), {
    if (navigator.vibrate) navigator.vibrate(ms);
});

// A phone's vibration motor, where the browser has one (navigator.vibrate);
// the game asks only while the player's vibration switch is on.
class WebHaptics final : public platform::Haptics {
public:
    void PlayImpact(platform::HapticKind kind) override {
        int ms = kind == platform::HapticKind::LightImpact    ? 15
                 : kind == platform::HapticKind::MediumImpact ? 30
                                                              : 50;
        Vibrate(ms);
    }
};

struct WebGame {
    std::unique_ptr<talgrove_app::GameApp> app;
    SDL_Window* window = nullptr;
    SDL_Renderer* target = nullptr;
    std::unique_ptr<render::Renderer> renderer;
    double last = 0;       // ms, of the previous frame
    double lastFlush = 0;  // ms
    bool focused = true;
    bool left = false;     // another tab plays: nothing more is run or written
    bool stopped = false;  // the loop is gone (a store failure, a quit)
    bool slowed = false;
    int stillFrames = 0;
    long frames = 0, drawn = 0;
    double frameMs = 0;  // the time spent in frames, for the page's test
};

WebGame* game = nullptr;

void Stop(const std::string& why) {
    game->stopped = true;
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

// Back to every animation frame; from outside a frame the waiting slow
// frame is dropped and the next animation frame runs at once.
void Unslow(bool inFrame) {
    game->stillFrames = 0;
    if (!game->slowed) return;
    game->slowed = false;
    if (inFrame) {
        emscripten_set_main_loop_timing(EM_TIMING_RAF, 1);
        return;
    }
    emscripten_pause_main_loop();
    emscripten_set_main_loop_timing(EM_TIMING_RAF, 1);
    emscripten_resume_main_loop();
}

void Frame() {
    const double now = emscripten_get_now();
    SDL_Event event;
    bool input = false;
    while (SDL_PollEvent(&event)) {
        HandleEvent(event);
        input = true;
    }

    engine::World& world = game->app->world();
    float dt = static_cast<float>((now - game->last) / 1000.0);
    game->last = now;
    if (game->slowed) {
        // The slowed loop keeps game time: timers still run out when due.
        float left = std::clamp(dt, 0.f, kStillCatchUp);
        do {
            const float step = std::min(left, kMaxFrameTime);
            world.Tick(step);
            left -= step;
        } while (left > 0 && world.storeFailure().empty());
    } else {
        world.Tick(std::clamp(dt, 0.f, kMaxFrameTime));
    }
    if (!world.storeFailure().empty()) return Stop(world.storeFailure());
    ++game->frames;
    if (game->renderer->DrawIfChanged(world)) {
        SDL_RenderPresent(game->target);
        if (game->drawn++ == 0)
            EM_ASM({
                if (Module.talgroveFirstFrame) Module.talgroveFirstFrame();
            });
        Unslow(true);
    } else if (input) {
        Unslow(true);
    } else if (!game->slowed && ++game->stillFrames >= kStillFrames) {
        game->slowed = true;
        emscripten_set_main_loop_timing(EM_TIMING_SETTIMEOUT, kStillIntervalMs);
    }
    game->frameMs += emscripten_get_now() - now;
    if (now - game->lastFlush > kFlushSeconds * 1000) {
        game->lastFlush = now;
        FlushSaves();
    }
    // A page has nowhere to quit to: the game stays on its last frame.
    if (world.application().quitRequested) {
        game->stopped = true;
        emscripten_cancel_main_loop();
    }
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
    options.haptics = std::make_shared<WebHaptics>();
    options.exportData = [] {
        EM_ASM({
            if (Module.talgroveExport) Module.talgroveExport();
        });
    };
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

// What the game keeps, as one JSON object (ExportData), for the page's
// export link and the settings panel's export button.
EMSCRIPTEN_KEEPALIVE const char* talgrove_web_export() {
    static std::string text;
    static engine::MemoryPreferenceStore none;
    text = talgrove_app::ExportData(game ? game->app->prefs() : none, kDataDir);
    return text.c_str();
}

// Another tab took over: this one runs and writes nothing more.
EMSCRIPTEN_KEEPALIVE void talgrove_web_leave() {
    EM_ASM({ Module.talgroveLeft = true; });
    if (!game || game->left) return;
    game->left = true;
    emscripten_cancel_main_loop();
}

// The page saw the player (a touch, a key) or the screen change (a resize):
// the loop runs at every animation frame again.
EMSCRIPTEN_KEEPALIVE void talgrove_web_wake() {
    if (game && !game->left && !game->stopped) Unslow(false);
}

// For the page's test: 0, the frames run so far; 1, those drawn; 2, the
// milliseconds they took to tick and draw (not the browser's own work).
EMSCRIPTEN_KEEPALIVE double talgrove_web_frames(int what) {
    if (!game) return 0;
    return what == 0   ? static_cast<double>(game->frames)
           : what == 1 ? static_cast<double>(game->drawn)
                       : game->frameMs;
}

// Developer mode (?dev=1 is the page's own): the export link shows.
EMSCRIPTEN_KEEPALIVE int talgrove_web_developer() {
    return game && game->app->developerMode() ? 1 : 0;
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
