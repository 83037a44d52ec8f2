/*
 * Builds the sound objects, the notification manager, the settings panel and the pause and speed
 * controls of a battle. LoadSettingsUi checks the screen file against the list that Needs puts
 * together, and both BuildSettings and BuildBattleControls build from that kind of screen. The two
 * are separate calls that share WireSwitches, which gives the settings panel and the pause panel
 * the same switches. BuildBattleControls also searches the world for the player's base, so the
 * base must be there before it runs.
 */
#include "game/scene/SettingsScene.h"

#include <iterator>

#include "game/battle/UnitSpawner.h"
#include "game/data/Content.h"
#include "game/flow/BattleSpeed.h"
#include "game/flow/PauseMenu.h"
#include "game/flow/SettingsPanel.h"
#include "game/foundation/UIHider.h"
#include "game/scene/GameSounds.h"
#include "game/scene/UiBuilder.h"
#include "game/services/ExportDataButton.h"
#include "game/services/GameServices.h"
#include "game/services/ScreenShakeButton.h"
#include "game/services/SoundClips.h"
#include "game/services/SoundManager.h"
#include "game/services/SoundSwitchButton.h"
#include "game/services/VibrationButton.h"

namespace Talgrove {

using engine::GameObject;
using engine::Transform;
using engine::World;

namespace {

using SceneKit::BuiltWidgets;
using SceneKit::WidgetKind;

constexpr SceneKit::WidgetNeed kNeeds[] = {
    {"openButton", "settingsButton", WidgetKind::Button},
    {"settingsPanel", "settingsPanel", WidgetKind::Node},
    {"settingsPanel", "settingsCloseButton", WidgetKind::Button},
    {"settingsPanel", "exportButton", WidgetKind::Button},
    {"battleButtons", "pauseButton", WidgetKind::Button},
    {"battleButtons", "speedButton", WidgetKind::Button},
    {"battleButtons", "speedText", WidgetKind::Label},
    {"pausePanel", "pauseCanvas", WidgetKind::Node},
    {"pausePanel", "pausePanel", WidgetKind::Node},
    {"pausePanel", "giveUpQuestion", WidgetKind::Node},
    {"pausePanel", "resumeButton", WidgetKind::Button},
    {"pausePanel", "giveUpButton", WidgetKind::Button},
    {"pausePanel", "giveUpConfirmButton", WidgetKind::Button},
    {"pausePanel", "giveUpCancelButton", WidgetKind::Button},
};

// What WireSwitches finds; each panel's build is wired, so each panel needs them.
struct SwitchWidget {
    // A slash marks a piece inside a button: "soundButton/on" is looked up separately from
    // "soundButton" itself.
    const char* name;
    WidgetKind kind;
};
// The on and off pieces are listed as labels, though WireSwitches takes only their rectangles. A
// new switch needs its three rows here and its wiring there.
constexpr SwitchWidget kSwitchWidgets[] = {
    {"soundButton", WidgetKind::Button},        {"soundButton/on", WidgetKind::Label},
    {"soundButton/off", WidgetKind::Label},     {"musicButton", WidgetKind::Button},
    {"musicButton/on", WidgetKind::Label},      {"musicButton/off", WidgetKind::Label},
    {"vibrationButton", WidgetKind::Button},    {"vibrationButton/on", WidgetKind::Label},
    {"vibrationButton/off", WidgetKind::Label}, {"shakeButton", WidgetKind::Button},
    {"shakeButton/on", WidgetKind::Label},      {"shakeButton/off", WidgetKind::Label},
};
// These are part names of the screen file. A panel added here must have every switch widget, and
// its build must also be passed to WireSwitches.
constexpr const char* kSwitchPanels[] = {"settingsPanel", "pausePanel"};

// Adds each switch widget once for each panel to the fixed rows: 14 rows plus 2 panels times 12
// widgets makes 38 needs. Doing it in loops keeps the two panels from drifting apart.
std::vector<SceneKit::WidgetNeed> Needs() {
    std::vector<SceneKit::WidgetNeed> needs(std::begin(kNeeds), std::end(kNeeds));
    for (const char* panel : kSwitchPanels)
        for (const SwitchWidget& widget : kSwitchWidgets)
            needs.push_back({panel, widget.name, widget.kind});
    return needs;
}

// The three switches of a panel: the same behaviours on every panel, so
// each reads and writes the same saved keys.
void WireSwitches(const BuiltWidgets& built) {
    // Sound and music use the same component, and only kind tells them apart, so it has to be set
    // on both.
    auto& sound = built.Object("soundButton").AddComponent<SoundSwitchButton>();
    sound.kind = SoundSwitchButton::Switch::Sound;
    sound.on = &built.Rect("soundButton/on");
    sound.off = &built.Rect("soundButton/off");

    auto& music = built.Object("musicButton").AddComponent<SoundSwitchButton>();
    music.kind = SoundSwitchButton::Switch::Music;
    music.on = &built.Rect("musicButton/on");
    music.off = &built.Rect("musicButton/off");

    auto& vibration = built.Object("vibrationButton").AddComponent<VibrationButton>();
    vibration.on = &built.Rect("vibrationButton/on");
    vibration.off = &built.Rect("vibrationButton/off");

    auto& shake = built.Object("shakeButton").AddComponent<ScreenShakeButton>();
    shake.on = &built.Rect("shakeButton/on");
    shake.off = &built.Rect("shakeButton/off");
}

void BuildSound(World& world, const std::filesystem::path& contentDir) {
    // Both objects are made before the audio is looked at, so they exist in a world without audio
    // as well.
    world.CreateObject("SoundManager").AddComponent<Managers::SoundManager>();
    auto& sounds = world.CreateObject("GameSounds").AddComponent<GameSounds>();
    auto* audio = GameServices::Of(world).audio;
    // Without audio no clip is loaded and the fields of GameSounds keep their defaults. The clip
    // list and the mix are still read, with the results dropped, so both files are gone through in
    // a silent run too.
    if (!audio) {
        SoundClips::ReadList(contentDir);
        SoundClips::ReadMix(contentDir);
        return;
    }
    SoundClips clips = SoundClips::Load(contentDir, *audio);
    const SoundMix& mix = clips.Mix();
    sounds.musicVolume = mix.musicVolume;
    sounds.musicFadeSeconds = mix.musicFadeSeconds;
    sounds.duckVolume = mix.duckVolume;
    sounds.duckSeconds = mix.duckSeconds;
    sounds.duckFadeSeconds = mix.duckFadeSeconds;
    sounds.minGapSeconds = mix.minGapSeconds;
    sounds.tapClip = clips.Get("tap");
    sounds.refusedClip = clips.Get("refused");
    // The order is light, ranged, heavy; keep it, because a list carries no names to tell the
    // clips apart.
    sounds.spawnClips = {clips.Get("spawn_light"), clips.Get("spawn_ranged"),
                         clips.Get("spawn_heavy")};
    sounds.hitClip = clips.Get("hit");
    sounds.shotClip = clips.Get("shot");
    sounds.coinClip = clips.Get("coin");
    sounds.upgradeClip = clips.Get("upgrade");
    sounds.unlockClip = clips.Get("unlock");
    sounds.boosterClip = clips.Get("booster");
    sounds.meteorClip = clips.Get("meteor");
    sounds.freezeClip = clips.Get("freeze");
    sounds.bossClip = clips.Get("boss");
    sounds.evolutionClip = clips.Get("evolution");
    sounds.chestClip = clips.Get("chest");
    sounds.victoryClip = clips.Get("victory");
    sounds.defeatClip = clips.Get("defeat");
    sounds.battleMusicClip = clips.Get("music_battle");
    sounds.menuMusicClip = clips.Get("music_menu");
    // Whether a clip is loud is decided by its entry in the clip list, not by a name in this code.
    // A loud clip is therefore in loudClips in addition to any field that holds it above.
    for (const auto& entry : clips.Entries())
        if (entry.loud) sounds.loudClips.push_back(clips.Get(entry.name));
}

}  // namespace

std::vector<Notifications::NotificationChannel> LoadNotificationChannels(
    const std::filesystem::path& contentDir) {
    // Channels keep the order of the file, and an empty array gives an empty list.
    auto reader = ContentReader::Open(contentDir / "notifications.json");
    const auto& entries = reader.Array(reader.root(), "channels", "root");
    std::vector<Notifications::NotificationChannel> channels;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        // The position goes into each complaint: an empty id in the second entry is reported at
        // channels[1].id.
        std::string where = "channels[" + std::to_string(i) + "]";
        Notifications::NotificationChannel channel;
        channel.Id = reader.Text(entries[i], "id", where);
        if (channel.Id.empty()) reader.Fail(where + ".id", "must not be empty");
        channel.ChannelName = reader.Text(entries[i], "name", where);
        std::string importance = reader.Text(entries[i], "importance", where);
        bool known = false;
        // Compares the text with the printed name of each level, case included, so "high" is
        // refused where "High" is accepted. The levels are listed by hand; one added to the
        // platform must be added here and in the message below.
        for (auto level : {platform::Importance::None, platform::Importance::Low,
                           platform::Importance::Default, platform::Importance::High})
            if (platform::ToString(level) == importance) {
                channel.Importance = level;
                known = true;
            }
        if (!known)
            reader.Fail(where + ".importance",
                        "\"" + importance + "\" is not None, Low, Default or High");
        channel.Description = reader.Text(entries[i], "description", where);
        channels.push_back(std::move(channel));
    }
    return channels;
}

std::shared_ptr<const SceneKit::UiScreen> LoadSettingsUi(const std::filesystem::path& contentDir) {
    return SceneKit::LoadUiScreen(contentDir, "settings", Needs());
}

// Sound and notifications come first and need only the content directory; the rest builds from
// screens.ui, which should come from LoadSettingsUi so that its widgets have been checked.
void BuildSettings(World& world, const std::filesystem::path& contentDir,
                   const SettingsScreens& screens) {
    BuildSound(world, contentDir);
    world.CreateObject("NotificationManager")
        .AddComponent<Notifications::NotificationManager>()
        .channels = LoadNotificationChannels(contentDir);
    const SceneKit::UiScreen& ui = screens.ui;

    auto& open =
        SceneKit::Build(world, ui, "openButton", &screens.menuBar).Button("settingsButton");

    // Its own canvas, so the panel covers every screen and takes their taps.
    BuiltWidgets built = SceneKit::Build(world, ui, "settingsPanel", &screens.canvas);
    GameObject& root = built.Object("settingsPanel");
    auto& hider = root.AddComponent<HCTalgroveCore::UIHider>();
    // The panel starts hidden and waits for the open button. The hider sits on the panel's root,
    // so it covers the switches and the export button along with the rest.
    hider.isHidden = true;
    hider.showDelay = 0;
    hider.showTime = 0.2f;
    WireSwitches(built);
    built.Object("exportButton").AddComponent<ExportDataButton>();

    auto& panel = root.AddComponent<UI::SettingsPanel>();
    panel.panel = &hider;
    panel.mainMenu = &screens.mainMenu;
    // The two buttons come from different builds: the opener sits on the menu bar, where it can be
    // reached while the panel is hidden, and the closer belongs to the panel.
    panel.openButton = &open;
    panel.closeButton = &built.Button("settingsCloseButton");
}

void BuildBattleControls(World& world, const SceneKit::UiScreen& ui, Transform& canvas,
                         Transform& mainGame) {
    // On the in-battle interface, in the top corners beside the level panel.
    BuiltWidgets controls = SceneKit::Build(world, ui, "battleButtons", &mainGame);
    auto& speed = controls.Button("speedButton");
    auto& battleSpeed = speed.gameObject().AddComponent<UI::BattleSpeed>();
    battleSpeed.speedButton = &speed;
    battleSpeed.speedText = &controls.Label("speedText");
    // The picture is the button's own Image component, not a separate widget, so it has no row in
    // kNeeds.
    battleSpeed.background = speed.GetComponent<engine::Image>();

    // The panel on a canvas of its own; the menu stays awake on the canvas
    // (it listens for Escape) while the panel comes and goes.
    BuiltWidgets built = SceneKit::Build(world, ui, "pausePanel", &canvas);
    WireSwitches(built);
    auto& menu = built.Object("pauseCanvas").AddComponent<UI::PauseMenu>();
    menu.panel = &built.Object("pausePanel");
    menu.confirmation = &built.Object("giveUpQuestion");
    // The pause button comes from the battle controls and the others from the pause panel, so both
    // parts must be built before the menu is wired.
    menu.pauseButton = &controls.Button("pauseButton");
    menu.resumeButton = &built.Button("resumeButton");
    menu.giveUpButton = &built.Button("giveUpButton");
    menu.giveUpConfirmButton = &built.Button("giveUpConfirmButton");
    menu.giveUpCancelButton = &built.Button("giveUpCancelButton");
    // Finds the base by its object name, so renaming that object cuts this link without an error.
    // Released objects are skipped, and the loop runs to the end, so the last match counts. If
    // none is found, menu.playerBase keeps its default.
    for (engine::GameObject* object : world.Objects())
        if (!object->released() && object->name() == "playerBase")
            menu.playerBase = object->GetComponent<Spawners::UnitSpawner>();
}

}  // namespace Talgrove
