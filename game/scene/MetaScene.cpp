/*
 * Builds the between-battles interface from the meta screen file and connects its widgets to the
 * components that run it. LoadMetaUi checks the file in both directions: the needs table lists
 * what the builders will look up, and CheckInstances refuses names that no table here can serve.
 * BuildMetaScene then runs one builder per area, each of which instantiates a part under a parent,
 * finds its widgets by name and hands them to components. Some builders need what another one made
 * (the tabs, the evolution bar, the upgrade notifier), so the order of the calls matters.
 */
#include "game/scene/MetaScene.h"

#include <string>

#include "engine/Animation.h"
#include "engine/Animator.h"
#include "game/battle/StructureController.h"
#include "game/battle/StructureUpgradeHandler.h"
#include "game/flow/MainMenuButtons.h"
#include "game/foundation/DisabledLook.h"
#include "game/meta/ArtifactWidgets.h"
#include "game/meta/ArtifactsController.h"
#include "game/meta/ArtifactsInfoPopup.h"
#include "game/meta/Chest.h"
#include "game/meta/ClaimExp.h"
#include "game/meta/CoinsManager.h"
#include "game/meta/EvolutionBar.h"
#include "game/meta/ForGD.h"
#include "game/meta/HardCurrencyManager.h"
#include "game/meta/LockObject.h"
#include "game/meta/UIExp.h"
#include "game/meta/UnitUpgradeMenu.h"
#include "game/meta/UpgradeMenu.h"
#include "game/meta/UpgradeUnitsListener.h"
#include "game/presentation/EvolutionReveal.h"
#include "game/scene/UiBuilder.h"
#include "game/services/GameServices.h"

namespace Talgrove {

using engine::GameObject;
using engine::Transform;
using engine::World;
using Managers::GameState;

namespace {

using SceneKit::BuiltWidgets;
using SceneKit::UiScreen;
using SceneKit::WidgetKind;

// The tabs the code knows, by the name the screen file gives them.
struct TabState {
    const char* name;
    GameState state;
};
// BuildTabs looks a tab's state up here by name, so a new tab needs a row here, an instance in the
// screen file and, if the game can't do without it, a row in kNeeds. The artifact tab leads to
// UpgradeMetaMenu, not UpgradeMenu; BuildTabs tells the two tabs it returns apart by exactly these
// states.
constexpr TabState kTabStates[] = {
    {"upgradeTab", GameState::UpgradeMenu}, {"battleTab", GameState::GameField},
    {"mapTab", GameState::LevelMap},        {"artifactsTab", GameState::UpgradeMetaMenu},
    {"shopTab", GameState::Shop},
};

struct DevAction {
    const char* name;
    // A pointer to a method without an object, which lets the table be constexpr; the ForGD to
    // call it on is supplied when the button is clicked.
    void (ForGD::*run)();
};
constexpr DevAction kDevActions[] = {
    {"devAddSC", &ForGD::AddSC},
    {"devAddHC", &ForGD::AddHC},
    {"devLoseGame", &ForGD::LoseGame},
    {"devWinGame", &ForGD::WinGame},
};

// The summary lines of the artifact screen, by widget.
struct SummarySlot {
    const char* name;
    // Names a member of the popup rather than an object, so one loop in BuildArtifacts can fill
    // whichever field belongs to the line it has just built.
    engine::Ref<ArtifactInfoText> ArtifactsInfoPopup::*field;
};
constexpr SummarySlot kSummaryLines[] = {
    {"attackText", &ArtifactsInfoPopup::attackText},
    {"attackSpeedText", &ArtifactsInfoPopup::attackSpeedText},
    {"hpText", &ArtifactsInfoPopup::hpText},
    {"hpStructureText", &ArtifactsInfoPopup::hpStructureText},
    {"incomeText", &ArtifactsInfoPopup::incomeText},
};

// Each row gives a part, a widget name and the kind the builders ask for, so a mismatch shows at
// load instead of halfway through building. Names in braces stand for variables passed at build
// time: with the name mapTab, "{name}Lock" is the widget mapTabLock. The plain names under tab,
// summaryLine and devAction demand those particular instances. When a builder looks up a new
// widget, add its row here too.
constexpr SceneKit::WidgetNeed kNeeds[] = {
    {"evolution", "evolutionBar", WidgetKind::Image},
    {"evolution", "evolutionFill", WidgetKind::Image},
    {"evolution", "unitEpochImage", WidgetKind::Image},
    {"evolution", "unitNextEpochImageHidden", WidgetKind::Image},
    {"evolution", "evolutionLabel", WidgetKind::Label},
    {"evolutionReveal", "evolutionReveal", WidgetKind::Node},
    {"evolutionReveal", "evolutionRevealPanel", WidgetKind::Image},
    {"evolutionReveal", "evolutionRevealTitle", WidgetKind::Label},
    {"evolutionReveal", "evolutionRevealBody", WidgetKind::Label},
    {"evolutionReveal", "evolutionRevealUnit1", WidgetKind::Image},
    {"evolutionReveal", "evolutionRevealUnit2", WidgetKind::Image},
    {"evolutionReveal", "evolutionRevealUnit3", WidgetKind::Image},
    {"evolutionReveal", "evolutionRevealName1", WidgetKind::Label},
    {"evolutionReveal", "evolutionRevealName2", WidgetKind::Label},
    {"evolutionReveal", "evolutionRevealName3", WidgetKind::Label},
    {"evolutionReveal", "evolutionContinueButton", WidgetKind::Button},
    {"unitCard", "{prefix}card", WidgetKind::Image},
    {"unitCard", "{prefix}icon", WidgetKind::Image},
    {"unitCard", "{prefix}title", WidgetKind::Label},
    {"unitCard", "{prefix}evolutionRibbon", WidgetKind::Image},
    {"unitCard", "{prefix}evolutionWarning", WidgetKind::Label},
    {"unitCard", "{prefix}healthIncrease", WidgetKind::Button},
    {"unitCard", "{prefix}healthIncreaseShade", WidgetKind::Image},
    {"unitCard", "{prefix}hpCost", WidgetKind::Label},
    {"unitCard", "{prefix}hpLvl", WidgetKind::Label},
    {"unitCard", "{prefix}maxHP", WidgetKind::Image},
    {"unitCard", "{prefix}attackIncrease", WidgetKind::Button},
    {"unitCard", "{prefix}attackIncreaseShade", WidgetKind::Image},
    {"unitCard", "{prefix}attackCost", WidgetKind::Label},
    {"unitCard", "{prefix}attackLvl", WidgetKind::Label},
    {"unitCard", "{prefix}maxAttack", WidgetKind::Image},
    {"unitCard", "{prefix}hpStat", WidgetKind::Label},
    {"unitCard", "{prefix}attackStat", WidgetKind::Label},
    {"unitCard", "{prefix}hpGain", WidgetKind::Label},
    {"unitCard", "{prefix}hpAttackGain", WidgetKind::Label},
    {"unitCard", "{prefix}attackGain", WidgetKind::Label},
    {"unitCard", "{prefix}lock", WidgetKind::Image},
    {"unitCard", "{prefix}lockedIcon", WidgetKind::Image},
    {"unitCard", "{prefix}unlockButton", WidgetKind::Button},
    {"unitCard", "{prefix}unlockButtonShade", WidgetKind::Image},
    {"unitCard", "{prefix}unlockCost", WidgetKind::Label},
    {"structurePanel", "structurePanel", WidgetKind::Node},
    {"structureCard", "{prefix}panel", WidgetKind::Image},
    {"structureCard", "{prefix}upgradeButton", WidgetKind::Button},
    {"structureCard", "{prefix}upgradeButtonShade", WidgetKind::Image},
    {"structureCard", "{prefix}cost", WidgetKind::Label},
    {"structureCard", "{prefix}level", WidgetKind::Label},
    {"structureCard", "{prefix}lock", WidgetKind::Image},
    {"structureCard", "{prefix}max", WidgetKind::Image},
    {"tabBar", "menuTabs", WidgetKind::Image},
    {"tab", "{name}Slot", WidgetKind::Node},
    {"tab", "{name}", WidgetKind::Button},
    {"tab", "{name}Selected", WidgetKind::Image},
    {"tab", "{name}Lock", WidgetKind::Image},
    {"tab", "{name}Badge", WidgetKind::Image},
    {"tab", "upgradeTab", WidgetKind::Button},
    {"tab", "battleTab", WidgetKind::Button},
    {"tab", "mapTab", WidgetKind::Button},
    {"tab", "artifactsTab", WidgetKind::Button},
    {"tab", "shopTab", WidgetKind::Button},
    {"chestShop", "buyButton", WidgetKind::Button},
    {"chestShop", "buyButtonShade", WidgetKind::Image},
    {"chestShop", "chestCost", WidgetKind::Label},
    {"chestShop", "artifactsContainer", WidgetKind::Node},
    {"chestShop", "artifactsSummary", WidgetKind::Image},
    {"summaryLines", "artifactsSummaryLines", WidgetKind::Node},
    {"summaryLine", "{name}", WidgetKind::Node},
    {"summaryLine", "{name}Description", WidgetKind::Label},
    {"summaryLine", "{name}Percent", WidgetKind::Label},
    {"summaryLine", "attackText", WidgetKind::Node},
    {"summaryLine", "attackSpeedText", WidgetKind::Node},
    {"summaryLine", "hpText", WidgetKind::Node},
    {"summaryLine", "hpStructureText", WidgetKind::Node},
    {"summaryLine", "incomeText", WidgetKind::Node},
    {"chestReveal", "chest", WidgetKind::Image},
    {"chestReveal", "chestArtifact", WidgetKind::Image},
    {"chestReveal", "chestDescription", WidgetKind::Label},
    {"chestReveal", "chestBox", WidgetKind::Image},
    {"chestReveal", "chestGlow", WidgetKind::Image},
    {"chestReveal", "chestName", WidgetKind::Label},
    {"chestReveal", "claimButton", WidgetKind::Button},
    {"artifactWidget", "artifactWidget", WidgetKind::Image},
    {"artifactWidget", "artifactIcon", WidgetKind::Image},
    {"artifactWidget", "artifactName", WidgetKind::Label},
    {"artifactWidget", "artifactLevel", WidgetKind::Label},
    {"artifactWidget", "artifactBar", WidgetKind::Image},
    {"artifactWidget", "artifactCount", WidgetKind::Label},
    {"wallets", "coinsWallet", WidgetKind::Image},
    {"wallets", "coinsWalletText", WidgetKind::Label},
    {"wallets", "coinsWalletIcon", WidgetKind::Image},
    {"wallets", "hardCurrencyWallet", WidgetKind::Image},
    {"wallets", "hardCurrencyWalletText", WidgetKind::Label},
    {"wallets", "hardCurrencyWalletIcon", WidgetKind::Image},
    {"orb", "orb", WidgetKind::Image},
    {"orbLayer", "claimExp", WidgetKind::Node},
    {"devPanel", "devPanel", WidgetKind::Image},
    {"devAction", "{name}", WidgetKind::Button},
    {"devAction", "devAddSC", WidgetKind::Button},
    {"devAction", "devAddHC", WidgetKind::Button},
    {"devAction", "devLoseGame", WidgetKind::Button},
    {"devAction", "devWinGame", WidgetKind::Button},
    {"devToggle", "devPanelToggle", WidgetKind::Button},
};

// Walks the pairs in order and returns a copy of the first value whose name equals the key, so the
// result doesn't depend on the lifetime of vars.
std::string VarOf(const SceneKit::UiVars& vars, const std::string& key) {
    for (const auto& [name, value] : vars)
        if (name == key) return value;
    return "";
}

// The disabled look of a price button: a shade over the control, drawn under
// its price, which turns red while the button cannot be pressed.
void AddDisabledLook(engine::Button& button, GameObject& shade, engine::Text& price) {
    // The component goes on the button's own object, and each button gets its own shade and price,
    // so two buttons on one card can look different at the same moment.
    auto& look = button.gameObject().AddComponent<HCTalgroveCore::DisabledLook>();
    look.button = &button;
    look.shade = &shade;
    look.price = &price;
    // Read while the label still has the colour from the screen file. This is the colour to go
    // back to after the red, so call this helper before anything recolours the price.
    look.priceColor = price.color;
}

// ------------------------------------------------------------ wallets

struct Wallets {
    CoinsManager* coins;
    HardCurrencyManager* hard;
    // Only the icons' rectangles leave this builder: BuildMetaScene copies both into
    // MetaSceneParts as landing places for coins.
    engine::RectTransform* coinsIcon;
    engine::RectTransform* hardIcon;
};

// Both wallets come from one part placed directly on the canvas, not inside a menu screen, so they
// don't belong to any single tab. The coins manager is still incomplete on return: BuildMetaScene
// sets its upgradeMenu afterwards.
Wallets BuildWallets(World& world, const UiScreen& ui, Transform& canvas) {
    BuiltWidgets built = SceneKit::Build(world, ui, "wallets", &canvas);
    auto& coins = built.Object("coinsWallet").AddComponent<CoinsManager>();
    coins.currencyText = &built.Label("coinsWalletText");
    auto& hard = built.Object("hardCurrencyWallet").AddComponent<HardCurrencyManager>();
    hard.currencyText = &built.Label("hardCurrencyWalletText");
    return {&coins, &hard, &built.Rect("coinsWalletIcon"), &built.Rect("hardCurrencyWalletIcon")};
}

// ------------------------------------------------------------ tabs

struct Tabs {
    // Both pointers stay null until BuildTabs meets a tab with the matching state. The rows for
    // upgradeTab and artifactsTab in kNeeds are what entitle BuildMetaScene to use them without a
    // check.
    MainMenuButtons* upgrade;
    MainMenuButtons* artifacts;
};

// Makes one tab per instance, in the order of the screen file, and returns the two tabs that other
// components must reach later.
Tabs BuildTabs(World& world, const UiScreen& ui, Transform& mainMenu) {
    Transform& bar = SceneKit::Build(world, ui, "tabBar", &mainMenu).Root().transform();
    Tabs tabs{};
    const auto& instances = ui.Part("tab").instances;
    for (std::size_t i = 0; i < instances.size(); ++i) {
        std::string name = VarOf(instances[i], "name");
        BuiltWidgets built =
            SceneKit::Build(world, ui, "tab", &bar, instances[i], static_cast<int>(i));
        // The behaviour sits on the slot, and the selected picture, the lock and the badge are
        // separate objects it is given. For the name shopTab the lookups are shopTabSlot,
        // shopTabSelected, shopTabLock and shopTabBadge.
        auto& tab = built.Object(name + "Slot").AddComponent<MainMenuButtons>();
        tab.selectedObject = &built.Object(name + "Selected");
        tab.lockedObject = &built.Object(name + "Lock");
        tab.notificationObject = &built.Object(name + "Badge");
        // A name without a row would leave changeStateTo at its default, but CheckInstances has
        // refused such a name at load. The table's names are distinct, so at most one row matches.
        for (const TabState& known : kTabStates)
            if (name == known.name) tab.changeStateTo = known.state;
        if (tab.changeStateTo == GameState::UpgradeMenu) tabs.upgrade = &tab;
        if (tab.changeStateTo == GameState::UpgradeMetaMenu) tabs.artifacts = &tab;
    }
    return tabs;
}

// ------------------------------------------------------------ evolution

EvolutionBar& BuildEvolutionBar(World& world, const UiScreen& ui, Transform& menu,
                                const MetaContent& content) {
    // The bar is returned because BuildOrbFlight needs its transform as the place the orbs fly to.
    BuiltWidgets built = SceneKit::Build(world, ui, "evolution", &menu);
    GameObject& frame = built.Object("evolutionBar");
    auto& bar = frame.AddComponent<EvolutionBar>();
    // The animator shares the bar's object. LoadMetaUi has already asked the screen for this same
    // animation, so both places must use the same name.
    frame.AddComponent<engine::Animator>().setController(ui.Animation("evolution"));
    bar.maxEvolutionPoints = content.maxEvolutionPoints;
    bar.fillImage = &built.Image("evolutionFill");
    bar.unitEpochImage = &built.Image("unitEpochImage");
    bar.unitNextEpochImageHidden = &built.Image("unitNextEpochImageHidden");
    bar.pointsText = &built.Label("evolutionLabel");
    bar.pointsFormat = content.evolutionTexts.bar;
    bar.lastEpochFormat = content.evolutionTexts.barLast;
    return bar;
}

// Above every screen and bar, so the whole view is the moment's.
void BuildEvolutionReveal(World& world, const UiScreen& ui, Transform& canvas,
                          const EvolutionTexts& texts) {
    BuiltWidgets built = SceneKit::Build(world, ui, "evolutionReveal", &canvas);
    auto& reveal = built.Object("evolutionReveal").AddComponent<EvolutionReveal>();
    reveal.panel = &built.Object("evolutionRevealPanel");
    reveal.titleText = &built.Label("evolutionRevealTitle");
    reveal.bodyText = &built.Label("evolutionRevealBody");
    // Widget names count from 1 and the arrays from 0: i = 0 fills the first slot from
    // evolutionRevealUnit1 and evolutionRevealName1, i = 2 the last from evolutionRevealUnit3 and
    // evolutionRevealName3. The limit has to agree with the arrays in EvolutionReveal and with the
    // numbered rows in kNeeds.
    for (int i = 0; i < 3; ++i) {
        reveal.unitIcons[i] = &built.Image("evolutionRevealUnit" + std::to_string(i + 1));
        reveal.unitNames[i] = &built.Label("evolutionRevealName" + std::to_string(i + 1));
    }
    reveal.continueButton = &built.Button("evolutionContinueButton");
    reveal.titleFormat = texts.revealTitle;
    reveal.body = texts.revealBody;
}

// ------------------------------------------------------------ unit cards

BattleSummary::UnitCardRefs BuildUnitCard(World& world, const UiScreen& ui, Transform& menu,
                                          const UnitCard& card, int index,
                                          const MetaContent& content, const UnitsContent* stats) {
    // All cards are built from the same part under the same menu, so the unit type goes in front
    // of each widget name to keep the cards apart. If the type prints as T, the widget
    // "{prefix}icon" is T_icon.
    std::string prefix = std::string(ToString(card.type)) + "_";
    BuiltWidgets built = SceneKit::Build(world, ui, "unitCard", &menu,
                                         {{"prefix", prefix}, {"title", card.title}}, index);
    // These helpers add the prefix and pick the lookup by kind. They capture the local prefix and
    // build result by reference, so use them only inside this function and never store them in a
    // listener.
    auto part = [&](const std::string& name) -> GameObject& { return built.Object(prefix + name); };
    auto button = [&](const std::string& name) -> engine::Button& {
        return built.Button(prefix + name);
    };
    auto label = [&](const std::string& name) -> engine::Text& {
        return built.Label(prefix + name);
    };
    // Each of the card's three paid actions gets its own look. The labels go to the lock and the
    // upgrade menu only afterwards, so the colours remembered here are still the ones from the
    // file.
    AddDisabledLook(button("healthIncrease"), part("healthIncreaseShade"), label("hpCost"));
    AddDisabledLook(button("attackIncrease"), part("attackIncreaseShade"), label("attackCost"));
    AddDisabledLook(button("unlockButton"), part("unlockButtonShade"), label("unlockCost"));

    // Two components share the card's back: one is given the unlock button and its price, the
    // other the health and attack upgrades. Both receive the same unit type, and the two must not
    // differ, since the pair is returned as one card.
    GameObject& back = part("card");
    auto& lockObject = back.AddComponent<LockObject>();
    lockObject.Type = card.type;
    lockObject.unlockButton = &button("unlockButton");
    lockObject.costTextMesh = &label("unlockCost");
    lockObject.isUnlockedByDefault = card.unlockedByDefault;
    lockObject.lockObject = &part("lock");

    auto& menuCard = back.AddComponent<UnitUpgradeMenu>();
    menuCard.type = card.type;
    menuCard.icon = &built.Image(prefix + "icon");
    menuCard.lockedIcon = &built.Image(prefix + "lockedIcon");
    menuCard.healthIncrease = &button("healthIncrease");
    menuCard.attackIncrease = &button("attackIncrease");
    menuCard.costSO = card.costs;
    menuCard.hpCostTextMesh = &label("hpCost");
    menuCard.attackCostTextMesh = &label("attackCost");
    menuCard.hpLvlTextMesh = &label("hpLvl");
    menuCard.attackLvlTextMesh = &label("attackLvl");
    menuCard.maxAttackGO = &part("maxAttack");
    menuCard.maxHPGo = &part("maxHP");
    menuCard.unitUpgradesSO = content.unitUpgrades;
    // The two lists run parallel to AllValues<Epoch>(), so a value's position tells its epoch. A
    // unit without stats in some epoch, or a null stats pointer, adds 0 instead of being skipped,
    // because a skip would shift every later epoch down by one. With three epochs and stats of 10
    // and 30 health in the first and third, the list is 10, 0, 30.
    for (Epoch epoch : AllValues<Epoch>()) {
        const UnitStats* unit = stats ? stats->Find(epoch, card.type) : nullptr;
        menuCard.healthByEpoch.push_back(unit ? unit->healthPoints : 0);
        menuCard.attackByEpoch.push_back(unit ? unit->attackDamage : 0);
    }
    menuCard.hpStatTextMesh = &label("hpStat");
    menuCard.attackStatTextMesh = &label("attackStat");
    menuCard.hpGainTextMesh = &label("hpGain");
    menuCard.hpAttackGainTextMesh = &label("hpAttackGain");
    menuCard.attackGainTextMesh = &label("attackGain");
    menuCard.titleTextMesh = &label("title");
    // Easy to mix up: the evolutionWarning field takes the ribbon object, while the widget called
    // evolutionWarning is the text and goes into evolutionWarningLabel.
    menuCard.evolutionWarning = &part("evolutionRibbon");
    menuCard.evolutionWarningLabel = &label("evolutionWarning");
    menuCard.evolutionWarningText = content.evolutionTexts.warning;
    // Hands the card out as Refs, which can be tested before use, so the battle summary doesn't
    // have to hold bare pointers to the components.
    return {engine::Ref<LockObject>(&lockObject), engine::Ref<UnitUpgradeMenu>(&menuCard)};
}

// ------------------------------------------------------------ structures

std::vector<BattleSummary::StructureCardRefs> BuildStructures(World& world, const UiScreen& ui,
                                                              Transform& menu,
                                                              const MetaContent& content) {
    std::vector<BattleSummary::StructureCardRefs> cards;
    // One panel holds all the structure cards. The index grows with each offer, so the cards are
    // numbered from 0 in the order of the content.
    Transform& panel = SceneKit::Build(world, ui, "structurePanel", &menu).Root().transform();
    int index = 0;
    for (const StructureOffer& offer : content.structures) {
        // The same naming scheme as the unit cards, with the structure's kind in front of each
        // widget name.
        std::string prefix = std::string(ToString(offer.kind)) + "_";
        BuiltWidgets built = SceneKit::Build(world, ui, "structureCard", &panel,
                                             {{"prefix", prefix}, {"title", offer.title}}, index++);
        auto& button = built.Button(prefix + "upgradeButton");
        auto& cost = built.Label(prefix + "cost");
        AddDisabledLook(button, built.Object(prefix + "upgradeButtonShade"), cost);

        auto& handler = built.Object(prefix + "panel").AddComponent<StructureUpgradeHandler>();
        handler.structureType = offer.kind;
        handler.upgradeCostSO = offer.costs;
        handler.upgradeButton = &button;
        handler.costTextMesh = &cost;
        handler.levelTextMesh = &built.Label(prefix + "level");
        handler.lockObject = &built.Object(prefix + "lock");
        handler.maxLevelGO = &built.Object(prefix + "max");
        handler.isUnlockedByDefault = offer.unlockedByDefault;
        // The title travels beside the handler because the handler is never given it; otherwise it
        // goes only into the variables the card is built with.
        cards.push_back({engine::Ref<StructureUpgradeHandler>(&handler), offer.title});
    }
    return cards;
}

// ------------------------------------------------------------ artifacts

engine::Template<Artifact> ArtifactTemplate(std::shared_ptr<const UiScreen> ui) {
    // The template runs its lambda later, whenever a widget is needed, so the lambda holds its own
    // share of the screen and keeps it alive for as long as the template exists. Capturing a plain
    // reference would leave it dangling once the caller's screen is gone. Widgets are built
    // without a parent; the controller gets the container for them separately.
    return engine::Template<Artifact>("artifact", [ui](World& world) -> Artifact& {
        BuiltWidgets built = SceneKit::Build(world, *ui, "artifactWidget", nullptr);
        auto& widget = built.Root().AddComponent<Artifact>();
        widget.count = &built.Label("artifactCount");
        widget.level = &built.Label("artifactLevel");
        widget.iconImage = &built.Image("artifactIcon");
        widget.bar = &built.Image("artifactBar");
        widget.nameText = &built.Label("artifactName");
        return widget;
    });
}

// Wires the chest shop, the summary, the chest reveal and the controller that joins them. It takes
// the shared pointer, not just the screen, because the artifact template must share ownership. The
// tab comes in as a reference, so BuildTabs has to run first.
ArtifactsController& BuildArtifacts(World& world, const std::shared_ptr<const UiScreen>& uiShared,
                                    Transform& menu, const MetaContent& content,
                                    MainMenuButtons& artifactTab) {
    const UiScreen& ui = *uiShared;
    BuiltWidgets shop = SceneKit::Build(world, ui, "chestShop", &menu);
    auto& buy = shop.Button("buyButton");
    auto& price = shop.Label("chestCost");
    // The label and controller.cost further down both come from content.chestCost, which keeps the
    // price shown equal to the price the controller works with: a cost of 100 gives the text "100"
    // and the number 100.
    price.text = std::to_string(content.chestCost);
    AddDisabledLook(buy, shop.Object("buyButtonShade"), price);

    GameObject& summaryBack = shop.Object("artifactsSummary");
    auto& popup = summaryBack.AddComponent<ArtifactsInfoPopup>();
    // Shown lines stack from the top; hidden ones leave no gap.
    Transform& lines =
        SceneKit::Build(world, ui, "summaryLines", &summaryBack.transform()).Root().transform();
    const auto& instances = ui.Part("summaryLine").instances;
    for (std::size_t i = 0; i < instances.size(); ++i) {
        std::string name = VarOf(instances[i], "name");
        BuiltWidgets line =
            SceneKit::Build(world, ui, "summaryLine", &lines, instances[i], static_cast<int>(i));
        auto& text = line.Object(name).AddComponent<ArtifactInfoText>();
        text.descriptionTextMesh = &line.Label(name + "Description");
        text.percentTextMesh = &line.Label(name + "Percent");
        // The member is read from the slot first and then applied to the popup: for the name
        // hpText this sets popup.hpText. A popup field is filled only when its line is in the
        // file, which the summaryLine rows of kNeeds ask for.
        for (const SummarySlot& slot : kSummaryLines)
            if (name == slot.name) popup.*slot.field = &text;
    }

    // The reveal covers the artifact screen until it is claimed.
    BuiltWidgets reveal = SceneKit::Build(world, ui, "chestReveal", &menu);
    // The chest behaviour and its animator share the cover object, while the picture, the texts
    // and the claim button are separate widgets of the same part.
    GameObject& cover = reveal.Object("chest");
    auto& chest = cover.AddComponent<Chest>();
    cover.AddComponent<engine::Animator>().setController(ui.Animation("chest"));
    chest.claimButton = &reveal.Button("claimButton");
    chest.artifactImage = &reveal.Image("chestArtifact");
    chest.descriptionTextMesh = &reveal.Label("chestDescription");
    chest.chestBox = &reveal.Image("chestBox");
    chest.glow = &reveal.Object("chestGlow");
    chest.nameText = &reveal.Label("chestName");

    // The controller gets an object of its own instead of sitting on a widget of the artifact
    // screen. It is filled last because it refers to the popup, the buy button and the chest built
    // above.
    auto& controller =
        world.CreateObject("ArtifactsController").AddComponent<ArtifactsController>();
    controller.popup = &popup;
    controller.buyButton = &buy;
    controller.cost = content.chestCost;
    controller.chest = &chest;
    controller.artifactsSo = content.artifacts;
    controller.artifactTemplate = ArtifactTemplate(uiShared);
    controller.artifactsContainer = &shop.Object("artifactsContainer").transform();
    controller.artifactButton = &artifactTab;
    return controller;
}

// ------------------------------------------------------------ orbs, development

void BuildOrbFlight(World& world, const std::shared_ptr<const UiScreen>& ui, Transform& canvas,
                    const MetaContent& content, EvolutionBar& bar) {
    auto& claim = SceneKit::Build(world, *ui, "orbLayer", &canvas).Root().AddComponent<ClaimExp>();
    // The cast isn't checked at run time. It holds because the evolution bar sits on a screen
    // widget, whose transform is a RectTransform; moving the bar component to a plain object would
    // break it.
    claim.expDestination = static_cast<engine::RectTransform*>(&bar.transform());
    claim.expSpawnAmountMax = content.orbFlight.orbs;
    claim.coinsCircleRadius = content.orbFlight.scatterRadius;
    // The orb lambda runs long after this function has returned, so it takes a copy of the flight
    // settings and a share of the screen instead of referring to content, which the caller may
    // have dropped by then.
    OrbFlight flight = content.orbFlight;
    claim.expTemplate = engine::Template<UIExp>("orb", [flight, ui](World& w) -> UIExp& {
        auto& exp = SceneKit::Build(w, *ui, "orb", nullptr).Root().AddComponent<UIExp>();
        exp.spreadSpeed = flight.spreadSpeed;
        exp.moveSpeed = flight.moveSpeed;
        exp.pauseTimer = flight.rest;
        return exp;
    });
}

ForGD& BuildDevelopmentPanel(World& world, const UiScreen& ui, Transform& canvas) {
    auto& tools = world.CreateObject("ForGD").AddComponent<ForGD>();
    // The button listeners hold this Ref and test it on each click, so a click after the tools are
    // gone does nothing.
    engine::Ref<ForGD> dev(&tools);
    GameObject& panel = SceneKit::Build(world, ui, "devPanel", &canvas).Root();
    const auto& instances = ui.Part("devAction").instances;
    for (std::size_t i = 0; i < instances.size(); ++i) {
        std::string name = VarOf(instances[i], "name");
        auto& button = SceneKit::Build(world, ui, "devAction", &panel.transform(), instances[i],
                                       static_cast<int>(i))
                           .Button(name);
        for (const DevAction& action : kDevActions) {
            if (name != action.name) continue;
            // The method pointer is copied into the listener and joined with the object only on
            // the click: for devAddHC the call is ForGD::AddHC on the tools made above.
            auto run = action.run;
            button.onClick.AddListener([dev, run] {
                if (dev) (dev.get()->*run)();
            });
        }
    }
    engine::Ref<GameObject> panelRef(&panel);
    // Built on the canvas and not inside the panel. As a child of the panel it would vanish
    // together with it, and nothing could bring the panel back.
    auto& toggle = SceneKit::Build(world, ui, "devToggle", &canvas).Button("devPanelToggle");
    toggle.onClick.AddListener([panelRef] {
        // Flips the panel's own flag, so one button serves both ways: shown becomes hidden, hidden
        // becomes shown.
        if (panelRef) panelRef->SetActive(!panelRef->activeSelf());
    });
    return tools;
}

// Every tab and development button of the file must be one the code can wire.
template <class Known>
void CheckInstances(const UiScreen& ui, const char* part, const Known& known) {
    // Takes any table whose entries have a name, and compares the whole text, case included. If
    // the tabs in the file are upgradeTab and then questTab, the second has no row in kTabStates
    // and the complaint points at parts.tab.instances[1].name.
    const auto& instances = ui.Part(part).instances;
    for (std::size_t i = 0; i < instances.size(); ++i) {
        std::string name = VarOf(instances[i], "name");
        bool found = false;
        for (const auto& entry : known) found = found || name == entry.name;
        if (!found)
            ui.Fail(std::string("parts.") + part + ".instances[" + std::to_string(i) + "].name",
                    "\"" + name + "\" is not one the game can wire");
    }
}

}  // namespace

// Run this before building: BuildTabs and the other loops pass silently over a name they don't
// know and rely on this check to have refused it.
std::shared_ptr<const SceneKit::UiScreen> LoadMetaUi(const std::filesystem::path& contentDir) {
    auto ui = SceneKit::LoadUiScreen(contentDir, "meta", kNeeds);
    CheckInstances(*ui, "tab", kTabStates);
    CheckInstances(*ui, "summaryLine", kSummaryLines);
    CheckInstances(*ui, "devAction", kDevActions);
    // The results are dropped on purpose. The builders ask for these two animations later, and
    // asking now makes a failed lookup surface at load, before any object exists.
    ui->Animation("evolution");
    ui->Animation("chest");
    return ui;
}

// Expects screens.ui to be set, since it is dereferenced at once. The returned parts are plain
// pointers and Refs to objects that live in the world; development stays null outside developer
// mode, so test it before use.
MetaSceneParts BuildMetaScene(World& world, const MetaContent& content,
                              const MetaScreens& screens) {
    MetaSceneParts parts;
    const auto& uiShared = screens.ui;
    const UiScreen& ui = *uiShared;
    Transform& upgradeRoot = screens.upgradeMenu.transform();

    // The listener has to be enabled before the cards announce their levels.
    auto& listener =
        world.CreateObject("UpgradeUnitsListener").AddComponent<UpgradeUnitsListener>();
    listener.unitUpgradesSO = content.unitUpgrades;
    // Goes through every unit type rather than content.units, so a type without a card has a
    // record too. Only the type is set here; the rest of the record keeps its defaults.
    for (UnitType type : AllValues<UnitType>()) {
        UnitUpgrade unit;
        unit.Type = type;
        listener.units.push_back(unit);
    }
    parts.unitUpgrades = &listener;
    parts.structures =
        &world.CreateObject("StructureController").AddComponent<StructureController>();

    EvolutionBar& bar = BuildEvolutionBar(world, ui, upgradeRoot, content);
    int index = 0;
    for (const UnitCard& card : content.units)
        parts.unitCards.push_back(
            BuildUnitCard(world, ui, upgradeRoot, card, index++, content, screens.unitStats));
    parts.structureCards = BuildStructures(world, ui, upgradeRoot, content);
    // The notifier sits on the upgrade screen itself. It is created here because two later steps
    // complete the chain: it receives the upgrade tab, and the coins wallet receives it.
    auto& notifier = screens.upgradeMenu.gameObject().AddComponent<UpgradeMenu>();

    Tabs tabs = BuildTabs(world, ui, screens.mainMenu.transform());
    notifier.upgradeMenuButton = tabs.upgrade;
    parts.artifacts = &BuildArtifacts(world, uiShared, screens.upgradeMetaMenu.transform(), content,
                                      *tabs.artifacts);

    Wallets wallets = BuildWallets(world, ui, screens.canvas);
    // Neither builder knows of the other's object, so the wallet and the notifier can only be
    // joined here, once both exist.
    wallets.coins->upgradeMenu = &notifier;
    parts.coinsWalletIcon = wallets.coinsIcon;
    parts.hardCurrencyWalletIcon = wallets.hardIcon;
    BuildOrbFlight(world, uiShared, screens.canvas, content, bar);
    BuildEvolutionReveal(world, ui, screens.canvas, content.evolutionTexts);
    // A player's game has no trace of the designer tools.
    if (GameServices::Of(world).developerMode)
        parts.development = &BuildDevelopmentPanel(world, ui, screens.canvas);
    return parts;
}

}  // namespace Talgrove
