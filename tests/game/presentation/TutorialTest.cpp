/*
 * Drives the tutorial through a complete small scene: buttons to highlight, a fader that dims the
 * screen, and currency events that start steps. A test loads the scene with a chosen stored list
 * of passed steps, raises an event or taps a button, and then reads the active step, the dimmer,
 * the arrow, the time scale and the stored text. Taps go through the screen's raycast, so a
 * covered button really is out of reach. Passed steps live in the preferences, which outlast a
 * scene reload, while the controller and buttons are built anew with each load.
 */
#include <algorithm>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "GameTestWorld.h"
#include "ShippedContent.h"
#include "TestButton.h"
#include "engine/Debug.h"
#include "engine/Time.h"
#include "engine/UI.h"
#include "game/battle/CurrencyManager.h"
#include "game/flow/Fader.h"
#include "game/flow/GameManager.h"
#include "game/meta/CoinsManager.h"
#include "game/meta/HardCurrencyManager.h"
#include "game/presentation/TutorialController.h"
#include "game/presentation/TutorialPointInfo.h"
#include "game/scene/TutorialScene.h"
#include "game/scene/UiKit.h"

namespace {

using namespace Talgrove;
using engine::Button;
using engine::Ref;
using Managers::GameManager;
using Managers::GameState;
using SceneKit::Place;

// The stored text of the list with the given steps passed.
std::string StoredWith(std::initializer_list<Tutorials> passed) {
    // The tests compare stored text exactly, so the members must keep the order in which they are
    // written, ID before IsPassed. A plain json object would sort its keys.
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (Tutorials id : AllValues<Tutorials>()) {
        bool isPassed = std::find(passed.begin(), passed.end(), id) != passed.end();
        // A braced list of pairs that begin with a string becomes a JSON object, so each entry is
        // an object and not a nested array.
        list.push_back({{"ID", static_cast<int>(id)}, {"IsPassed", isPassed}});
    }
    return list.dump();
}

// Names the seven real steps. None is not marked as passed, and the controller still has to treat
// this list as complete.
std::string EveryStepPassed() {
    return StoredWith({Tutorials::StartTutorial_1, Tutorials::StartTutorial_2,
                       Tutorials::UnlockUnit_1, Tutorials::UnlockUnit_2, Tutorials::UnlockUnit_3,
                       Tutorials::BuyArtifact_1, Tutorials::BuyArtifact_2});
}

// A scene with a game manager, the seven buttons the steps highlight, the
// fader on its own top canvas and the tutorial built over them, loaded as
// a scene (so a reload rebuilds it).
class TutorialWorld : public testing_support::GameTestWorld {
public:
    // The last one, otherButton, is highlighted by no step tested here. It stands for the rest of
    // the screen: it must be blocked while a step is shown and work again afterwards.
    static constexpr const char* kButtons[] = {"startGameButton",    "unit1Button", "upgradeTab",
                                               "Unit2_unlockButton", "battleTab",   "artifactsTab",
                                               "buyButton",          "otherButton"};

    TutorialWorld() {
        // The scene is registered as a function, so each LoadScene(0) runs BuildScene again. It
        // captures this, so the object must stay where it was constructed.
        world.RegisterScene(0, "tutorial", [this](engine::World& w) { BuildScene(w); });
    }

    // Loads the scene and runs its first frame.
    void Load(const std::string& stored = "") {
        // The list goes into the preferences before the scene loads, because the controller deals
        // with the store as it wakes. An empty argument leaves the key alone, which on a new world
        // means a store that was never written.
        if (!stored.empty()) prefs.SetString("TutorialPassed", stored);
        world.LoadScene(0);
        Step();
    }

    // Looked up afresh on each call, since the controller removes itself once the tutorial is
    // complete and a reload replaces it. It returns null when there is none, and Active then
    // reports None.
    TutorialController* Controller() { return world.FindObjectOfType<TutorialController>(); }
    Tutorials Active() { return Controller() ? Controller()->ActiveTutorialID() : Tutorials::None; }
    Fader& TheFader() { return *world.FindObjectOfType<Fader>(); }
    // Dimmed and Clear are not opposites: a fade caught halfway, or a dark cover that lets taps
    // through, is neither. Tests therefore check for the exact state they expect.
    bool Dimmed() {
        const auto& group = *TheFader()._canvasGroup;
        return group.alpha == TutorialController::kDimAmount && group.blocksRaycasts;
    }
    bool Clear() {
        const auto& group = *TheFader()._canvasGroup;
        return group.alpha == 0 && !group.blocksRaycasts;
    }
    // An unknown name throws instead of adding an empty entry to the map.
    Button& ButtonNamed(const std::string& name) { return *buttons.at(name); }
    // Whether a tap on the button's centre reaches it.
    bool TakesTap(const std::string& name) {
        Button& button = ButtonNamed(name);
        auto centre = static_cast<engine::RectTransform&>(button.transform()).WorldRect().center();
        // Both halves are needed: a button can be interactable and still lie under the dimmer, or
        // be the topmost hit and still be disabled.
        return button.IsInteractable() && engine::ui::Raycast(world, centre).button == &button;
    }
    void Click(const std::string& name) { Tap(ButtonNamed(name)); }
    // The button whose arrow shows, if one does.
    engine::Transform* ArrowParent() {
        auto* controller = Controller();
        if (!controller || !controller->tutorialArrow) return nullptr;
        const engine::GameObject& arrow = controller->tutorialArrow->gameObject();
        if (!arrow.activeInHierarchy()) return nullptr;
        // The arrow hangs two levels below the button it points at, so its grandparent is the
        // highlighted button. An arrow that exists but is hidden counts as none.
        return arrow.transform().parent()->parent();
    }
    // Searches by object name across the whole world and skips released objects, so hints left
    // from a finished step do not count.
    bool AnyHintShown() {
        for (auto* object : world.Objects())
            if (!object->released() && object->name() == "hint" && object->activeInHierarchy())
                return true;
        return false;
    }
    std::string Stored() { return prefs.GetString("TutorialPassed"); }

    // These three raise the money events directly with the amount to report, so a test can jump to
    // any amount without earning or spending.
    void Battle(std::uint32_t amount) {
        Managers::CurrencyManager::MoneyChangedEvent(world).Invoke(amount);
    }
    void Soft(std::uint32_t amount) { CoinsManager::MoneyChangedEvent(world).Invoke(amount); }
    void Hard(std::uint32_t amount) {
        HardCurrencyManager::HardCurrencyChangeEvent(world).Invoke(amount);
    }
    void State(GameState state) { GameManager::Instance(world)->ChangeState(state); }

    std::map<std::string, Ref<Button>> buttons;
    // Taps per button, counted by the buttons' own listeners. BuildScene clears the buttons but
    // not these counts, so they carry on across a reload.
    std::map<std::string, int> clicks;

private:
    void BuildScene(engine::World& w) {
        w.CreateObject("GameManager").AddComponent<GameManager>();
        auto& canvas = w.CreateUIObject("MainCanvas");
        canvas.AddComponent<engine::Canvas>();
        buttons.clear();
        float y = 1700;
        for (const char* name : kButtons) {
            auto& button = testing_support::MakeButton(w, name, canvas.transform(),
                                                       Place::At({0, 0}, {540, y}, {400, 150}));
            // The listener keeps its own copy of this string and uses it as the key to count
            // under.
            std::string key = name;
            button.onClick.AddListener([this, key] { ++clicks[key]; });
            buttons[key] = &button;
            // The buttons are 150 high and placed 200 apart, which leaves gaps of 50. A tap at one
            // button's centre therefore never lands on a neighbour.
            y -= 200;
        }
        auto& faderCanvas = w.CreateUIObject("FaderCanvas");
        // The high order puts the cover above the main canvas, so it can block the buttons there
        // once it takes raycasts.
        faderCanvas.AddComponent<engine::Canvas>().sortingOrder = 1000;
        auto& cover = SceneKit::Panel(w, "fader", faderCanvas.transform(), Place::Fill(),
                                      engine::Color::Black());
        auto& group = cover.gameObject().AddComponent<engine::CanvasGroup>();
        // The cover starts transparent and lets taps through, which is the state Clear describes.
        group.alpha = 0;
        group.interactable = false;
        group.blocksRaycasts = false;
        cover.gameObject().AddComponent<Fader>()._canvasGroup = &group;
        // Comes last, once the buttons and the fader exist. The tutorial's layout comes from the
        // shipped content, so these tests exercise the real data.
        BuildTutorial(w, *LoadTutorialUi(testing_support::ShippedContent()));
    }
};

// ------------------------------------------------------------ store

TEST(TutorialPointInfoTest, ReadsMembersInAnyOrderAndKeepsDefaultsForMissingOnes) {
    struct Case {
        const char* json;
        Tutorials id;
        bool isPassed;
    };
    // Unknown members are ignored, and missing ones take their defaults. An empty object therefore
    // reads as the first step, not yet passed, and not as None.
    const Case cases[] = {
        {R"({"ID":4,"IsPassed":true})", Tutorials::UnlockUnit_3, true},
        {R"({"IsPassed":true,"ID":6})", Tutorials::BuyArtifact_2, true},
        {R"({"ID":2,"colour":"red"})", Tutorials::UnlockUnit_1, false},
        {R"({})", Tutorials::StartTutorial_1, false},
    };
    for (const Case& c : cases) {
        auto info = TutorialPointInfo::FromJson(nlohmann::json::parse(c.json));
        EXPECT_EQ(info.ID, c.id) << c.json;
        EXPECT_EQ(info.IsPassed, c.isPassed) << c.json;
    }
    TutorialPointInfo stored{Tutorials::BuyArtifact_1, true};
    // The exact text matters: ID comes first and is written as a number.
    EXPECT_EQ(stored.ToJson().dump(), R"({"ID":5,"IsPassed":true})");
}

TEST(TutorialControllerTest, AFreshStoreHoldsEightOpenStepsBeforeTheFirstStepStarts) {
    TutorialWorld t;
    t.world.LoadScene(0);  // woken, first frame not yet run
    // The list is already written when the scene wakes, yet no step is active until the first
    // frame runs.
    EXPECT_EQ(t.Stored(), StoredWith({}));
    EXPECT_EQ(t.Active(), Tutorials::None);
    t.Step();
    EXPECT_EQ(t.Active(), Tutorials::StartTutorial_1);
}

TEST(TutorialControllerTest, ADamagedStoreStartsTheListAfresh) {
    TutorialWorld t;
    // Well-formed JSON whose members have the wrong types: text for the ID and a number for the
    // flag. Parsing succeeds, so it is reading the members that has to fail and lead to a fresh
    // list.
    t.Load(R"([{"ID":"first","IsPassed":1}])");
    EXPECT_EQ(t.Stored(), StoredWith({}));
    EXPECT_EQ(t.Active(), Tutorials::StartTutorial_1);
}

// ------------------------------------------------------------ highlight

TEST(TutorialControllerTest, TheFirstStepDimsTheScreenAndOnlyItsButtonTakesTaps) {
    TutorialWorld t;
    t.Load();
    ASSERT_EQ(t.Active(), Tutorials::StartTutorial_1);
    EXPECT_TRUE(t.Dimmed());
    EXPECT_TRUE(t.world.FindObject("tutorialBlocker"));
    Button& start = t.ButtonNamed("startGameButton");
    // Stops the test if no arrow is shown, before the lines below dereference the controller and
    // its arrow.
    ASSERT_EQ(t.ArrowParent(), &start.transform());
    // Its tip on the button's top edge, over the button and clear of its text.
    auto arrow = t.Controller()->tutorialArrow->WorldRect();
    auto button = static_cast<engine::RectTransform&>(start.transform()).WorldRect();
    // Heights grow upwards here, so y + height is the button's top edge, and the arrow's lower
    // edge must lie within one unit of it.
    EXPECT_NEAR(arrow.y, button.y + button.height, 1);
    EXPECT_GE(arrow.x, button.x);
    EXPECT_LE(arrow.x + arrow.width, button.x + button.width);
    EXPECT_TRUE(t.TakesTap("startGameButton"));
    for (const char* other : {"upgradeTab", "otherButton", "unit1Button"})
        EXPECT_FALSE(t.TakesTap(other)) << other;

    // The tap is really made at the blocked button, and the count staying at 0 shows that the
    // cover swallowed it.
    t.Click("otherButton");
    EXPECT_EQ(t.clicks["otherButton"], 0);
    t.Click("startGameButton");
    EXPECT_EQ(t.clicks["startGameButton"], 1) << "the button's own click still runs";
    EXPECT_EQ(t.Active(), Tutorials::None);
    EXPECT_TRUE(t.Clear());
    EXPECT_FALSE(t.world.FindObject("tutorialBlocker"));
    EXPECT_FALSE(t.AnyHintShown());
    EXPECT_EQ(t.Stored(), StoredWith({Tutorials::StartTutorial_1}));
    t.Click("otherButton");
    EXPECT_EQ(t.clicks["otherButton"], 1);
    // The lift went with the step: the button is back on the screen's canvas.
    EXPECT_EQ(t.ButtonNamed("startGameButton").GetComponent<engine::Canvas>(), nullptr);
}

// ------------------------------------------------------------ triggers

TEST(TutorialControllerTest, EachCurrencyStartsItsStepOnlyAtItsAmountAndOutsideTheResults) {
    enum class Wallet { Battle, Soft, Hard };
    struct Case {
        Wallet wallet;
        std::uint32_t amount;
        GameState state;
        Tutorials started;
    };
    // Battle money must be exactly 3 to start its step, so 4 does nothing. Coins and hard currency
    // need at least 4 and 100, so 900 and 250 work as well. Victory and Defeat hold both of those
    // back whatever the amount.
    const Case cases[] = {
        {Wallet::Battle, 3, GameState::Game, Tutorials::StartTutorial_2},
        {Wallet::Battle, 2, GameState::Game, Tutorials::None},
        {Wallet::Battle, 4, GameState::Game, Tutorials::None},  // 2 -> 4 skips the step
        {Wallet::Soft, 4, GameState::GameField, Tutorials::UnlockUnit_1},
        {Wallet::Soft, 900, GameState::LevelMap, Tutorials::UnlockUnit_1},
        {Wallet::Soft, 3, GameState::GameField, Tutorials::None},
        {Wallet::Soft, 40, GameState::Victory, Tutorials::None},
        {Wallet::Soft, 40, GameState::Defeat, Tutorials::None},
        {Wallet::Hard, 100, GameState::GameField, Tutorials::BuyArtifact_1},
        {Wallet::Hard, 250, GameState::UpgradeMenu, Tutorials::BuyArtifact_1},
        {Wallet::Hard, 99, GameState::GameField, Tutorials::None},
        {Wallet::Hard, 150, GameState::Victory, Tutorials::None},
        {Wallet::Hard, 150, GameState::Defeat, Tutorials::None},
    };
    for (const Case& c : cases) {
        TutorialWorld t;
        // The first step is stored as passed, or it would start on the first frame and every event
        // after it would be dropped.
        t.Load(StoredWith({Tutorials::StartTutorial_1}));
        // The state is set before the event, because the controller judges the state at the moment
        // the money changes.
        t.State(c.state);
        if (c.wallet == Wallet::Battle) t.Battle(c.amount);
        if (c.wallet == Wallet::Soft) t.Soft(c.amount);
        if (c.wallet == Wallet::Hard) t.Hard(c.amount);
        t.Step();
        std::string what = std::to_string(static_cast<int>(c.wallet)) + " " +
                           std::to_string(c.amount) + " in " + std::string(ToString(c.state));
        EXPECT_EQ(t.Active(), c.started) << what;
        EXPECT_EQ(t.Dimmed(), c.started != Tutorials::None) << what;
    }
}

TEST(TutorialControllerTest, ARequestDuringAStepIsDroppedWithALogLineAndTheNextEventStartsIt) {
    TutorialWorld t;
    t.Load();
    ASSERT_EQ(t.Active(), Tutorials::StartTutorial_1);
    t.Hard(100);
    EXPECT_TRUE(engine::Debug::Contains("Already active tutorial present"));
    EXPECT_EQ(t.Active(), Tutorials::StartTutorial_1);
    t.Click("startGameButton");
    EXPECT_EQ(t.Active(), Tutorials::None) << "the dropped request was not queued";
    // A later event with a different amount is enough, since this trigger is a minimum and 120 is
    // above 100.
    t.Hard(120);
    EXPECT_EQ(t.Active(), Tutorials::BuyArtifact_1);
}

TEST(TutorialControllerTest, AResultScreenEventIsIgnoredAndTheNextOneOutsideStartsTheStep) {
    TutorialWorld t;
    t.Load(StoredWith({Tutorials::StartTutorial_1}));
    t.State(GameState::Victory);
    // The same 300 is raised in both states, so the game state is the only thing that decides the
    // outcome.
    t.Hard(300);
    EXPECT_EQ(t.Active(), Tutorials::None);
    t.State(GameState::GameField);
    t.Hard(300);
    EXPECT_EQ(t.Active(), Tutorials::BuyArtifact_1);
}

TEST(TutorialControllerTest, TheFirstPurchaseStepFreezesTheBattleUntilItsButtonIsClicked) {
    TutorialWorld t;
    t.Load(StoredWith({Tutorials::StartTutorial_1}));
    t.State(GameState::Game);
    t.Battle(3);
    t.Step();
    ASSERT_EQ(t.Active(), Tutorials::StartTutorial_2);
    // A scale of 0 stops game time, yet the tap below must still end the step, so the way out of
    // the freeze cannot depend on time passing.
    EXPECT_EQ(engine::Time::timeScale(), 0);
    EXPECT_TRUE(t.Dimmed());
    EXPECT_EQ(t.ArrowParent(), &t.ButtonNamed("unit1Button").transform());
    t.Click("unit1Button");
    // Checked straight after the tap with no frame in between: the click itself has to set time
    // running again.
    EXPECT_EQ(engine::Time::timeScale(), 1);
    EXPECT_EQ(t.clicks["unit1Button"], 1);
    EXPECT_TRUE(t.Controller()->IsPassed(Tutorials::StartTutorial_2));
    EXPECT_TRUE(t.Clear());
}

// The first unit can cost more than the amount that starts its step: the
// battle must go on until the button can be bought, or nothing could end
// the step.
TEST(TutorialControllerTest, AHighlightedButtonThatCannotTakeTheTapYetNeitherDimsNorFreezes) {
    TutorialWorld t;
    t.Load(StoredWith({Tutorials::StartTutorial_1}));
    t.State(GameState::Game);
    // Disabled before the event, so the step starts with a button that cannot be pressed.
    t.ButtonNamed("unit1Button").interactable = false;
    t.Battle(3);
    t.Step(3);
    // The step counts as active although nothing is shown, so other steps still have to wait for
    // it.
    ASSERT_EQ(t.Active(), Tutorials::StartTutorial_2);
    EXPECT_FALSE(t.AnyHintShown()) << "a step that cannot be done is not shown";
    EXPECT_EQ(engine::Time::timeScale(), 1);
    EXPECT_TRUE(t.Clear());
    EXPECT_TRUE(t.TakesTap("otherButton"));

    t.ButtonNamed("unit1Button").interactable = true;
    // A single frame is enough for the step to notice that its button works and to show itself,
    // with the arrow, the freeze and the dimmer arriving together.
    t.Step();
    EXPECT_EQ(t.ArrowParent(), &t.ButtonNamed("unit1Button").transform());
    EXPECT_EQ(engine::Time::timeScale(), 0);
    EXPECT_TRUE(t.Dimmed());
    EXPECT_FALSE(t.TakesTap("otherButton"));
    t.Click("unit1Button");
    EXPECT_TRUE(t.Controller()->IsPassed(Tutorials::StartTutorial_2));
    EXPECT_EQ(engine::Time::timeScale(), 1);
}

// ------------------------------------------------------------ chains

TEST(TutorialControllerTest, AChainKeepsTheDimmerOnAndMarksItsStepsOnlyAtItsEnd) {
    struct Chain {
        const char* name;
        // A pointer to the member function that raises the right currency, so one loop can run
        // both chains.
        void (TutorialWorld::*trigger)(std::uint32_t);
        std::uint32_t amount;
        std::vector<std::pair<Tutorials, const char*>> steps;
    };
    const Chain chains[] = {
        {"unlock",
         &TutorialWorld::Soft,
         10,
         {{Tutorials::UnlockUnit_1, "upgradeTab"},
          {Tutorials::UnlockUnit_2, "Unit2_unlockButton"},
          {Tutorials::UnlockUnit_3, "battleTab"}}},
        {"artifact",
         &TutorialWorld::Hard,
         100,
         {{Tutorials::BuyArtifact_1, "artifactsTab"}, {Tutorials::BuyArtifact_2, "buyButton"}}},
    };
    for (const Chain& chain : chains) {
        TutorialWorld t;
        // Kept for comparison: the stored text must stay exactly like this until the chain's last
        // tap.
        const std::string before = StoredWith({Tutorials::StartTutorial_1});
        t.Load(before);
        (t.*chain.trigger)(chain.amount);
        for (const auto& [id, button] : chain.steps) {
            // No frame runs between taps, so each click must move the chain on to its next step by
            // itself.
            ASSERT_EQ(t.Active(), id) << chain.name << " " << button;
            EXPECT_TRUE(t.Dimmed()) << chain.name << " " << button;
            EXPECT_EQ(t.ArrowParent(), &t.ButtonNamed(button).transform()) << chain.name;
            // Writing steps one by one would leave a half-finished chain in the store after a
            // reload, and it could not start again from its first step.
            EXPECT_EQ(t.Stored(), before) << chain.name << ": nothing marked before the last step";
            t.Click(button);
            EXPECT_EQ(t.clicks[button], 1) << chain.name << " " << button;
        }
        EXPECT_EQ(t.Active(), Tutorials::None) << chain.name;
        EXPECT_TRUE(t.Clear()) << chain.name;
        // After the last tap the whole chain is marked, including the steps tapped earlier.
        for (const auto& step : chain.steps)
            EXPECT_TRUE(t.Controller()->IsPassed(step.first)) << chain.name;
    }
}

// The unlock costs far more than the coins that start the chain: the
// dimmer of the first step must not stay over a button nobody can press.
TEST(TutorialControllerTest, AChainedStepWhoseButtonCannotBePressedLiftsTheDimmerUntilItCan) {
    TutorialWorld t;
    t.Load(StoredWith({Tutorials::StartTutorial_1}));
    t.ButtonNamed("Unit2_unlockButton").interactable = false;
    t.Soft(10);
    // The first tap of the chain moves it on to the disabled unlock button, so the dimmer that was
    // up for the first step has to come down again.
    t.Click("upgradeTab");
    ASSERT_EQ(t.Active(), Tutorials::UnlockUnit_2);
    EXPECT_TRUE(t.Clear());
    EXPECT_FALSE(t.world.FindObject("tutorialBlocker"));
    EXPECT_FALSE(t.AnyHintShown());
    // With the dimmer lifted the rest of the screen must take real taps, so the player can go on
    // and earn what the unlock costs.
    t.Click("otherButton");
    EXPECT_EQ(t.clicks["otherButton"], 1);

    t.ButtonNamed("Unit2_unlockButton").interactable = true;
    t.Step();
    EXPECT_EQ(t.ArrowParent(), &t.ButtonNamed("Unit2_unlockButton").transform());
    EXPECT_TRUE(t.Dimmed());
    EXPECT_FALSE(t.TakesTap("otherButton"));
    // Having waited does not break the chain: this tap leads on to its third step as usual.
    t.Click("Unit2_unlockButton");
    EXPECT_EQ(t.Active(), Tutorials::UnlockUnit_3);
}

TEST(TutorialControllerTest, AnInterruptedChainIsNotMarkedAndStartsAgainFromItsFirstStep) {
    TutorialWorld t;
    t.Load(StoredWith({Tutorials::StartTutorial_1}));
    t.Soft(10);
    t.Click("upgradeTab");
    ASSERT_EQ(t.Active(), Tutorials::UnlockUnit_2);

    t.world.LoadScene(0);  // the reload saves on the way out
    // The step already tapped is not in the saved list, because the chain was not finished.
    EXPECT_EQ(t.Stored(), StoredWith({Tutorials::StartTutorial_1}));
    t.Step();
    // The new scene's first frame resumes nothing by itself. Another coin event is needed, and it
    // starts the chain from the top.
    EXPECT_EQ(t.Active(), Tutorials::None);
    t.Soft(10);
    EXPECT_EQ(t.Active(), Tutorials::UnlockUnit_1);
}

TEST(TutorialControllerTest, APassedStepIsStoredAtOnceAndSurvivesAReload) {
    TutorialWorld t;
    t.Load();
    t.Click("startGameButton");
    // Read before any reload or extra frame, so the click itself must have written the store.
    EXPECT_EQ(t.Stored(), StoredWith({Tutorials::StartTutorial_1}));
    t.world.LoadScene(0);
    t.Step();
    EXPECT_EQ(t.Active(), Tutorials::None) << "a passed step does not start again";
    EXPECT_EQ(t.Stored(), StoredWith({Tutorials::StartTutorial_1}));
}

// The reload after a battle fades in over the new scene, whose step may
// already be running.
TEST(TutorialControllerTest, AFadeInOverARunningStepLeavesTheDimmerOn) {
    TutorialWorld t;
    t.Load();
    ASSERT_TRUE(t.Dimmed());
    t.Controller()->StartCoroutine(t.TheFader().FadeIn(0.25f));
    // Runs twice the length of the fade, so it is certainly over. A fade that finished by clearing
    // the cover would leave the screen undimmed and open to taps.
    t.Run(0.5);
    EXPECT_TRUE(t.Dimmed());
    EXPECT_FALSE(t.TakesTap("otherButton"));
    EXPECT_TRUE(t.TakesTap("startGameButton"));
}

// ------------------------------------------------------------ removal

TEST(TutorialControllerTest, WithEveryStepPassedTheControllerIsGoneAfterTheFirstFrame) {
    TutorialWorld t;
    t.Load(EveryStepPassed());
    EXPECT_EQ(t.Controller(), nullptr);
    // The event belongs to the world and can outlive the controller, so a handler left behind
    // would be called for an object that is gone. The coin and hard currency events raised below
    // must likewise have no effect.
    EXPECT_FALSE(Managers::CurrencyManager::MoneyChangedEvent(t.world).HasHandlers());
    t.Soft(500);
    t.Hard(500);
    t.Step();
    EXPECT_TRUE(t.Clear());
    EXPECT_EQ(t.Stored(), EveryStepPassed());
}

TEST(TutorialControllerTest, PassingTheLastOpenStepRemovesTheController) {
    TutorialWorld t;
    // Leaves just the two artifact steps open, so finishing that chain completes the whole
    // tutorial.
    t.Load(StoredWith({Tutorials::StartTutorial_1, Tutorials::StartTutorial_2,
                       Tutorials::UnlockUnit_1, Tutorials::UnlockUnit_2, Tutorials::UnlockUnit_3}));
    t.Hard(100);
    t.Click("artifactsTab");
    // The first of the two taps must not remove the controller yet. The second one does so at
    // once, without another frame.
    ASSERT_NE(t.Controller(), nullptr);
    t.Click("buyButton");
    EXPECT_EQ(t.Controller(), nullptr);
    EXPECT_EQ(t.Stored(), EveryStepPassed());
}

TEST(TutorialControllerTest, AStepWithoutAPointIsRejected) {
    TutorialWorld t;
    t.Load(StoredWith({Tutorials::StartTutorial_1}));
    EXPECT_THROW(t.Controller()->StartTutorial(Tutorials::None), std::out_of_range);
    // 42 matches none of the steps. It must be refused just like None, and the checks below show
    // that a refused start leaves no active step and no dimmer behind.
    EXPECT_THROW(t.Controller()->StartTutorial(static_cast<Tutorials>(42)), std::out_of_range);
    EXPECT_EQ(t.Active(), Tutorials::None);
    EXPECT_TRUE(t.Clear());
}

}  // namespace
