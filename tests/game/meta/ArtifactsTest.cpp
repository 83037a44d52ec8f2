/*
 * Drives the artifact screen from purchase to bonus: a chest is paid from the hard currency
 * wallet, a type is drawn, the claim adds it to the inventory, and the widgets, summary lines and
 * percentages follow. Build wires the screen by hand and Begin then starts it; tests that need an
 * earlier save put it into the preferences before Build. Restart removes the screen and builds
 * another on the same store, which is how the tests check what was saved. The last tests cover the
 * JSON form of a record, the tables and the percent text without a screen.
 */
#include <algorithm>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "MetaWorld.h"
#include "engine/Debug.h"
#include "game/meta/ArtifactsController.h"

namespace {

using namespace meta_testing;

// Percentages chosen so each pair sums to a telling number; every row has
// three levels, so level 2 is the top.
std::shared_ptr<const ArtifactsSO> Tables() {
    // An artifact starts at level 0 and needs 2 more copies to reach level 1, then 3 more for
    // level 2. Percent is indexed by the same level, so a plain row gives 1, 2 and 3 percent.
    auto tables = std::make_shared<ArtifactsSO>();
    tables->amountForUpgradeLevel = {2, 3};
    for (ArtifactType type : AllValues<ArtifactType>()) {
        ArtifactPercentage row;
        row.Type = type;
        row.Icon = "icon_" + std::string(ToString(type));
        row.Description = "about " + std::string(ToString(type));
        row.Percent = {1, 2, 3};
        tables->artifacts.push_back(row);
    }
    // Indexing by number relies on the loop above pushing rows in enum order, with AttackDamage at
    // 0 and AttackDamage2 at 5. At level 0 this pair gives 5 + 3 = 8.
    tables->artifacts[0].Percent = {5, 6, 7};       // AttackDamage
    tables->artifacts[5].Percent = {3, 4, 5};       // AttackDamage2
    tables->artifacts[4].Percent = {7.5f, 10, 12};  // Income
    return tables;
}

// The artifact screen: hard wallet, chest shop, reveal panel, inventory,
// summary and the artifact tab.
class ArtifactsTest : public ::testing::Test {
protected:
    // Raw pointers to objects that live in the world. Restart replaces them all, so a pointer or
    // reference a test took earlier must not be used after it.
    struct Screen {
        ArtifactsController* controller = nullptr;
        Chest* chest = nullptr;
        ArtifactsInfoPopup* popup = nullptr;
        MainMenuButtons* tab = nullptr;
        engine::GameObject* root = nullptr;
    };

    void Build(const char* hard, std::uint32_t cost = 100) {
        // The wallet is added only when there is none, and hard is its starting amount. Restart
        // passes null by default, and the wallet then comes up with the stored amount: 250 less
        // one chest is 150 after a restart.
        if (!wallet) wallet = &mw.AddHard(hard);
        auto& root = mw.Ui("artifactScreen");
        Screen s;
        s.root = &root;
        auto part = [&](const std::string& name, glm::vec2 at = {540, 960}) -> engine::GameObject& {
            auto& object = mw.world.CreateUIObject(name, &root.transform());
            auto& rect = static_cast<engine::RectTransform&>(object.transform());
            rect.setAnchors({0, 0}, {0, 0});
            rect.setAnchoredPosition(at);
            rect.setSizeDelta({200, 100});
            return object;
        };
        auto& popupObject = part("summary");
        s.popup = &popupObject.AddComponent<ArtifactsInfoPopup>();
        // Each summary line needs its own object, since a line is hidden by switching that object
        // off, and two text children that Line reads back.
        auto line = [&](const std::string& name) {
            auto& object = mw.world.CreateUIObject(name, &popupObject.transform());
            auto& text = object.AddComponent<ArtifactInfoText>();
            text.descriptionTextMesh =
                &mw.world.CreateUIObject(name + "Description", &object.transform())
                     .AddComponent<engine::Text>();
            text.percentTextMesh = &mw.world.CreateUIObject(name + "Percent", &object.transform())
                                        .AddComponent<engine::Text>();
            return &text;
        };
        s.popup->attackText = line("attackText");
        s.popup->attackSpeedText = line("attackSpeedText");
        s.popup->hpText = line("hpText");
        s.popup->hpStructureText = line("hpStructureText");
        s.popup->incomeText = line("incomeText");

        auto& buyObject = part("buyButton", {540, 1500});
        buyObject.AddComponent<engine::Image>();
        auto& buy = buyObject.AddComponent<engine::Button>();

        auto& chestObject = part("chest");
        chestObject.AddComponent<engine::CanvasGroup>();
        s.chest = &chestObject.AddComponent<Chest>();
        auto controller = std::make_shared<engine::AnimatorController>();
        controller->clips.push_back({"ChestShow", 0.3f, false, {}});
        // ChestHide raises ChestHidden at its end, 0.3 seconds in, so a test that expects the
        // chest to be gone must let more time than that pass after the claim.
        controller->clips.push_back({"ChestHide", 0.3f, false, {{0.3f, "ChestHidden"}}});
        controller->triggers.emplace_back("Show", "ChestShow");
        controller->triggers.emplace_back("Hide", "ChestHide");
        chestObject.AddComponent<engine::Animator>().setController(controller);
        auto& claimObject = part("claimButton", {540, 400});
        claimObject.AddComponent<engine::Image>();
        s.chest->claimButton = &claimObject.AddComponent<engine::Button>();
        claimObject.SetActive(false);
        s.chest->artifactImage = &part("chestArtifact").AddComponent<engine::Image>();
        s.chest->descriptionTextMesh = &part("chestDescription").AddComponent<engine::Text>();

        auto& tabObject = part("artifactsTabSlot");
        s.tab = &tabObject.AddComponent<MainMenuButtons>();
        s.tab->changeStateTo = Managers::GameState::UpgradeMetaMenu;
        s.tab->lockedObject = &part("artifactsTabLock");
        s.tab->notificationObject = &part("artifactsTabBadge");
        s.tab->notificationObject->SetActive(false);

        auto& container = part("artifactsContainer");
        auto& controllerObject = mw.world.CreateObject("ArtifactsController", &root.transform());
        auto& artifacts = controllerObject.AddComponent<ArtifactsController>();
        artifacts.popup = s.popup;
        artifacts.buyButton = &buy;
        artifacts.cost = cost;
        artifacts.chest = s.chest;
        artifacts.artifactsSo = Tables();
        artifacts.artifactsContainer = &container.transform();
        artifacts.artifactButton = s.tab;
        artifacts.artifactTemplate =
            engine::Template<Artifact>("artifact", [](engine::World& w) -> Artifact& {
                // The lambda captures nothing, so it does not depend on the locals of Build, which
                // are gone by the time a test claims an artifact and needs a widget.
                auto& object = w.CreateUIObject("artifactWidget");
                auto& widget = object.AddComponent<Artifact>();
                widget.count =
                    &w.CreateUIObject("count", &object.transform()).AddComponent<engine::Text>();
                widget.level =
                    &w.CreateUIObject("level", &object.transform()).AddComponent<engine::Text>();
                widget.iconImage =
                    &w.CreateUIObject("icon", &object.transform()).AddComponent<engine::Image>();
                widget.bar =
                    &w.CreateUIObject("bar", &object.transform()).AddComponent<engine::Image>();
                return widget;
            });
        s.controller = &artifacts;
        screen = s;
    }

    // The scene ends (its objects are removed) and a fresh one is built on the same store.
    void Restart(const char* hard = nullptr) {
        mw.world.Destroy(*screen.root);
        mw.world.Destroy(wallet->gameObject());
        mw.Step();
        // Without this reset Build would skip AddHard and the new screen would run against the
        // destroyed wallet.
        wallet = nullptr;
        Build(hard);
        mw.Begin();
    }

    void Claim() {
        // A failed ASSERT leaves only this helper; the calling test goes on.
        ASSERT_TRUE(screen.chest->claimButton->gameObject().activeSelf());
        screen.chest->claimButton->onClick.Invoke();
    }
    Artifact* Widget(ArtifactType type) const {
        // Null means the type has no widget yet, so tests check the result before reading its
        // texts.
        for (const auto& widget : screen.controller->Widgets())
            if (widget->Type() == type) return widget.get();
        return nullptr;
    }
    std::string Line(const engine::Ref<ArtifactInfoText>& line) const {
        if (!line->gameObject().activeSelf()) return "<hidden>";
        return line->descriptionTextMesh->text + " " + line->percentTextMesh->text;
    }
    static std::string Inventory(ArtifactType type, int level, int count, int amount) {
        // This text is compared with the stored string character by character, so the key order
        // and the absence of spaces must match what ArtifactInfo writes.
        return "{\"type\":" + std::to_string(static_cast<int>(type)) +
               ",\"level\":" + std::to_string(level) + ",\"count\":" + std::to_string(count) +
               ",\"amountForUpgrade\":" + std::to_string(amount) + "}";
    }
    // Every type at its top level but the ones listed.
    std::string AllAtTopBut(std::set<ArtifactType> open) const {
        // Types in open are left out of the save altogether, which makes them unowned rather than
        // owned at a low level. The size check puts a comma before every entry but the first, when
        // text is still just the opening bracket.
        std::string text = "[";
        for (ArtifactType type : AllValues<ArtifactType>()) {
            if (open.count(type)) continue;
            if (text.size() > 1) text += ",";
            text += Inventory(type, 2, 0, 3);
        }
        return text + "]";
    }

    MetaWorld mw;
    HardCurrencyManager* wallet = nullptr;
    Screen screen;
};

TEST_F(ArtifactsTest, TheFirstChestIsPaidDrawnAndClaimedIntoTheInventory) {
    Build("150");
    mw.Begin();
    auto& buy = *screen.controller->buyButton;
    ASSERT_TRUE(buy.interactable);
    mw.Tap(buy);
    EXPECT_EQ(wallet->Currency(), 50u);
    EXPECT_EQ(mw.Stored("hardCurrencySave"), "50");
    EXPECT_FALSE(buy.gameObject().activeSelf());
    ASSERT_TRUE(screen.chest->IsShown());
    // The draw is not fixed in advance, so the later checks are built from the type that came out.
    ArtifactType drawn = screen.chest->Type();
    EXPECT_EQ(screen.chest->descriptionTextMesh->text, "about " + std::string(ToString(drawn)));
    EXPECT_EQ(screen.chest->artifactImage->sprite, "icon_" + std::string(ToString(drawn)));

    Claim();
    EXPECT_TRUE(buy.gameObject().activeSelf());
    EXPECT_FALSE(screen.chest->claimButton->gameObject().activeSelf());
    Artifact* widget = Widget(drawn);
    ASSERT_NE(widget, nullptr);
    EXPECT_EQ(widget->level->text, "Level: 1");
    EXPECT_EQ(widget->count->text, "0/2");
    EXPECT_FLOAT_EQ(widget->bar->fillAmount, 0.f);
    EXPECT_EQ(widget->iconImage->sprite, "icon_" + std::string(ToString(drawn)));
    EXPECT_GT(screen.controller->GetSameArtifactsPercentage(drawn), 0.f);
    mw.Run(0.4);
    EXPECT_FALSE(screen.chest->IsShown());
}

TEST_F(ArtifactsTest, ClaimsCountUpToTheNextLevelsAmount) {
    Build("0");
    mw.Begin();
    auto* controller = screen.controller;
    // The first claim only gives ownership, at count 0. The second makes 1 of 2, and the third
    // reaches 2, which raises the stored level to 1, clears the count and sets the next amount to
    // 3.
    controller->ClaimArtifact(ArtifactType::UnitHP);
    Artifact* widget = Widget(ArtifactType::UnitHP);
    ASSERT_NE(widget, nullptr);
    EXPECT_EQ(widget->count->text, "0/2");
    controller->ClaimArtifact(ArtifactType::UnitHP);
    EXPECT_EQ(widget->count->text, "1/2");
    EXPECT_FLOAT_EQ(widget->bar->fillAmount, 0.5f);
    controller->ClaimArtifact(ArtifactType::UnitHP);
    EXPECT_EQ(widget->count->text, "0/3");
    EXPECT_EQ(widget->level->text, "Level: 2");
    EXPECT_EQ(controller->Inventory().size(), 1u);
    EXPECT_EQ(controller->Inventory()[0], (ArtifactInfo{ArtifactType::UnitHP, 1, 0, 3}));
    EXPECT_FLOAT_EQ(controller->GetArtifactPercentage(ArtifactType::UnitHP), 2.f);
}

TEST_F(ArtifactsTest, AtTheTopLevelATypeShowsMaxAndIsNeverDrawnAgain) {
    // The save is one claim short of the top: count 2 of 3 at level 1.
    mw.prefs.SetString("artifactsSave", "[" + Inventory(ArtifactType::Income, 1, 2, 3) + "]");
    Build("1000");
    mw.Begin();
    auto* controller = screen.controller;
    controller->ClaimArtifact(ArtifactType::Income);
    Artifact* widget = Widget(ArtifactType::Income);
    ASSERT_NE(widget, nullptr);
    EXPECT_EQ(widget->count->text, "MAX");
    EXPECT_FLOAT_EQ(widget->bar->fillAmount, 1.f);
    EXPECT_TRUE(controller->IsAtMaximum(ArtifactType::Income));
    // The last amount has been used: the record keeps the one it had.
    EXPECT_EQ(controller->Inventory()[0], (ArtifactInfo{ArtifactType::Income, 2, 0, 3}));
    for (int i = 0; i < 30; ++i) {
        controller->OnBuyButtonClick();
        EXPECT_NE(screen.chest->Type(), ArtifactType::Income);
    }
}

TEST_F(ArtifactsTest, TheDrawTakesEveryTypeNotAtItsTopAndNoOther) {
    mw.prefs.SetString("artifactsSave",
                       AllAtTopBut({ArtifactType::AttackSpeed, ArtifactType::Income2}));
    Build("5000");
    mw.Begin();
    std::set<ArtifactType> drawn;
    for (int i = 0; i < 40; ++i) {
        // The handler is called directly, so draws go on although no chest is claimed in between.
        // The end balance shows that all 40 were paid for: 5000 - 40 * 100 = 1000.
        screen.controller->OnBuyButtonClick();
        drawn.insert(screen.chest->Type());
    }
    EXPECT_EQ(drawn, (std::set<ArtifactType>{ArtifactType::AttackSpeed, ArtifactType::Income2}));
    EXPECT_EQ(wallet->Currency(), 1000u);
}

TEST_F(ArtifactsTest, WithEveryTypeAtTheTopTheChestCannotBeBought) {
    mw.prefs.SetString("artifactsSave", AllAtTopBut({}));
    Build("500");
    mw.Begin();
    // 500 would pay for a chest, so only the lack of a type to draw can keep the button off.
    // Adding currency must not switch it on either.
    EXPECT_FALSE(screen.controller->buyButton->interactable);
    wallet->AddCurrency(100);
    EXPECT_FALSE(screen.controller->buyButton->interactable);
}

TEST_F(ArtifactsTest, BothMembersOfAPairAddUpEverywhere) {
    // AttackDamage2 is saved ahead of AttackDamage, yet the summary line must carry the
    // AttackDamage description, so the save order has no say in it.
    mw.prefs.SetString("artifactsSave", "[" + Inventory(ArtifactType::AttackDamage2, 0, 0, 2) +
                                            "," + Inventory(ArtifactType::AttackDamage, 0, 1, 2) +
                                            "," + Inventory(ArtifactType::Income, 0, 0, 2) + "]");
    Build("0");
    mw.Begin();
    auto* controller = screen.controller;
    EXPECT_FLOAT_EQ(controller->GetSameArtifactsPercentage(ArtifactType::AttackDamage), 8.f);
    EXPECT_FLOAT_EQ(controller->GetSameArtifactsPercentage(ArtifactType::AttackDamage2), 8.f);
    EXPECT_FLOAT_EQ(controller->GetCalculatedSameArtifactsPercentage(ArtifactType::AttackDamage),
                    0.08f);
    // Asking for a member that is not owned still gives the sum of its pair: Income alone adds 7.5
    // at level 0.
    EXPECT_FLOAT_EQ(controller->GetSameArtifactsPercentage(ArtifactType::Income2), 7.5f);
    EXPECT_FLOAT_EQ(controller->GetSameArtifactsPercentage(ArtifactType::UnitHP), 0.f);
    EXPECT_TRUE(engine::Debug::Contains("Percent for +AttackDamage2 = 3"));
    EXPECT_EQ(Line(screen.popup->attackText), "about AttackDamage +8%");
    EXPECT_EQ(Line(screen.popup->incomeText), "about Income +7.5%");
    EXPECT_EQ(Line(screen.popup->hpText), "<hidden>");
    EXPECT_EQ(Line(screen.popup->attackSpeedText), "<hidden>");
    EXPECT_EQ(Line(screen.popup->hpStructureText), "<hidden>");
    // EXPECT_THROW cannot look at the message, so the exception is caught by hand to check that
    // its text mentions the type.
    try {
        controller->GetSameArtifactsPercentage(static_cast<ArtifactType>(10));
        FAIL() << "a type outside the enumeration was accepted";
    } catch (const std::out_of_range& error) {
        EXPECT_NE(std::string(error.what()).find("type"), std::string::npos);
    }
}

TEST_F(ArtifactsTest, WithNothingOwnedEveryLineIsHiddenAndEveryBonusIsZero) {
    Build("0");
    mw.Begin();
    EXPECT_TRUE(engine::Debug::Contains("No saved artifacts found."));
    for (ArtifactType type : AllValues<ArtifactType>())
        EXPECT_EQ(screen.controller->GetArtifactPercentage(type), 0.f) << ToString(type);
    for (const auto* line :
         {&screen.popup->attackText, &screen.popup->hpText, &screen.popup->attackSpeedText,
          &screen.popup->hpStructureText, &screen.popup->incomeText})
        EXPECT_EQ(Line(*line), "<hidden>");
}

TEST_F(ArtifactsTest, TheMenuOpensForGoodTheFirstTimeAChestIsAffordable) {
    Build("60");
    mw.Begin();
    EXPECT_TRUE(screen.tab->lockedObject->activeSelf());
    EXPECT_FALSE(screen.controller->buyButton->interactable);
    EXPECT_EQ(mw.Stored("artifactMenuUnlocked"), "false");
    // 60 + 40 is exactly the cost of 100, which is already enough.
    wallet->AddCurrency(40);
    EXPECT_FALSE(screen.tab->lockedObject->activeSelf());
    EXPECT_TRUE(screen.tab->notificationObject->activeSelf());
    EXPECT_EQ(mw.Stored("artifactMenuUnlocked"), "true");
    // Back at 50 the badge goes off and the button is disabled, but the lock stays open. After the
    // restart 50 still does not pay for a chest, so the open tab can only come from the stored
    // flag.
    wallet->SpendCurrency(50);
    EXPECT_FALSE(screen.tab->lockedObject->activeSelf());
    EXPECT_FALSE(screen.tab->notificationObject->activeSelf());
    EXPECT_FALSE(screen.controller->buyButton->interactable);
    Restart();
    EXPECT_FALSE(screen.tab->lockedObject->activeSelf());
}

TEST_F(ArtifactsTest, TooLittleHardCurrencyBuysNothing) {
    Build("99");
    mw.Begin();
    // The balance is one below the price. A direct call does not go through the disabled button,
    // so the handler itself has to refuse and leave nothing pending.
    screen.controller->OnBuyButtonClick();
    EXPECT_EQ(wallet->Currency(), 99u);
    EXPECT_FALSE(screen.chest->IsShown());
    EXPECT_EQ(screen.controller->PendingChest(), ArtifactsController::kNoPendingChest);
}

// A claim is stored at once: a game killed before the next scene reload keeps it.
TEST_F(ArtifactsTest, EveryClaimIsStoredAtOnce) {
    Build("0");
    mw.Begin();
    screen.controller->ClaimArtifact(ArtifactType::StructuresHP);
    EXPECT_EQ(mw.Stored("artifactsSave"),
              "[" + Inventory(ArtifactType::StructuresHP, 0, 0, 2) + "]");
    screen.controller->ClaimArtifact(ArtifactType::StructuresHP);
    EXPECT_EQ(mw.Stored("artifactsSave"),
              "[" + Inventory(ArtifactType::StructuresHP, 0, 1, 2) + "]");
    Restart();
    Artifact* widget = Widget(ArtifactType::StructuresHP);
    ASSERT_NE(widget, nullptr);
    EXPECT_EQ(widget->count->text, "1/2");
    // One claim beyond ownership leaves the level at 0, so the bonus is still the first Percent
    // entry, 1.
    EXPECT_EQ(Line(screen.popup->hpStructureText), "about StructuresHP +1%");
}

// The price is stored at the purchase, and so is the draw: a chest left
// unclaimed comes back on the next start until it is claimed.
TEST_F(ArtifactsTest, ABoughtChestIsOfferedAgainUntilItIsClaimed) {
    Build("250");
    mw.Begin();
    screen.controller->OnBuyButtonClick();
    ArtifactType drawn = screen.chest->Type();
    EXPECT_EQ(mw.Stored("artifactChestPending"), std::to_string(static_cast<int>(drawn)));
    Restart();
    EXPECT_EQ(wallet->Currency(), 150u);  // not charged again
    ASSERT_TRUE(screen.chest->IsShown());
    EXPECT_EQ(screen.chest->Type(), drawn);
    EXPECT_FALSE(screen.controller->buyButton->gameObject().activeSelf());
    // A second restart without a claim shows that merely offering the chest again does not use it
    // up.
    Restart();
    ASSERT_TRUE(screen.chest->IsShown());
    Claim();
    EXPECT_EQ(screen.controller->PendingChest(), ArtifactsController::kNoPendingChest);
    EXPECT_NE(Widget(drawn), nullptr);
    Restart();
    EXPECT_FALSE(screen.chest->IsShown());
    EXPECT_TRUE(screen.controller->buyButton->gameObject().activeSelf());
    // The chest was shown on three screens in a row but must be granted only once.
    EXPECT_EQ(screen.controller->Inventory().size(), 1u);
}

TEST(ArtifactInfoTest, StoredTextKeepsTheFieldOrderAndReadsAnyOrder) {
    ArtifactInfo info{ArtifactType::UnitHP2, 2, 1, 4};
    EXPECT_EQ(info.ToJson().dump(), R"({"type":7,"level":2,"count":1,"amountForUpgrade":4})");
    // Missing keys read as 0, here level and amountForUpgrade, and the unknown key is ignored, so
    // a save with fewer or more fields still loads.
    auto read =
        ArtifactInfo::FromJson(nlohmann::json::parse(R"({"count":3,"extra":true,"type":4})"));
    EXPECT_EQ(read, (ArtifactInfo{ArtifactType::Income, 0, 3, 0}));
}

TEST(ArtifactTablesTest, ATypeListedTwiceIsRefused) {
    ArtifactsSO tables;
    tables.artifacts.push_back({ArtifactType::UnitHP, "a", "b", {1}});
    tables.artifacts.push_back({ArtifactType::UnitHP, "c", "d", {2}});
    // Adding the rows does not throw; the duplicate is found when the type is looked up.
    EXPECT_THROW(tables.GetIcon(ArtifactType::UnitHP), std::logic_error);
}

TEST(ArtifactTablesTest, PercentsReadInTheirShortestForm) {
    // 0.1f has no exact binary form, so the text must be the short one and not the digits of the
    // stored value, such as 0.100000001.
    const std::pair<float, const char*> cases[] = {
        {8, "8"}, {7.5f, "7.5"}, {12.25f, "12.25"}, {0.1f, "0.1"}, {100, "100"}};
    for (auto [value, text] : cases) EXPECT_EQ(FormatPercent(value), text);
}

}  // namespace
