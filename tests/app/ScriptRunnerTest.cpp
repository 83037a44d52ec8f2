/*
 * Runs scripts of one-line commands against a small world in-process and checks both what they do
 * to it and what they report. A test hands lines to the runner, which ticks the world in steps of
 * a quarter second; a recorder on the canvas counts the frames, key presses and taps that arrive,
 * so the tests see the effect and not just the answer. Commands such as buttons, where and prefs
 * print to a stream the test reads, while a failure comes back with its line number. The game
 * manager gives the state expectations something to look at.
 */
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "GameTestWorld.h"
#include "ScriptRunner.h"
#include "engine/Input.h"
#include "game/flow/GameManager.h"

namespace {

using Talgrove::Managers::GameManager;
using Talgrove::Managers::GameState;
using talgrove_app::ScriptRunner;

// Counts frames, key presses and which buttons were tapped.
class Recorder : public engine::Behaviour {
public:
    int frames = 0, keysC = 0;
    std::vector<std::string> clicked;

protected:
    void Update() override {
        ++frames;
        keysC += engine::Input::GetKeyDown(engine::Key::C);
    }
};

// A canvas with two overlapping buttons named "ok" (the later one drawn on
// top), a button "other" elsewhere, and a game manager.
class ScriptRunnerTest : public ::testing::Test {
protected:
    ScriptRunnerTest() : runner(tw.world, 0.25f, out) {
        auto& canvas = tw.world.CreateUIObject("Canvas");
        canvas.AddComponent<engine::Canvas>();
        recorder = &canvas.AddComponent<Recorder>();
        // Measured from the lower button's corner, the upper one starts at 20 and the lower one's
        // centre is at 50, so a tap on that centre meets the upper button.
        lower = &MakeButton(canvas, "ok", {200, 200});
        upper = &MakeButton(canvas, "ok", {220, 220});
        MakeButton(canvas, "other", {800, 800});
        tw.world.CreateObject("GameManager", &canvas.transform()).AddComponent<GameManager>();
        // Released last, when the children and their components are in place.
        tw.world.Release(canvas);
    }

    engine::Button& MakeButton(engine::GameObject& canvas, const std::string& name, glm::vec2 at) {
        auto& object = tw.world.CreateUIObject(name, &canvas.transform());
        auto& rect = static_cast<engine::RectTransform&>(object.transform());
        // With both anchors on one corner the size below is the button's own size, whatever the
        // canvas measures.
        rect.setAnchors({0, 0}, {0, 0});
        rect.setAnchoredPosition(at);
        rect.setSizeDelta({100, 100});
        object.AddComponent<engine::Image>();
        auto& button = object.AddComponent<engine::Button>();
        // The x position tells the two "ok" buttons apart: "ok@200" is the lower, "ok@220" the
        // upper.
        std::string label = name + "@" + std::to_string(static_cast<int>(at.x));
        button.onClick.AddListener([this, label] { recorder->clicked.push_back(label); });
        return button;
    }

    // Empty when the whole script passed, otherwise such as "2: message", with lines counted from
    // 1.
    std::string Failure(const std::vector<std::string>& lines) {
        auto failure = runner.Run(lines);
        return failure ? std::to_string(failure->line) + ": " + failure->message : "";
    }

    // Declaration order matters: runner is built from tw.world and out, so both must come before
    // it.
    testing_support::GameTestWorld tw;
    std::ostringstream out;
    ScriptRunner runner;
    Recorder* recorder = nullptr;
    engine::Button* lower = nullptr;
    engine::Button* upper = nullptr;
};

TEST_F(ScriptRunnerTest, WaitsAndFramesTickWholeSteps) {
    // 1 s is four steps of 0.25; 0.3 s is 1.2 steps and is rounded up to two; a wait of 0 runs
    // none. A quarter is exact in binary, so nine of them add up without error.
    EXPECT_EQ(Failure({"wait 1", "frames 3", "wait 0.3", "wait 0"}), "");
    EXPECT_EQ(recorder->frames, 4 + 3 + 2);
    EXPECT_DOUBLE_EQ(tw.world.time().unscaledTime, 9 * 0.25);
}

TEST_F(ScriptRunnerTest, ClickTapsTheTopmostActiveButtonOfThatName) {
    EXPECT_EQ(Failure({"click ok"}), "");
    EXPECT_EQ(recorder->clicked, std::vector<std::string>{"ok@220"});

    upper->gameObject().SetActive(false);
    EXPECT_EQ(Failure({"click ok"}), "");
    EXPECT_EQ(recorder->clicked.back(), "ok@200");

    upper->gameObject().SetActive(true);
    upper->interactable = false;
    // The button on top still takes the click when it is not interactable: the command fails and
    // does not fall through to the lower "ok". The tap on "other" before it stands.
    std::string failure = Failure({"click other", "click ok"});
    EXPECT_NE(failure.find("2: "), std::string::npos) << failure;
    EXPECT_NE(failure.find("not interactable"), std::string::npos) << failure;
    EXPECT_EQ(recorder->clicked.back(), "other@800");
}

TEST_F(ScriptRunnerTest, ButtonsListsWhatATapCanReachTopmostFirst) {
    EXPECT_EQ(Failure({"buttons"}), "");
    // The lower "ok" is left out: the upper one covers its centre.
    EXPECT_EQ(out.str(), "other\nok\n");
}

// A driver outside taps where `where` says: the tap reaches the button a
// click of that name would.
TEST_F(ScriptRunnerTest, WhereTellsTheScreenPointATapOfThatButtonUses) {
    auto tapWhere = [&](const std::string& name) {
        // Empties what earlier commands printed, so the line read below is the answer to this one.
        out.str("");
        EXPECT_EQ(Failure({"where " + name}), "");
        std::istringstream line(out.str());
        std::string word, named, screen;
        glm::vec2 point;
        int width = 0, height = 0;
        // The line has the form "where other X Y screen W H". It is read word by word, so a name
        // with a space in it would not fit here.
        line >> word >> named >> point.x >> point.y >> screen >> width >> height;
        EXPECT_EQ(word + named + screen, "where" + name + "screen") << out.str();
        EXPECT_EQ(width, tw.world.application().screenWidth);
        EXPECT_EQ(height, tw.world.application().screenHeight);
        // Goes around the click command: the point is tapped from outside and arrives with the
        // next frame.
        tw.world.QueueTap(point);
        EXPECT_EQ(Failure({"frames 1"}), "");
        return recorder->clicked.empty() ? std::string() : recorder->clicked.back();
    };
    EXPECT_EQ(tapWhere("other"), "other@800");
    EXPECT_EQ(tapWhere("ok"), "ok@220");
    upper->gameObject().SetActive(false);
    EXPECT_EQ(tapWhere("ok"), "ok@200");
    std::string failure = Failure({"where missing"});
    EXPECT_NE(failure.find("no active button named \"missing\""), std::string::npos) << failure;
}

TEST_F(ScriptRunnerTest, PrefsPrintsEveryStoredKeyInKeyOrder) {
    tw.prefs.SetString("note", "two words");
    tw.prefs.SetInt("coins", 20);
    tw.prefs.SetString("Level", "3");
    EXPECT_EQ(Failure({"prefs"}), "");
    std::string printed = out.str();
    std::vector<std::string> lines;
    // The stream copied the text when it was made, so printed can serve as the line buffer. The
    // filter skips other keys, which the world may have stored itself.
    for (std::istringstream in(printed); std::getline(in, printed);)
        if (printed.rfind("pref ", 0) == 0 && (printed.find(" note ") != std::string::npos ||
                                               printed.find(" coins ") != std::string::npos ||
                                               printed.find(" Level ") != std::string::npos))
            lines.push_back(printed);
    // Capitals sort before small letters, so Level comes first.
    EXPECT_EQ(lines,
              (std::vector<std::string>{"pref Level 3", "pref coins 20", "pref note two words"}));
}

TEST_F(ScriptRunnerTest, KeysReachTheNextFrame) {
    // The key is down for one frame; the second frame shows that it is not seen again.
    EXPECT_EQ(Failure({"key C", "frames 1", "frames 1"}), "");
    EXPECT_EQ(recorder->keysC, 1);
}

TEST_F(ScriptRunnerTest, ExpectationsOfStatePrefsAndLog) {
    tw.prefs.SetString("Level", "3");
    tw.prefs.SetInt("vibration", 0);
    tw.prefs.SetString("note", "two words");
    // The value runs to the end of the line, so a text with spaces needs no quotes, and an Int is
    // compared by its printed form.
    EXPECT_EQ(Failure({"frames 1", "expect state GameField", "expect pref Level 3",
                       "expect pref vibration 0", "expect pref note two words",
                       "expect log New state: GameField"}),
              "");
}

TEST_F(ScriptRunnerTest, TheFirstFailureStopsWithItsLineNumber) {
    struct Case {
        std::vector<std::string> lines;
        std::string failure;  // expected "N: " prefix and a part of the message
        std::string part;
    };
    const Case cases[] = {
        {{"# a comment", "", "frames 1", "expect state Game"}, "4: ", "state is GameField"},
        {{"frames 1", "expect pref Level 3"}, "2: ", "absent"},
        {{"expect pref coins"}, "1: ", "key and a text"},
        {{"frames 1", "expect log Victory"}, "2: ", "Victory"},
        {{"click missing"}, "1: ", "missing"},
        {{"click"}, "1: ", "name"},
        {{"wait soon"}, "1: ", "soon"},
        {{"wait -1"}, "1: ", "-1"},
        {{"frames x"}, "1: ", "x"},
        {{"key NoSuchKey"}, "1: ", "NoSuchKey"},
        {{"dance"}, "1: ", "dance"},
        {{"expect weather sunny"}, "1: ", "weather"},
    };
    for (const auto& c : cases) {
        std::string failure = Failure(c.lines);
        EXPECT_TRUE(failure.starts_with(c.failure)) << c.lines.back() << " -> " << failure;
        EXPECT_NE(failure.find(c.part), std::string::npos) << c.lines.back() << " -> " << failure;
    }
    // Nothing after a failing line runs.
    int frames = recorder->frames;
    EXPECT_NE(Failure({"dance", "frames 5"}), "");
    EXPECT_EQ(recorder->frames, frames);
}

// Stores "done" in its sixth frame.
class LateWriter : public engine::Behaviour {
    int frames_ = 0;

protected:
    void Update() override {
        if (++frames_ == 6) world().prefs().SetString("done", "yes");
    }
};

TEST_F(ScriptRunnerTest, UntilRunsFramesTillTheExpectationHoldsOrTheTimeIsUp) {
    auto& writer = tw.world.CreateObject("writer");
    writer.AddComponent<LateWriter>();
    tw.world.Release(writer);
    // Six quarter-second frames are 1.5 s, well inside the 5: the check after each frame ends the
    // wait early.
    EXPECT_EQ(Failure({"until 5 pref done yes"}), "");
    EXPECT_EQ(recorder->frames, 6) << "no frame after the one that made it hold";
    EXPECT_EQ(Failure({"until 0 pref done yes"}), "") << "a check that holds needs no frame";
    EXPECT_EQ(recorder->frames, 6);

    std::string failure = Failure({"until 1 state Game"});
    EXPECT_EQ(failure, "1: after 1 s: expected state Game, the state is GameField");
    EXPECT_EQ(recorder->frames, 6 + 4) << "one second of quarter-second frames";
    EXPECT_NE(Failure({"until soon state Game"}).find("soon"), std::string::npos);
    EXPECT_NE(Failure({"until 3"}).find("seconds and an expectation"), std::string::npos);
}

TEST_F(ScriptRunnerTest, ExpectationsOfLabelsAndWhatIsActive) {
    auto& panel = tw.world.CreateUIObject("panel");
    panel.AddComponent<engine::Canvas>();
    tw.world.CreateUIObject("title", &panel.transform()).AddComponent<engine::Text>().text =
        "Level 3";
    auto& button = tw.world.CreateUIObject("okButton", &panel.transform());
    tw.world.CreateUIObject("caption", &button.transform()).AddComponent<engine::Text>().text =
        "OK";
    auto& hidden = tw.world.CreateUIObject("hiddenPanel", &panel.transform());
    hidden.AddComponent<engine::Text>().text = "Paused";
    hidden.SetActive(false);
    tw.world.Release(panel);

    // The text lookup reaches into children, as okButton shows the text of its caption, and into
    // inactive objects: hiddenPanel still gives "Paused".
    EXPECT_EQ(Failure({"expect text title Level 3", "expect text okButton OK",
                       "expect text hiddenPanel Paused", "expect active title",
                       "expect active okButton", "expect inactive hiddenPanel"}),
              "");
    struct Case {
        std::string line, part;
    };
    // An object that does not exist fails "expect inactive" too, so a misspelt name cannot pass as
    // inactive.
    const Case cases[] = {
        {"expect text title Level 4", "it shows \"Level 3\""},
        {"expect text ghost x", "no object named \"ghost\" shows a text"},
        {"expect text", "object name and a text"},
        {"expect active hiddenPanel", "it is inactive"},
        {"expect inactive title", "it is active"},
        {"expect inactive ghost", "no object named \"ghost\""},
        {"expect active", "needs an object name"},
    };
    for (const auto& c : cases) {
        std::string failure = Failure({c.line});
        EXPECT_TRUE(failure.starts_with("1: ")) << c.line << " -> " << failure;
        EXPECT_NE(failure.find(c.part), std::string::npos) << c.line << " -> " << failure;
    }
}

}  // namespace
