#include "scene/SettingsScene.h"

#include "data/Content.h"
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

    SwitchRow sound = MakeSwitchRow(world, "soundButton", at, 140, "Sound", "icon_sound_on");
    auto& soundSwitch = sound.button.gameObject().AddComponent<SoundSwitchButton>();
    soundSwitch.kind = SoundSwitchButton::Switch::Sound;
    soundSwitch.on = &sound.on;
    soundSwitch.off = &sound.off;

    SwitchRow music = MakeSwitchRow(world, "musicButton", at, -40, "Music", "icon_sound_on");
    auto& musicSwitch = music.button.gameObject().AddComponent<SoundSwitchButton>();
    musicSwitch.kind = SoundSwitchButton::Switch::Music;
    musicSwitch.on = &music.on;
    musicSwitch.off = &music.off;

    SwitchRow vibration =
        MakeSwitchRow(world, "vibrationButton", at, -220, "Vibration", "icon_vibration");
    auto& vibrationSwitch = vibration.button.gameObject().AddComponent<VibrationButton>();
    vibrationSwitch.on = &vibration.on;
    vibrationSwitch.off = &vibration.off;

    auto& close = SceneKit::MakeButton(world, "settingsCloseButton", at,
                                       Place::At({1, 1}, {-80, -80}, {110, 110}), "",
                                       Color::White(), "icon_close");

    auto& panel = root.AddComponent<UI::SettingsPanel>();
    panel.panel = &hider;
    panel.mainMenu = &screens.mainMenu;
    panel.openButton = &open;
    panel.closeButton = &close;
}

}  // namespace Talgrove
