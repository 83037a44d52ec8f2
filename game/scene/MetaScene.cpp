#include "scene/MetaScene.h"

#include <string>

#include "battle/StructureController.h"
#include "battle/StructureUpgradeHandler.h"
#include "engine/Animator.h"
#include "flow/MainMenuButtons.h"
#include "foundation/DisabledLook.h"
#include "meta/ArtifactWidgets.h"
#include "meta/ArtifactsController.h"
#include "meta/ArtifactsInfoPopup.h"
#include "meta/Chest.h"
#include "meta/ClaimExp.h"
#include "meta/CoinsManager.h"
#include "meta/EvolutionBar.h"
#include "meta/ForGD.h"
#include "meta/HardCurrencyManager.h"
#include "meta/LockObject.h"
#include "meta/UIExp.h"
#include "meta/UnitUpgradeMenu.h"
#include "meta/UpgradeMenu.h"
#include "meta/UpgradeUnitsListener.h"
#include "scene/GridLayout.h"
#include "scene/UiKit.h"
#include "services/GameServices.h"

namespace Talgrove {

using engine::Color;
using engine::GameObject;
using engine::Transform;
using engine::World;
using Managers::GameState;
using SceneKit::Label;
using SceneKit::MakeButton;
using SceneKit::Node;
using SceneKit::Panel;
using SceneKit::Place;

namespace {

const Color kCardColor = Color::Hex(0x2c3b5e);
const Color kButtonColor = Color::Hex(0x3aa655);
const Color kLockColor{0.05f, 0.05f, 0.1f, 0.82f};
const Color kTabColor = Color::Hex(0x24324f);
const Color kGold = Color::Hex(0xffd45a);

// A price: the currency icon and the amount, as a child of a control.
engine::Text& PriceTag(World& world, const std::string& name, Transform& parent, const Place& place,
                       const std::string& icon) {
    auto& root = Node(world, name + "Tag", parent, place);
    auto& image = Panel(world, name + "Icon", root.transform(),
                        Place::At({0, 0.5f}, {24, 0}, {44, 44}), Color::White(), icon);
    image.raycastTarget = false;
    auto& text = Label(world, name, root.transform(),
                       {{0, 0}, {1, 1}, {0.5f, 0.5f}, {24, 0}, {-48, 0}}, "0", 38, kGold);
    text.bold = true;
    return text;
}

// The disabled look of a price button: a shade over the control, drawn under
// its price, which turns red while the button cannot be pressed.
void AddDisabledLook(World& world, engine::Button& button, engine::Text& price) {
    auto& shade = Panel(world, button.gameObject().name() + "Shade", button.transform(),
                        Place::Fill(), Color{0, 0, 0, 0.45f}, "button");
    shade.raycastTarget = false;
    shade.transform().SetSiblingIndex(price.transform().parent()->GetSiblingIndex());
    shade.gameObject().SetActive(false);
    auto& look = button.gameObject().AddComponent<HCTalgroveCore::DisabledLook>();
    look.button = &button;
    look.shade = &shade.gameObject();
    look.price = &price;
    look.priceColor = price.color;
}

// A full-size overlay that swallows taps: a lock, a maximum marker.
engine::Image& Overlay(World& world, const std::string& name, Transform& parent, const Place& place,
                       const std::string& caption, Color color = kLockColor) {
    auto& overlay = Panel(world, name, parent, place, color);
    if (!caption.empty())
        Label(world, name + "Label", overlay.transform(), Place::Fill(), caption, 40).bold = true;
    return overlay;
}

std::shared_ptr<const engine::AnimatorController> EvolutionAnimation() {
    auto controller = std::make_shared<engine::AnimatorController>();
    engine::AnimationClip clip;
    clip.name = "Evolution";
    clip.length = 1.2f;
    clip.events.push_back({0.6f, "Evolution"});
    controller->clips.push_back(clip);
    controller->triggers.emplace_back("Evolution", "Evolution");
    return controller;
}

std::shared_ptr<const engine::AnimatorController> ChestAnimation() {
    auto controller = std::make_shared<engine::AnimatorController>();
    controller->clips.push_back({"ChestShow", 0.35f, false, {}});
    controller->clips.push_back({"ChestHide", 0.3f, false, {{0.3f, "ChestHidden"}}});
    controller->triggers.emplace_back("Show", "ChestShow");
    controller->triggers.emplace_back("Hide", "ChestHide");
    return controller;
}

// ------------------------------------------------------------ wallets

struct Wallets {
    CoinsManager* coins;
    HardCurrencyManager* hard;
};

Wallets BuildWallets(World& world, Transform& canvas) {
    auto& bar = Node(world, "walletBar", canvas, Place::At({0, 1}, {360, -260}, {680, 90}));
    auto wallet = [&](const std::string& name, float x, const std::string& icon) -> engine::Text& {
        auto& back = Panel(world, name, bar.transform(), Place::At({0.5f, 0.5f}, {x, 0}, {320, 90}),
                           Color{0, 0, 0, 0.45f}, "panel");
        back.raycastTarget = false;
        Panel(world, name + "Icon", back.transform(), Place::At({0, 0.5f}, {48, 0}, {70, 70}),
              Color::White(), icon)
            .raycastTarget = false;
        auto& text = Label(world, name + "Text", back.transform(),
                           {{0, 0}, {1, 1}, {0.5f, 0.5f}, {45, 0}, {-110, 0}}, "0", 46);
        text.bold = true;
        text.alignment = engine::Text::Alignment::Left;
        return text;
    };
    auto& coinsText = wallet("coinsWallet", -170, "coin");
    auto& hardText = wallet("hardCurrencyWallet", 170, "gem");
    auto& coins = coinsText.transform().parent()->gameObject().AddComponent<CoinsManager>();
    coins.currencyText = &coinsText;
    auto& hard = hardText.transform().parent()->gameObject().AddComponent<HardCurrencyManager>();
    hard.currencyText = &hardText;
    return {&coins, &hard};
}

// ------------------------------------------------------------ tabs

struct Tabs {
    MainMenuButtons* upgrade;
    MainMenuButtons* artifacts;
};

Tabs BuildTabs(World& world, Transform& mainMenu) {
    // Above the ad banner strip at the very bottom.
    auto& bar = Panel(world, "menuTabs", mainMenu, {{0, 0}, {1, 0}, {0.5f, 0}, {0, 100}, {0, 200}},
                      kTabColor, "panel");
    struct TabEntry {
        const char* name;
        const char* icon;
        const char* caption;
        GameState state;
    };
    const TabEntry entries[] = {
        {"upgradeTab", "icon_tab_upgrade", "Upgrades", GameState::UpgradeMenu},
        {"battleTab", "icon_tab_battle", "Battle", GameState::GameField},
        {"mapTab", "icon_tab_map", "Map", GameState::LevelMap},
        {"artifactsTab", "icon_tab_artifacts", "Artifacts", GameState::UpgradeMetaMenu},
        {"shopTab", "icon_tab_shop", "Shop", GameState::Shop},
    };
    Tabs tabs{};
    float width = 1080.f / std::size(entries);
    for (std::size_t i = 0; i < std::size(entries); ++i) {
        const TabEntry& tabEntry = entries[i];
        std::string name = tabEntry.name;
        auto& slot = Node(
            world, name + "Slot", bar.transform(),
            Place::At({0, 0.5f}, {width * (static_cast<float>(i) + 0.5f), 0}, {width - 8, 190}));
        auto& selected = Panel(world, name + "Selected", slot.transform(), Place::Fill(),
                               Color::Hex(0x4f6fa8), "panel");
        selected.raycastTarget = false;
        selected.gameObject().SetActive(false);
        auto& button = MakeButton(world, name, slot.transform(), Place::Fill(), "", Color::Clear());
        Panel(world, name + "Icon", button.transform(), Place::At({0.5f, 0.5f}, {0, 22}, {96, 96}),
              Color::White(), tabEntry.icon)
            .raycastTarget = false;
        Label(world, name + "Label", button.transform(), Place::At({0.5f, 0}, {0, 30}, {width, 44}),
              tabEntry.caption, 30);
        auto& badge = Panel(world, name + "Badge", slot.transform(),
                            Place::At({1, 1}, {-34, -34}, {48, 48}), Color::White(), "badge");
        badge.raycastTarget = false;
        badge.gameObject().SetActive(false);
        // Drawn over the button and holding no button of its own, the lock takes the tap.
        auto& lock = Panel(world, name + "Lock", slot.transform(), Place::Fill(), kLockColor);
        Panel(world, name + "LockIcon", lock.transform(),
              Place::At({0.5f, 0.5f}, {0, 10}, {80, 80}), Color::White(), "icon_lock")
            .raycastTarget = false;
        lock.gameObject().SetActive(false);

        auto& tab = slot.AddComponent<MainMenuButtons>();
        tab.selectedObject = &selected.gameObject();
        tab.lockedObject = &lock.gameObject();
        tab.notificationObject = &badge.gameObject();
        tab.changeStateTo = tabEntry.state;
        if (tabEntry.state == GameState::UpgradeMenu) tabs.upgrade = &tab;
        if (tabEntry.state == GameState::UpgradeMetaMenu) tabs.artifacts = &tab;
    }
    return tabs;
}

// ------------------------------------------------------------ evolution

EvolutionBar& BuildEvolutionBar(World& world, Transform& menu, const MetaContent& content) {
    auto& frame = Panel(world, "evolutionBar", menu, Place::At({0.5f, 1}, {0, -505}, {760, 100}),
                        Color::Hex(0x151d30), "panel");
    auto& fill = Panel(world, "evolutionFill", frame.transform(),
                       {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-16, -16}}, Color::Hex(0x7ed957));
    fill.type = engine::Image::Type::Filled;
    fill.fillMethod = engine::Image::FillMethod::Horizontal;
    fill.fillAmount = 0;
    fill.raycastTarget = false;
    Label(world, "evolutionLabel", frame.transform(), Place::Fill(), "Evolution", 40).bold = true;
    auto& now = Panel(world, "unitEpochImage", menu, Place::At({0.5f, 1}, {-450, -505}, {100, 100}),
                      Color::White());
    auto& next = Panel(world, "unitNextEpochImageHidden", menu,
                       Place::At({0.5f, 1}, {450, -505}, {100, 100}), Color::Hex(0x202020));
    auto& bar = frame.gameObject().AddComponent<EvolutionBar>();
    frame.gameObject().AddComponent<engine::Animator>().setController(EvolutionAnimation());
    bar.maxEvolutionPoints = content.maxEvolutionPoints;
    bar.fillImage = &fill;
    bar.unitEpochImage = &now;
    bar.unitNextEpochImageHidden = &next;
    return bar;
}

// ------------------------------------------------------------ unit cards

// One stat row of a card: the control with its price, the level and the
// maximum marker that covers the control.
struct StatRow {
    engine::Button* button;
    engine::Text* cost;
    engine::Text* level;
    GameObject* max;
};

StatRow BuildStatRow(World& world, Transform& card, const std::string& prefix,
                     const std::string& field, const std::string& caption, float y) {
    StatRow row{};
    auto& level = Label(world, prefix + (field == "healthIncrease" ? "hpLvl" : "attackLvl"), card,
                        Place::At({0.5f, 0.5f}, {-20, y}, {220, 60}), "Lvl. 1", 36);
    row.level = &level;
    row.button =
        &MakeButton(world, prefix + field, card, Place::At({0.5f, 0.5f}, {270, y}, {360, 96}), "",
                    kButtonColor, "button");
    Label(world, prefix + field + "Caption", row.button->transform(),
          Place::At({0.5f, 0.5f}, {-80, 0}, {180, 60}), caption, 34)
        .bold = true;
    row.cost =
        &PriceTag(world, prefix + (field == "healthIncrease" ? "hpCost" : "attackCost"),
                  row.button->transform(), Place::At({0.5f, 0.5f}, {90, 0}, {170, 60}), "coin");
    AddDisabledLook(world, *row.button, *row.cost);
    auto& max = Overlay(world, prefix + (field == "healthIncrease" ? "maxHP" : "maxAttack"), card,
                        Place::At({0.5f, 0.5f}, {270, y}, {360, 96}), "MAX",
                        Color{0.1f, 0.1f, 0.1f, 0.9f});
    max.gameObject().SetActive(false);
    row.max = &max.gameObject();
    return row;
}

void BuildUnitCard(World& world, Transform& menu, const UnitCard& card, float y) {
    std::string prefix = std::string(ToString(card.type)) + "_";
    auto& back = Panel(world, prefix + "card", menu, Place::At({0.5f, 1}, {0, y}, {1000, 240}),
                       kCardColor, "panel");
    Transform& root = back.transform();
    auto& icon = Panel(world, prefix + "icon", root,
                       Place::At({0.5f, 0.5f}, {-390, 14}, {150, 150}), Color::White());
    icon.raycastTarget = false;
    Label(world, prefix + "title", root, Place::At({0.5f, 0.5f}, {-390, -90}, {220, 44}),
          card.title, 34);
    StatRow hp = BuildStatRow(world, root, prefix, "healthIncrease", "Health", 56);
    StatRow attack = BuildStatRow(world, root, prefix, "attackIncrease", "Attack", -56);

    auto& lock = Overlay(world, prefix + "lock", root, Place::Fill(), "");
    auto& lockedIcon = Panel(world, prefix + "lockedIcon", lock.transform(),
                             Place::At({0.5f, 0.5f}, {-390, 14}, {150, 150}), Color::Hex(0x303030));
    lockedIcon.raycastTarget = false;
    Panel(world, prefix + "lockIcon", lock.transform(),
          Place::At({0.5f, 0.5f}, {-120, 0}, {90, 90}), Color::White(), "icon_lock")
        .raycastTarget = false;
    auto& unlock =
        MakeButton(world, prefix + "unlockButton", lock.transform(),
                   Place::At({0.5f, 0.5f}, {230, 0}, {420, 130}), "", kButtonColor, "button");
    Label(world, prefix + "unlockCaption", unlock.transform(),
          Place::At({0.5f, 0.5f}, {-90, 0}, {220, 60}), "Unlock", 38)
        .bold = true;
    auto& unlockCost = PriceTag(world, prefix + "unlockCost", unlock.transform(),
                                Place::At({0.5f, 0.5f}, {110, 0}, {180, 60}), "coin");
    AddDisabledLook(world, unlock, unlockCost);

    auto& lockObject = back.gameObject().AddComponent<LockObject>();
    lockObject.Type = card.type;
    lockObject.unlockButton = &unlock;
    lockObject.costTextMesh = &unlockCost;
    lockObject.isUnlockedByDefault = card.unlockedByDefault;
    lockObject.lockObject = &lock.gameObject();

    auto& menuCard = back.gameObject().AddComponent<UnitUpgradeMenu>();
    menuCard.type = card.type;
    menuCard.icon = &icon;
    menuCard.lockedIcon = &lockedIcon;
    menuCard.healthIncrease = hp.button;
    menuCard.attackIncrease = attack.button;
    menuCard.costSO = card.costs;
    menuCard.hpCostTextMesh = hp.cost;
    menuCard.attackCostTextMesh = attack.cost;
    menuCard.hpLvlTextMesh = hp.level;
    menuCard.attackLvlTextMesh = attack.level;
    menuCard.maxAttackGO = attack.max;
    menuCard.maxHPGo = hp.max;
}

// ------------------------------------------------------------ structures

void BuildStructures(World& world, Transform& menu, const MetaContent& content) {
    // Above the tab bar, which ends 300 above the bottom of the screen.
    auto& panel = Node(world, "structurePanel", menu, Place::At({0.5f, 0}, {0, 460}, {1020, 290}));
    float x = -340;
    for (const StructureOffer& offer : content.structures) {
        std::string prefix = std::string(ToString(offer.kind)) + "_";
        auto& back = Panel(world, prefix + "panel", panel.transform(),
                           Place::At({0.5f, 0.5f}, {x, 0}, {320, 290}), kCardColor, "panel");
        x += 340;
        Transform& root = back.transform();
        Label(world, prefix + "title", root, Place::At({0.5f, 1}, {0, -40}, {300, 56}), offer.title,
              40)
            .bold = true;
        auto& level = Label(world, prefix + "level", root,
                            Place::At({0.5f, 1}, {0, -100}, {300, 50}), "Lvl. 1", 34);
        auto& button =
            MakeButton(world, prefix + "upgradeButton", root,
                       Place::At({0.5f, 0}, {0, 80}, {280, 120}), "", kButtonColor, "button");
        Label(world, prefix + "upgradeCaption", button.transform(),
              Place::At({0.5f, 1}, {0, -30}, {260, 50}), "Upgrade", 34)
            .bold = true;
        auto& cost = PriceTag(world, prefix + "cost", button.transform(),
                              Place::At({0.5f, 0}, {0, 32}, {200, 54}), "coin");
        AddDisabledLook(world, button, cost);
        // Over the title and level only: the button beneath buys the unlock.
        auto& lock = Overlay(world, prefix + "lock", root,
                             {{0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 150}}, "");
        Panel(world, prefix + "lockIcon", lock.transform(),
              Place::At({0.5f, 0.5f}, {0, 0}, {90, 90}), Color::White(), "icon_lock")
            .raycastTarget = false;
        auto& max = Overlay(world, prefix + "max", root, Place::At({0.5f, 0}, {0, 80}, {280, 120}),
                            "MAX", Color{0.1f, 0.1f, 0.1f, 0.9f});
        max.gameObject().SetActive(false);

        auto& handler = back.gameObject().AddComponent<StructureUpgradeHandler>();
        handler.structureType = offer.kind;
        handler.upgradeCostSO = offer.costs;
        handler.upgradeButton = &button;
        handler.costTextMesh = &cost;
        handler.levelTextMesh = &level;
        handler.lockObject = &lock.gameObject();
        handler.maxLevelGO = &max.gameObject();
        handler.isUnlockedByDefault = offer.unlockedByDefault;
    }
}

// ------------------------------------------------------------ artifacts

engine::Template<Artifact> ArtifactTemplate() {
    return engine::Template<Artifact>("artifact", [](World& world) -> Artifact& {
        auto& root = world.CreateUIObject("artifactWidget");
        SceneKit::Rect(root).setSizeDelta({190, 200});
        auto& back = root.AddComponent<engine::Image>();
        back.color = kCardColor;
        back.sprite = "panel";
        auto& icon = Panel(world, "artifactIcon", root.transform(),
                           Place::At({0.5f, 1}, {0, -52}, {90, 90}), Color::White(), "artifact");
        icon.raycastTarget = false;
        auto& name = Label(world, "artifactName", root.transform(),
                           Place::At({0.5f, 1}, {0, -113}, {180, 30}), "", 22);
        name.bold = true;
        auto& level = Label(world, "artifactLevel", root.transform(),
                            Place::At({0.5f, 0}, {0, 58}, {180, 30}), "", 24);
        auto& barBack = Panel(world, "artifactBarBack", root.transform(),
                              Place::At({0.5f, 0}, {0, 24}, {170, 30}), Color::Hex(0x151d30));
        auto& bar =
            Panel(world, "artifactBar", barBack.transform(), Place::Fill(), Color::Hex(0x9b6bff));
        bar.type = engine::Image::Type::Filled;
        bar.raycastTarget = false;
        auto& count = Label(world, "artifactCount", barBack.transform(), Place::Fill(), "", 24);
        auto& widget = root.AddComponent<Artifact>();
        widget.count = &count;
        widget.level = &level;
        widget.iconImage = &icon;
        widget.bar = &bar;
        widget.nameText = &name;
        return widget;
    });
}

ArtifactInfoText& SummaryLine(World& world, Transform& parent, const std::string& name) {
    auto& line = Node(world, name, parent, Place::At({0, 1}, {0, 0}, {880, 64}));
    auto& description = Label(world, name + "Description", line.transform(), Place::Fill(), "", 36);
    description.alignment = engine::Text::Alignment::Left;
    auto& percent = Label(world, name + "Percent", line.transform(), Place::Fill(), "", 36, kGold);
    percent.alignment = engine::Text::Alignment::Right;
    percent.bold = true;
    auto& text = line.AddComponent<ArtifactInfoText>();
    text.descriptionTextMesh = &description;
    text.percentTextMesh = &percent;
    line.SetActive(false);
    return text;
}

ArtifactsController& BuildArtifacts(World& world, Transform& menu, const MetaContent& content,
                                    MainMenuButtons& artifactTab) {
    auto& shop = Panel(world, "chestShop", menu, Place::At({0.5f, 1}, {0, -570}, {900, 250}),
                       kCardColor, "panel");
    Panel(world, "chestImage", shop.transform(), Place::At({0.5f, 0.5f}, {-280, 0}, {200, 200}),
          Color::White(), "chest")
        .raycastTarget = false;
    auto& buy =
        MakeButton(world, "buyButton", shop.transform(),
                   Place::At({0.5f, 0.5f}, {150, 0}, {460, 150}), "", kButtonColor, "button");
    Label(world, "buyCaption", buy.transform(), Place::At({0.5f, 1}, {0, -40}, {440, 56}),
          "Open chest", 40)
        .bold = true;
    auto& price = PriceTag(world, "chestCost", buy.transform(),
                           Place::At({0.5f, 0}, {0, 40}, {200, 56}), "gem");
    price.text = std::to_string(content.chestCost);
    AddDisabledLook(world, buy, price);

    auto& inventory =
        Node(world, "artifactsContainer", menu, Place::At({0.5f, 1}, {0, -935}, {980, 420}));
    auto& grid = inventory.AddComponent<SceneKit::GridLayout>();
    grid.cellSize = {190, 200};
    grid.spacing = {7.5f, 15};
    grid.columns = 5;

    auto& summaryBack =
        Panel(world, "artifactsSummary", menu, Place::At({0.5f, 1}, {0, -1375}, {920, 380}),
              Color{0, 0, 0, 0.3f}, "panel");
    auto& popup = summaryBack.gameObject().AddComponent<ArtifactsInfoPopup>();
    // Shown lines stack from the top; hidden ones leave no gap.
    auto& lineStack = Node(world, "artifactsSummaryLines", summaryBack.transform(),
                           {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -40}});
    auto& stack = lineStack.AddComponent<SceneKit::GridLayout>();
    stack.cellSize = {880, 64};
    stack.spacing = {0, 8};
    Transform& lines = lineStack.transform();
    popup.attackText = &SummaryLine(world, lines, "attackText");
    popup.attackSpeedText = &SummaryLine(world, lines, "attackSpeedText");
    popup.hpText = &SummaryLine(world, lines, "hpText");
    popup.hpStructureText = &SummaryLine(world, lines, "hpStructureText");
    popup.incomeText = &SummaryLine(world, lines, "incomeText");

    // The reveal covers the artifact screen until it is claimed.
    auto& reveal = Panel(world, "chest", menu, Place::Fill(), Color{0, 0, 0, 0.85f});
    reveal.gameObject().AddComponent<engine::CanvasGroup>();
    auto& artifactImage =
        Panel(world, "chestArtifact", reveal.transform(),
              Place::At({0.5f, 0.5f}, {0, 180}, {300, 300}), Color::White(), "artifact");
    artifactImage.raycastTarget = false;
    auto& description = Label(world, "chestDescription", reveal.transform(),
                              Place::At({0.5f, 0.5f}, {0, -40}, {900, 80}), "", 50);
    description.bold = true;
    auto& claim =
        MakeButton(world, "claimButton", reveal.transform(),
                   Place::At({0.5f, 0.5f}, {0, -220}, {420, 140}), "Claim", kButtonColor, "button");
    claim.gameObject().SetActive(false);
    auto& chest = reveal.gameObject().AddComponent<Chest>();
    reveal.gameObject().AddComponent<engine::Animator>().setController(ChestAnimation());
    chest.claimButton = &claim;
    chest.artifactImage = &artifactImage;
    chest.descriptionTextMesh = &description;

    auto& controller =
        world.CreateObject("ArtifactsController").AddComponent<ArtifactsController>();
    controller.popup = &popup;
    controller.buyButton = &buy;
    controller.cost = content.chestCost;
    controller.chest = &chest;
    controller.artifactsSo = content.artifacts;
    controller.artifactTemplate = ArtifactTemplate();
    controller.artifactsContainer = &inventory.transform();
    controller.artifactButton = &artifactTab;
    return controller;
}

// ------------------------------------------------------------ orbs, development

void BuildOrbFlight(World& world, Transform& canvas, const MetaContent& content,
                    EvolutionBar& bar) {
    auto& layer = Node(world, "claimExp", canvas, Place::Fill());
    auto& claim = layer.AddComponent<ClaimExp>();
    claim.expDestination = static_cast<engine::RectTransform*>(&bar.transform());
    claim.expSpawnAmountMax = content.orbFlight.orbs;
    claim.coinsCircleRadius = content.orbFlight.scatterRadius;
    OrbFlight flight = content.orbFlight;
    claim.expTemplate = engine::Template<UIExp>("orb", [flight](World& w) -> UIExp& {
        auto& orb = w.CreateUIObject("orb");
        SceneKit::Rect(orb).setSizeDelta({56, 56});
        auto& image = orb.AddComponent<engine::Image>();
        image.sprite = "orb";
        image.color = Color::Hex(0x9ff7ff);
        image.raycastTarget = false;
        auto& exp = orb.AddComponent<UIExp>();
        exp.spreadSpeed = flight.spreadSpeed;
        exp.moveSpeed = flight.moveSpeed;
        exp.pauseTimer = flight.rest;
        return exp;
    });
}

ForGD& BuildDevelopmentPanel(World& world, Transform& canvas) {
    auto& tools = world.CreateObject("ForGD").AddComponent<ForGD>();
    engine::Ref<ForGD> dev(&tools);
    auto& panel = Panel(world, "devPanel", canvas, Place::At({1, 1}, {-170, -560}, {320, 420}),
                        Color{0, 0, 0, 0.8f}, "panel");
    panel.gameObject().SetActive(false);
    struct Action {
        const char* name;
        const char* label;
        void (ForGD::*run)();
    };
    const Action actions[] = {
        {"devAddSC", "Add 1000 SC", &ForGD::AddSC},
        {"devAddHC", "Add 1000 HC", &ForGD::AddHC},
        {"devLoseGame", "Lose game", &ForGD::LoseGame},
        {"devWinGame", "Win game", &ForGD::WinGame},
    };
    float y = -60;
    for (const Action& action : actions) {
        auto& button =
            MakeButton(world, action.name, panel.transform(),
                       Place::At({0.5f, 1}, {0, y}, {290, 84}), action.label, Color::Hex(0x6d4c9f));
        auto run = action.run;
        button.onClick.AddListener([dev, run] {
            if (dev) (dev.get()->*run)();
        });
        y -= 100;
    }
    engine::Ref<GameObject> panelRef(&panel.gameObject());
    auto& toggle =
        MakeButton(world, "devPanelToggle", canvas, Place::At({1, 1}, {-250, -260}, {120, 90}),
                   "DEV", Color::Hex(0x6d4c9f));
    toggle.onClick.AddListener([panelRef] {
        if (panelRef) panelRef->SetActive(!panelRef->activeSelf());
    });
    return tools;
}

}  // namespace

MetaSceneParts BuildMetaScene(World& world, const MetaContent& content,
                              const MetaScreens& screens) {
    MetaSceneParts parts;
    Transform& upgradeRoot = screens.upgradeMenu.transform();

    // The listener has to be enabled before the cards announce their levels.
    auto& listener =
        world.CreateObject("UpgradeUnitsListener").AddComponent<UpgradeUnitsListener>();
    listener.unitUpgradesSO = content.unitUpgrades;
    for (UnitType type : AllValues<UnitType>()) {
        UnitUpgrade unit;
        unit.Type = type;
        listener.units.push_back(unit);
    }
    parts.unitUpgrades = &listener;
    parts.structures =
        &world.CreateObject("StructureController").AddComponent<StructureController>();

    EvolutionBar& bar = BuildEvolutionBar(world, upgradeRoot, content);
    float y = -690;
    for (const UnitCard& card : content.units) {
        BuildUnitCard(world, upgradeRoot, card, y);
        y -= 250;
    }
    BuildStructures(world, upgradeRoot, content);
    auto& notifier = screens.upgradeMenu.gameObject().AddComponent<UpgradeMenu>();

    Tabs tabs = BuildTabs(world, screens.mainMenu.transform());
    notifier.upgradeMenuButton = tabs.upgrade;
    parts.artifacts =
        &BuildArtifacts(world, screens.upgradeMetaMenu.transform(), content, *tabs.artifacts);

    Wallets wallets = BuildWallets(world, screens.canvas);
    wallets.coins->upgradeMenu = &notifier;
    BuildOrbFlight(world, screens.canvas, content, bar);
    // A player's game has no trace of the designer tools.
    if (GameServices::Current().developerMode)
        parts.development = &BuildDevelopmentPanel(world, screens.canvas);
    return parts;
}

}  // namespace Talgrove
