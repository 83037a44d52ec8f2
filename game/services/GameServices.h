#pragma once
#include <ctime>
#include <functional>

#include "engine/Input.h"
#include "engine/World.h"
#include "platform/Ads.h"
#include "platform/Analytics.h"
#include "platform/Audio.h"
#include "platform/Haptics.h"
#include "platform/Notifications.h"
#include "platform/Store.h"

namespace Talgrove {

// The platform services the game reaches, set by the executable (or a test)
// before the scene is built. Nothing here is owned.
struct GameServices {
    platform::Haptics* haptics = nullptr;
    platform::AnalyticsServices* analytics = nullptr;
    platform::AdMediation* ads = nullptr;
    platform::StoreService* store = nullptr;
    platform::NotificationService* notifications = nullptr;
    platform::PermissionService* permissions = nullptr;
    platform::AudioService* audio = nullptr;
    // The designer tools: the development panel and the debug keys. Off in
    // a player's game.
    bool developerMode = false;
    // Hands the player a file of what the game keeps (the web page's
    // download); none: the front end has no way to, and no button offers it.
    std::function<void()> exportData;
    // Local wall clock for event times; tests pin it.
    std::function<std::time_t()> clock;

    // The services of a world, set by the executable (or a test) before
    // its scene is built; none until then.
    static GameServices& Of(engine::World& world);
    static void Set(engine::World& world, const GameServices& services);

    std::time_t Now() const { return clock ? clock() : std::time(nullptr); }
};

// A debug key went down this frame, and the game runs in developer mode.
bool DebugKeyDown(engine::World& world, engine::Key key);

}  // namespace Talgrove
