/*
 * Loads the game's content into one GameContent, then builds the whole scene from it in a single
 * pass whenever scene 0 is loaded. Screen styles are checked at load and parsed again while
 * building, from JSON kept in memory; the booster and claim numbers are read from content.dir
 * during the build itself. Screens are made first, wired to the UIController, and then handed to
 * the builders that fill them. The order of calls matters twice over: later siblings on the canvas
 * lie above earlier ones, and the wallet icons made by BuildMetaScene are needed by BuildClaim.
 */
#include "game/scene/GameScene.h"

#include "engine/SpriteRenderer.h"
#include "game/battle/UnitTemplates.h"
#include "game/data/EnemyReach.h"
#include "game/flow/Fader.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelManager.h"
#include "game/flow/Screens.h"
#include "game/flow/UIController.h"
#include "game/foundation/RefusalNotice.h"
#include "game/foundation/UIHider.h"
#include "game/foundation/UIScaler.h"
#include "game/meta/EpochController.h"
#include "game/presentation/LevelVisual.h"
#include "game/presentation/UIContainer.h"
#include "game/scene/BattlefieldScene.h"
#include "game/scene/BoosterScene.h"
#include "game/scene/ClaimScene.h"
#include "game/scene/MetaScene.h"
#include "game/scene/SettingsScene.h"
#include "game/scene/ShopScene.h"
#include "game/scene/TutorialScene.h"
#include "game/scene/UiKit.h"
#include "game/services/CustomAnalytics.h"
#include "game/services/VibrationManager.h"

namespace Talgrove {

using engine::Color;
using engine::GameObject;
using engine::Ref;
using engine::Transform;
using engine::World;
using SceneKit::Place;

namespace {

Color ParseColor(const ContentReader& reader, const nlohmann::json& value,
                 const std::string& where) {
    if (!value.is_string()) reader.Fail(where, "expected a colour like \"#rrggbb\"");
    std::string text = value.get<std::string>();
    // The length is fixed at seven, so the short form "#fff" and a form with alpha digits are both
    // refused; opacity comes from the entry's separate "alpha" key.
    if (text.size() != 7 || text[0] != '#')
        reader.Fail(where, "expected a colour like \"#rrggbb\"");
    // For "#ff8000" the text after the # is read in base 16 as 0xff8000. stoul throws when it
    // finds no number to read, as in "#zzzzzz", and the catch turns that into an error naming the
    // entry. The function relies on Fail not returning, as nothing follows it.
    try {
        return Color::Hex(static_cast<unsigned>(std::stoul(text.substr(1), nullptr, 16)));
    } catch (const std::exception&) {
        reader.Fail(where, "expected a colour like \"#rrggbb\"");
    }
}

// One entry of screens.json after checking. ReadScreen assigns the kind, the hidden flag and the
// three timings in every case, so the initial values that can reach MakeScreen are those of
// hasBackground, color, title and place.
struct ScreenStyle {
    bool fade = true;
    bool hidden = false;
    float showDelay = 0;
    float showTime = 0.3f;
    float bounce = 0.4f;
    // Set by the presence of a colour and not by its opacity: an entry with alpha 0 still gets a
    // panel.
    bool hasBackground = false;
    Color color = Color::Clear();
    std::string title;
    Place place = Place::Fill();  // a screen with an anchor is that big, else the whole canvas
};

// The fallback covers an absent key only. A key that is present but malformed, such as [1] or
// "left", is an error and is not replaced.
glm::vec2 PointAt(const ContentReader& reader, const nlohmann::json& entry, const std::string& key,
                  const std::string& where, glm::vec2 fallback) {
    const auto* value = reader.Optional(entry, key);
    if (!value) return fallback;
    if (!value->is_array() || value->size() != 2 || !(*value)[0].is_number() ||
        !(*value)[1].is_number())
        reader.Fail(where + "." + key, "expected [x, y]");
    return {(*value)[0].get<float>(), (*value)[1].get<float>()};
}

ScreenStyle ReadScreen(const ContentReader& reader, const nlohmann::json& screens,
                       const std::string& name) {
    std::string at = "screens." + name;
    const auto& entry = reader.Member(screens, name, "screens");
    ScreenStyle style;
    std::string kind = reader.Text(entry, "kind", at);
    // Without this test a misspelt kind would quietly count as "scale", because the next line only
    // asks whether it is "fade".
    if (kind != "fade" && kind != "scale")
        reader.Fail(at + ".kind", "must be \"fade\" or \"scale\"");
    style.fade = kind == "fade";
    style.hidden = reader.Flag(entry, "hidden", at, false);
    style.showDelay = static_cast<float>(reader.Number(entry, "showDelay", at, 0.5));
    style.showTime = static_cast<float>(reader.Number(entry, "showTime", at, 0.3));
    style.bounce = static_cast<float>(reader.Number(entry, "bounce", at, 0.4));
    // Alpha is read inside this branch, so an entry that gives an alpha but no colour gets no
    // background.
    if (const auto* color = reader.Optional(entry, "color")) {
        style.hasBackground = true;
        style.color = ParseColor(reader, *color, at + ".color");
        style.color.a = static_cast<float>(reader.Number(entry, "alpha", at, 1.0));
    }
    if (reader.Optional(entry, "title")) style.title = reader.Text(entry, "title", at);
    // The anchor decides whether position and size are looked at; without it they are ignored and
    // the screen fills the canvas. An anchor on its own gives a 100 by 100 screen at offset {0,
    // 0}.
    if (reader.Optional(entry, "anchor"))
        style.place = Place::At(PointAt(reader, entry, "anchor", at, {0.5f, 0.5f}),
                                PointAt(reader, entry, "position", at, {0, 0}),
                                PointAt(reader, entry, "size", at, {100, 100}));
    return style;
}

// How a refused purchase answers: its lines and timings.
struct RefusalStyle {
    std::string coins, gems, battle;
    // These have no initial values, so ReadRefusal must assign each one; a field added here but
    // not read there would hold an indeterminate value.
    float seconds, shakeSeconds, shakeDistance, gap, topMargin;
};

RefusalStyle ReadRefusal(const ContentReader& reader) {
    const auto& entry = reader.Member(reader.root(), "refusal", "root");
    RefusalStyle style;
    style.coins = reader.Text(entry, "coins", "refusal");
    style.gems = reader.Text(entry, "gems", "refusal");
    style.battle = reader.Text(entry, "battle", "refusal");
    style.seconds = static_cast<float>(reader.Number(entry, "seconds", "refusal"));
    style.shakeSeconds = static_cast<float>(reader.Number(entry, "shakeSeconds", "refusal"));
    style.shakeDistance = static_cast<float>(reader.Number(entry, "shakeDistance", "refusal"));
    style.gap = static_cast<float>(reader.Number(entry, "gap", "refusal"));
    style.topMargin = static_cast<float>(reader.Number(entry, "topMargin", "refusal"));
    // Only the two durations are held above 0; the distances are taken as they come.
    if (style.seconds <= 0 || style.shakeSeconds <= 0)
        reader.Fail("refusal", "seconds and shakeSeconds must be above 0");
    return style;
}

// Kept apart from ReadRefusal so that start-up can check the entry before any notice exists. A
// field added to RefusalStyle needs a line here as well.
void ApplyRefusal(const RefusalStyle& style, HCTalgroveCore::RefusalNotice& notice) {
    notice.coinsLine = style.coins;
    notice.gemsLine = style.gems;
    notice.battleLine = style.battle;
    notice.seconds = style.seconds;
    notice.shakeSeconds = style.shakeSeconds;
    notice.shakeDistance = style.shakeDistance;
    notice.gap = style.gap;
    notice.topMargin = style.topMargin;
}

// A full-screen element driven by the screen controller (or the size its
// entry gives); a menu under the menu bar has its title below the bar.
HCTalgroveCore::UIElement& MakeScreen(World& world, const SceneKit::UiScreen& ui, Transform& canvas,
                                      const std::string& name, const ScreenStyle& style,
                                      bool underMenuBar = false) {
    GameObject* object;
    // Only a screen with a colour gets a Panel; the others are bare nodes that draw nothing
    // themselves. Either way object is set before the title and the show component are added to
    // it.
    if (style.hasBackground) {
        object = &SceneKit::Panel(world, name, canvas, style.place, style.color).gameObject();
    } else {
        object = &SceneKit::Node(world, name, canvas, style.place);
    }
    if (!style.title.empty() && underMenuBar) {
        // A solid strip under the menu bar: what scrolls passes beneath the title.
        auto built =
            SceneKit::Build(world, ui, "menuTitle", &object->transform(), {{"title", style.title}});
        // The strip takes the screen's colour but is forced opaque. With the screen's own alpha,
        // say 0.8, scrolled content would show through behind the title.
        Color strip = style.color;
        strip.a = 1;
        built.Image("titleBar").color = strip;
    } else if (!style.title.empty()) {
        SceneKit::Build(world, ui, "screenTitle", &object->transform(), {{"title", style.title}});
    }
    // The result is returned as a UIElement, so callers need not know which kind they got. The
    // fade kind also needs a CanvasGroup, and it has no use for bounce: a bounce given in a fade
    // entry is read and then dropped.
    if (style.fade) {
        object->AddComponent<engine::CanvasGroup>();
        auto& hider = object->AddComponent<HCTalgroveCore::UIHider>();
        hider.isHidden = style.hidden;
        hider.showDelay = style.showDelay;
        hider.showTime = style.showTime;
        return hider;
    }
    // The scale kind gets no CanvasGroup, so code that wants to fade such a screen cannot count on
    // finding one from here.
    auto& scaler = object->AddComponent<HCTalgroveCore::UIScaler>();
    scaler.isHidden = style.hidden;
    scaler.showDelay = style.showDelay;
    scaler.showTime = style.showTime;
    scaler.bounceKoef = style.bounce;
    return scaler;
}

// Gives each manager an object of its own and returns the component, so the caller can fill in its
// fields straight away.
template <class T>
T& Manager(World& world, const std::string& name) {
    return world.CreateObject(name).AddComponent<T>();
}

void BuildFader(World& world) {
    // Its own canvas above every screen, so the cover takes every tap.
    auto& canvasObject = world.CreateUIObject("FaderCanvas");
    canvasObject.AddComponent<engine::Canvas>().sortingOrder = 1000;
    auto& cover =
        SceneKit::Panel(world, "fader", canvasObject.transform(), Place::Fill(), Color::Black());
    auto& group = cover.gameObject().AddComponent<engine::CanvasGroup>();
    // The cover starts clear and out of the way of input. Alpha 0 alone would not be enough: an
    // invisible full-screen panel that still blocked raycasts would swallow the taps meant for the
    // menus below.
    group.alpha = 0;
    group.interactable = false;
    group.blocksRaycasts = false;
    cover.gameObject().AddComponent<Fader>()._canvasGroup = &group;
}

}  // namespace

GameContent LoadGameContent(const std::filesystem::path& contentDir) {
    GameContent content;
    content.dir = contentDir;
    content.levels = LoadLevels(contentDir);
    content.meta = LoadMetaContent(contentDir);
    content.levelMap = LoadLevelMapContent(contentDir);
    content.ads = LoadAdsContent(contentDir);
    content.units = LoadUnits(contentDir);
    content.battlefield = LoadBattlefield(contentDir);
    content.feedback = LoadFeedback(contentDir);
    // Compares units with the battlefield, so both must be loaded by now. It also runs before the
    // collection is built, so that is made from units that have passed.
    CheckEnemiesInReach(content.units, content.battlefield, contentDir / "units.json");
    content.unitsCollection = Units::BuildUnitsCollection(content.units);
    content.epochUI = LoadEpochUI(contentDir);
    // Covers each widget that MakeScreen and BuildGameScene fetch from the base layout by name. A
    // new lookup there needs a row here, so that a missing widget is found at load and not in the
    // middle of building.
    static constexpr SceneKit::WidgetNeed kBaseNeeds[] = {
        {"menuTitle", "titleBar", SceneKit::WidgetKind::Image},
        {"screenTitle", "title", SceneKit::WidgetKind::Label},
        {"menuBar", "upgradeMenuButton", SceneKit::WidgetKind::Button},
        {"menuBar", "battleButton", SceneKit::WidgetKind::Button},
        {"menuBar", "levelMapButton", SceneKit::WidgetKind::Button},
        {"version", "versionText", SceneKit::WidgetKind::Label},
        {"startButton", "startGameButton", SceneKit::WidgetKind::Button},
        {"startButton", "nextLevelPanel", SceneKit::WidgetKind::Image},
        {"startButton", "nextLevelText", SceneKit::WidgetKind::Label},
        {"refusal", "refusalPanel", SceneKit::WidgetKind::Image},
        {"refusal", "refusalText", SceneKit::WidgetKind::Label},
    };
    content.baseUi = SceneKit::LoadUiScreen(contentDir, "base", kBaseNeeds);
    content.metaUi = LoadMetaUi(contentDir);
    content.settingsUi = LoadSettingsUi(contentDir);
    content.battleUi = LoadBattleUi(contentDir);
    content.claimUi = LoadClaimUi(contentDir);
    content.shopUi = LoadShopUi(contentDir);
    content.tutorialUi = LoadTutorialUi(contentDir);
    auto screens = ContentReader::Open(contentDir / "screens.json");
    // Kept as JSON because BuildGameScene parses the styles from it again. The list of names below
    // has to match the screens built there; a name left out would have its entry checked only
    // during the build.
    content.screens = screens.root();
    // Check every screen now, so a bad file stops start-up, not a reload.
    for (const char* name : {"upgradeMenu", "upgradeMetaMenu", "startBattleButton", "mainMenu",
                             "mainGame", "victoryScreen", "defeatScreen", "levelMap", "shop"})
        ReadScreen(screens, screens.Member(screens.root(), "screens", "root"), name);
    // The result is dropped on purpose: the call is made for its checks, and BuildGameScene reads
    // the entry again for the values.
    ReadRefusal(screens);
    return content;
}

void BuildGameScene(World& world, const GameContent& content) {
    // Wraps the JSON kept by LoadGameContent, so the styles are not read from disk again.
    ContentReader screensReader(content.dir / "screens.json", content.screens);
    const auto& screens = screensReader.Member(content.screens, "screens", "root");

    // Managers.
    auto& analytics = Manager<Ads::CustomAnalytics>(world, "CustomAnalytics");
    // LoadGameContent does not fill product. A caller that wants other than its default values has
    // to set them before RegisterGameScene takes the content as const.
    analytics.devKeyAttribution = content.product.attributionDevKey;
    analytics.appIdAttribution = content.product.attributionAppId;
    auto& levelManager = Manager<Managers::LevelManager>(world, "LevelManager");
    levelManager.levels = content.levels.waves;
    levelManager.levelLoopStart = content.levels.levelLoopStart;
    Manager<EpochController>(world, "EpochController");
    Manager<VibrationManager>(world, "VibrationManager");
    Manager<UIContainer>(world, "UIContainer").epochUI = content.epochUI;
    Manager<Managers::GameManager>(world, "GameManager");

    // Screens.
    auto& canvasObject = world.CreateUIObject("MainCanvas");
    canvasObject.AddComponent<engine::Canvas>();
    Transform& canvas = canvasObject.transform();
    // Added before any screen exists, and therefore left unwired until all of them are made
    // further down.
    auto& controller = canvasObject.AddComponent<UI::UIController>();

    auto style = [&](const char* name) { return ReadScreen(screensReader, screens, name); };

    // Full-screen menus first, so the menu bar stays on top of them.
    const SceneKit::UiScreen& ui = *content.baseUi;
    auto& mainGame = MakeScreen(world, ui, canvas, "mainGame", style("mainGame"));
    mainGame.gameObject().AddComponent<UI::InGameUI>();
    // Passing true gives these four the opaque title strip below the menu bar; the other screens,
    // if they have a title, get the plain "screenTitle" part.
    auto menuScreen = [&](const char* name) -> HCTalgroveCore::UIElement& {
        return MakeScreen(world, ui, canvas, name, style(name), true);
    };
    auto& upgradeMenu = menuScreen("upgradeMenu");
    auto& upgradeMetaMenu = menuScreen("upgradeMetaMenu");
    auto& levelMap = menuScreen("levelMap");
    auto& shop = menuScreen("shop");

    // The base view's menu: the three menu buttons along the top.
    auto& mainMenu = MakeScreen(world, ui, canvas, "mainMenu", style("mainMenu"));
    auto& menu = mainMenu.gameObject().AddComponent<UI::MainMenuUI>();
    Transform& menuRoot = mainMenu.transform();
    // A solid backing, so menu titles and the scrolled map pass under the bar, not through it.
    SceneKit::BuiltWidgets menuBar = SceneKit::Build(world, ui, "menuBar", &menuRoot);
    // menuBar is only a local lookup. The pointers go to components in the world, so they stay
    // usable after it goes out of scope.
    menu.upgradeMenuButton = &menuBar.Button("upgradeMenuButton");
    menu.battleButton = &menuBar.Button("battleButton");
    menu.levelMapButton = &menuBar.Button("levelMapButton");

    BuildSettings(world, content.dir, {canvas, mainMenu, menuRoot, *content.settingsUi});

    // In the top right corner, above the menu buttons and clear of every control.
    SceneKit::Build(world, ui, "version", &canvas).Root().AddComponent<VersionVisual>();

    // The start-battle button panel.
    auto& startPanel =
        MakeScreen(world, ui, canvas, "startBattleButton", style("startBattleButton"));
    auto& start = startPanel.gameObject().AddComponent<StartGameUI>();
    // The level the button starts, above it.
    SceneKit::BuiltWidgets startButton =
        SceneKit::Build(world, ui, "startButton", &startPanel.transform());
    start.startGameButton = &startButton.Button("startGameButton");
    // The component sits on the panel and writes to a label that is a separate widget, which is
    // why the two are looked up by different names.
    startButton.Object("nextLevelPanel").AddComponent<Core::LevelVisual>().levelText =
        &startButton.Label("nextLevelText");

    auto& victory = MakeScreen(world, ui, canvas, "victoryScreen", style("victoryScreen"));
    victory.gameObject().AddComponent<UI::VictoryScreen>();
    // Switched off separately from the style's hidden flag. The builders below still attach their
    // parts to the inactive screen, as they reach it by reference and not by a search.
    victory.gameObject().SetActive(false);
    auto& defeat = MakeScreen(world, ui, canvas, "defeatScreen", style("defeatScreen"));
    defeat.gameObject().AddComponent<UI::DefeatScreen>();
    defeat.gameObject().SetActive(false);

    // All nine screens exist from here on. A screen added to the game needs its style checked in
    // LoadGameContent, a MakeScreen call above and a line in this block.
    controller.upgradeMenu = &upgradeMenu;
    controller.upgradeMetaMenu = &upgradeMetaMenu;
    controller.startBattleButton = &startPanel;
    controller.mainMenu = &mainMenu;
    controller.mainGame = &mainGame;
    controller.victoryScreen = &victory;
    controller.defeatScreen = &defeat;
    controller.levelMap = &levelMap;
    controller.shop = &shop;

    // Has to run before the battlefield and the claim, since both are given parts it returns. It
    // takes the address of content.units, not a separate set of units.
    MetaSceneParts meta = BuildMetaScene(
        world, content.meta,
        {canvas, upgradeMenu, upgradeMetaMenu, mainMenu, content.metaUi, &content.units});
    // The levels' timeToSpawnNextWave is passed as firstWaveDelay, so changing it in the level
    // data also moves the first wave.
    BuildBattlefield(
        world, content.battlefield, content.units, content.unitsCollection, meta,
        {mainGame.transform(), victory.transform(), defeat.transform(), content.battleUi},
        content.levels.timeToSpawnNextWave, content.feedback);
    // The boosters hang under mainGame, so they belong to the battle screen and not to the canvas
    // as a whole.
    BuildBoosters(world, LoadBoosterContent(content.dir), mainGame.transform());
    BuildBattleControls(world, *content.settingsUi, canvas, mainGame.transform());
    BuildLevelMap(world, levelMap.transform(), content.levelMap);
    BuildShop(world, content.dir, shop, content.shopUi);
    // Both wallet icons are dereferenced here, so BuildMetaScene must have set them. The call also
    // follows the other builders that add to the canvas, which puts the coin layer above what they
    // made; only the refusal notice is placed over it afterwards by this function's own code.
    BuildClaim(world, LoadClaimContent(content.dir),
               {canvas, victory, defeat, *meta.coinsWalletIcon, *meta.hardCurrencyWalletIcon,
                content.claimUi});
    // Over every screen: the answer to a purchase that cannot be made.
    SceneKit::BuiltWidgets refusal = SceneKit::Build(world, ui, "refusal", &canvas);
    auto& notice = refusal.Root().AddComponent<HCTalgroveCore::RefusalNotice>();
    notice.notice = &refusal.Object("refusalPanel");
    notice.label = &refusal.Label("refusalText");
    // The same reader serves the styles and this entry, and start-up has already put both through
    // the same checks.
    ApplyRefusal(ReadRefusal(screensReader), notice);

    // Its place in this sequence does not decide what it covers: the fader has its own canvas, and
    // the sorting order of 1000 puts it on top.
    BuildFader(world);
    BuildAds(world, content.ads, content.product.ads);
    BuildTutorial(world, *content.tutorialUi);
}

void RegisterGameScene(World& world, std::shared_ptr<const GameContent> content) {
    // The lambda holds the shared pointer by value, so the content lives as long as the
    // registration, and loading the scene again builds it from the same data. With a reference
    // capture, content would dangle once this function returned.
    world.RegisterScene(0, "Game", [content](World& w) { BuildGameScene(w, *content); });
}

}  // namespace Talgrove
