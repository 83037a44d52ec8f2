#pragma once
#include <filesystem>
#include <memory>
#include <vector>

#include "engine/World.h"
#include "game/foundation/UIElement.h"
#include "game/scene/UiBuilder.h"
#include "game/services/NotificationManager.h"

namespace Talgrove {

struct SettingsScreens {
    engine::Transform& canvas;  // the panel goes on it, drawn above every screen
    HCTalgroveCore::UIElement& mainMenu;
    engine::Transform& menuBar;    // where the settings button goes
    const SceneKit::UiScreen& ui;  // content/ui/settings.json
};

// Reads and checks content/ui/settings.json (the settings and pause panels).
std::shared_ptr<const SceneKit::UiScreen> LoadSettingsUi(const std::filesystem::path& contentDir);

// The reminder channels of <contentDir>/notifications.json:
// {"channels": [{"id", "name", "importance" (None, Low, Default, High),
// "description"}]}. Throws ContentError naming the file and the entry.
std::vector<Notifications::NotificationChannel> LoadNotificationChannels(
    const std::filesystem::path& contentDir);

// The settings button and its panel (sound, music and vibration switches,
// a close control), the sound manager whose switches the panel sets, with
// the clips of <contentDir>/audio on the game's events, and the reminders.
// Without an audio service the clips are only checked, and nothing plays.
void BuildSettings(engine::World& world, const std::filesystem::path& contentDir,
                   const SettingsScreens& screens);

// The battle's controls on the in-battle interface: the pause button and the
// speed toggle, and the pause panel (resume, the same sound, music and
// vibration switches as the settings panel, give up with its question),
// drawn above the tutorial's dimmer. Build it after the battlefield: giving
// up lets its base fall.
void BuildBattleControls(engine::World& world, const SceneKit::UiScreen& ui,
                         engine::Transform& canvas, engine::Transform& mainGame);

}  // namespace Talgrove
