#include "scene/SettingsScene.h"

#include "battle/UnitSpawner.h"
#include "data/Content.h"
#include "flow/BattleSpeed.h"
#include "flow/PauseMenu.h"
#include "flow/SettingsPanel.h"
#include "foundation/UIHider.h"
#include "scene/UiKit.h"
#include "services/GameServices.h"
#include "services/GameSounds.h"
#include "services/SoundClips.h"
#include "services/SoundManager.h"
#include "services/SoundSwitchButton.h"
#include "services/VibrationButton.h"

namespace Talgrove {

using engine::Color;
using engine::Transform;
using engine::World;
using SceneKit::Label;
using SceneKit::Panel;
using SceneKit::Place;

namespace {

// Above the screens, below the fader and the ads.
constexpr int kPanelCanvasOrder = 500;
// Above the tutorial's dimmer and lifted button, below the ads: a battle
// frozen by a tutorial step can still be paused and resumed.
constexpr int kPauseCanvasOrder = 1500;
const Color kResumeColor = Color::Hex(0x3aa655);
const Color kGiveUpColor = Color::Hex(0xc0443c);
const Color kWindowColor = Color::Hex(0x1f2a44);
const Color kRowColor = Color::Hex(0x35507a);
const Color kOnColor = Color::Hex(0x7be08a);
const Color kOffColor = Color::Hex(0xaaaaaa);

struct SwitchRow {
    engine::Button& button;
    Transform& on;
    Transform& off;
};

// A wide button with an icon, a caption and ON / OFF indicators, both hidden
// until the switch behaviour shows the right one.
SwitchRow MakeSwitchRow(World& world, const std::string& name, Transform& parent, float y,
                        const std::string& caption, const std::string& icon) {
    auto& button = SceneKit::MakeButton(
        world, name, parent, Place::At({0.5f, 0.5f}, {0, y}, {700, 150}), "", kRowColor, "panel");
    Transform& at = button.transform();
    Panel(world, name + "Icon", at, Place::At({0, 0.5f}, {80, 0}, {90, 90}), Color::White(), icon)
        .raycastTarget = false;
    auto& text = Label(world, "caption", at, {{0, 0}, {1, 1}, {0.5f, 0.5f}, {20, 0}, {-340, 0}},
                       caption, 52);
    text.bold = true;
    text.alignment = engine::Text::Alignment::Left;
    auto& on =
        Label(world, "on", at, Place::At({1, 0.5f}, {-90, 0}, {150, 100}), "ON", 48, kOnColor);
    on.bold = true;
    auto& off =
        Label(world, "off", at, Place::At({1, 0.5f}, {-90, 0}, {150, 100}), "OFF", 48, kOffColor);
    off.bold = true;
    on.gameObject().SetActive(false);
    off.gameObject().SetActive(false);
    return {button, on.transform(), off.transform()};
}

// The three switches, one under the other from y down: the same behaviours
// on every panel, so each reads and writes the same saved keys.
void AddSwitches(World& world, Transform& window, float y) {
    SwitchRow sound = MakeSwitchRow(world, "soundButton", window, y, "Sound", "icon_sound_on");
    auto& soundSwitch = sound.button.gameObject().AddComponent<SoundSwitchButton>();
    soundSwitch.kind = SoundSwitchButton::Switch::Sound;
    soundSwitch.on = &sound.on;
    soundSwitch.off = &sound.off;

    SwitchRow music = MakeSwitchRow(world, "musicButton", window, y - 180, "Music", "icon_sound_on");
    auto& musicSwitch = music.button.gameObject().AddComponent<SoundSwitchButton>();
    musicSwitch.kind = SoundSwitchButton::Switch::Music;
    musicSwitch.on = &music.on;
    musicSwitch.off = &music.off;

    SwitchRow vibration =
        MakeSwitchRow(world, "vibrationButton", window, y - 360, "Vibration", "icon_vibration");
    auto& vibrationSwitch = vibration.button.gameObject().AddComponent<VibrationButton>();
    vibrationSwitch.on = &vibration.on;
    vibrationSwitch.off = &vibration.off;
}

// A wide button with an icon left of its caption.
engine::Button& IconButton(World& world, const std::string& name, Transform& parent, const Place& place,
                           const std::string& caption, Color color, const std::string& icon) {
    auto& button = SceneKit::MakeButton(world, name, parent, place, "", color, "panel");
    Transform& at = button.transform();
    Panel(world, name + "Icon", at, Place::At({0, 0.5f}, {90, 0}, {96, 96}), Color::White(), icon)
        .raycastTarget = false;
    auto& text = Label(world, "caption", at, {{0, 0}, {1, 1}, {0.5f, 0.5f}, {50, 0}, {-200, 0}}, caption, 60);
    text.bold = true;
    return button;
}

void BuildSound(World& world, const std::filesystem::path& contentDir) {
    world.CreateObject("SoundManager").AddComponent<Managers::SoundManager>();
    auto& sounds = world.CreateObject("GameSounds").AddComponent<GameSounds>();
    auto* audio = GameServices::Current().audio;
    if (!audio) {
        SoundClips::ReadList(contentDir);
        return;
    }
    SoundClips clips = SoundClips::Load(contentDir, *audio);
    sounds.tapClip = clips.Get("tap");
    sounds.hitClip = clips.Get("hit");
    sounds.victoryClip = clips.Get("victory");
    sounds.defeatClip = clips.Get("defeat");
    sounds.musicClip = clips.Get("music");
}

}  // namespace

std::vector<Notifications::NotificationChannel> LoadNotificationChannels(
    const std::filesystem::path& contentDir) {
    auto reader = ContentReader::Open(contentDir / "notifications.json");
    const auto& entries = reader.Array(reader.root(), "channels", "root");
    std::vector<Notifications::NotificationChannel> channels;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        std::string where = "channels[" + std::to_string(i) + "]";
        Notifications::NotificationChannel channel;
        channel.Id = reader.Text(entries[i], "id", where);
        if (channel.Id.empty()) reader.Fail(where + ".id", "must not be empty");
        channel.ChannelName = reader.Text(entries[i], "name", where);
        std::string importance = reader.Text(entries[i], "importance", where);
        bool known = false;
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

void BuildSettings(World& world, const std::filesystem::path& contentDir,
                   const SettingsScreens& screens) {
    BuildSound(world, contentDir);
    world.CreateObject("NotificationManager")
        .AddComponent<Notifications::NotificationManager>()
        .channels = LoadNotificationChannels(contentDir);

    auto& open = SceneKit::MakeButton(world, "settingsButton", screens.menuBar,
                                      Place::At({1, 1}, {-90, -260}, {120, 120}), "",
                                      Color::White(), "icon_settings");

    // Its own canvas, so the panel covers every screen and takes their taps.
    auto& root = SceneKit::Node(world, "settingsPanel", screens.canvas, Place::Fill());
    auto& canvas = root.AddComponent<engine::Canvas>();
    canvas.overrideSorting = true;
    canvas.sortingOrder = kPanelCanvasOrder;
    root.AddComponent<engine::CanvasGroup>();
    auto& hider = root.AddComponent<HCTalgroveCore::UIHider>();
    hider.isHidden = true;
    hider.showDelay = 0;
    hider.showTime = 0.2f;
    Panel(world, "settingsDim", root.transform(), Place::Fill(), Color{0, 0, 0, 0.6f});
    auto& window = Panel(world, "settingsWindow", root.transform(),
                         Place::At({0.5f, 0.5f}, {0, 0}, {860, 860}), kWindowColor);
    Transform& at = window.transform();
    Label(world, "title", at, Place::At({0.5f, 1}, {0, -90}, {600, 110}), "Settings", 76).bold =
        true;

    AddSwitches(world, at, 140);

    auto& close = SceneKit::MakeButton(world, "settingsCloseButton", at,
                                       Place::At({1, 1}, {-80, -80}, {110, 110}), "",
                                       Color::White(), "icon_close");

    auto& panel = root.AddComponent<UI::SettingsPanel>();
    panel.panel = &hider;
    panel.mainMenu = &screens.mainMenu;
    panel.openButton = &open;
    panel.closeButton = &close;
}

void BuildBattleControls(World& world, Transform& canvas, Transform& mainGame) {
    // On the in-battle interface, in the top corners beside the level panel.
    auto& pause = SceneKit::MakeButton(world, "pauseButton", mainGame,
                                       Place::At({0, 1}, {90, -110}, {130, 130}), "",
                                       Color::Hex(0x35507a), "button_round");
    for (float x : {-17.f, 17.f})
        Panel(world, "bar", pause.transform(), Place::At({0.5f, 0.5f}, {x, 0}, {20, 62}), Color::White())
            .raycastTarget = false;

    auto& speed = SceneKit::MakeButton(world, "speedButton", mainGame,
                                       Place::At({1, 1}, {-90, -110}, {130, 130}), "",
                                       Color::Hex(0x35507a), "button_round");
    Panel(world, "speedIcon", speed.transform(), Place::At({0.5f, 0.5f}, {0, 14}, {76, 76}), Color::White(),
          "icon_speed")
        .raycastTarget = false;
    auto& speedText =
        Label(world, "speedText", speed.transform(), Place::At({0.5f, 0}, {0, 26}, {120, 44}), "x1", 36);
    speedText.bold = true;
    auto& battleSpeed = speed.gameObject().AddComponent<UI::BattleSpeed>();
    battleSpeed.speedButton = &speed;
    battleSpeed.speedText = &speedText;
    battleSpeed.background = speed.GetComponent<engine::Image>();

    // The panel on a canvas of its own; the menu stays awake on the canvas
    // (it listens for Escape) while the panel comes and goes.
    auto& layer = SceneKit::Node(world, "pauseCanvas", canvas, Place::Fill());
    auto& panelCanvas = layer.AddComponent<engine::Canvas>();
    panelCanvas.overrideSorting = true;
    panelCanvas.sortingOrder = kPauseCanvasOrder;
    auto& root = SceneKit::Node(world, "pausePanel", layer.transform(), Place::Fill());
    Panel(world, "pauseDim", root.transform(), Place::Fill(), Color{0, 0, 0, 0.6f});
    auto& window = Panel(world, "pauseWindow", root.transform(),
                         Place::At({0.5f, 0.5f}, {0, 0}, {860, 1240}), kWindowColor);
    Transform& at = window.transform();
    Label(world, "title", at, Place::At({0.5f, 1}, {0, -90}, {600, 110}), "Paused", 76).bold = true;
    auto& resume = IconButton(world, "resumeButton", at, Place::At({0.5f, 0.5f}, {0, 330}, {700, 170}),
                              "Resume", kResumeColor, "icon_play");
    AddSwitches(world, at, 130);
    auto& giveUp = IconButton(world, "giveUpButton", at, Place::At({0.5f, 0.5f}, {0, -450}, {700, 150}),
                              "Give up", kGiveUpColor, "icon_skull");

    // The question over the panel.
    auto& question = SceneKit::Node(world, "giveUpQuestion", root.transform(), Place::Fill());
    Panel(world, "questionDim", question.transform(), Place::Fill(), Color{0, 0, 0, 0.5f});
    auto& box = Panel(world, "questionWindow", question.transform(),
                      Place::At({0.5f, 0.5f}, {0, 0}, {820, 560}), kWindowColor, "panel");
    Label(world, "questionText", box.transform(), Place::At({0.5f, 1}, {0, -110}, {740, 100}),
          "Give up this battle?", 60)
        .bold = true;
    Label(world, "questionHint", box.transform(), Place::At({0.5f, 1}, {0, -200}, {740, 70}),
          "It counts as a defeat.", 44, Color{1, 1, 1, 0.8f});
    auto& cancel = SceneKit::MakeButton(world, "giveUpCancelButton", box.transform(),
                                        Place::At({0.5f, 0}, {-185, 110}, {340, 140}), "Fight on",
                                        kResumeColor, "panel");
    auto& confirm = SceneKit::MakeButton(world, "giveUpConfirmButton", box.transform(),
                                         Place::At({0.5f, 0}, {185, 110}, {340, 140}), "Give up", kGiveUpColor,
                                         "panel");
    question.SetActive(false);
    root.SetActive(false);

    auto& menu = layer.AddComponent<UI::PauseMenu>();
    menu.panel = &root;
    menu.confirmation = &question;
    menu.pauseButton = &pause;
    menu.resumeButton = &resume;
    menu.giveUpButton = &giveUp;
    menu.giveUpConfirmButton = &confirm;
    menu.giveUpCancelButton = &cancel;
    for (engine::GameObject* object : world.Objects())
        if (!object->released() && object->name() == "playerBase")
            menu.playerBase = object->GetComponent<Spawners::UnitSpawner>();
}

}  // namespace Talgrove
