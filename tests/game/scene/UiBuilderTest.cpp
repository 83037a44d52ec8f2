/*
 * Checks how screen files are read, validated and built into widgets. Most tests pass JSON text
 * through Read, which either yields a screen or throws a ContentError naming the file and the
 * entry. Build then turns one part of that screen into objects, filling in variables, steps and
 * includes. The last test runs the whole content load on a temporary copy of the shipped content,
 * edited one screen at a time.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ShippedContent.h"
#include "TempDir.h"
#include "TestWorld.h"
#include "game/data/Content.h"
#include "game/scene/GameScene.h"
#include "game/scene/MetaScene.h"
#include "game/scene/UiBuilder.h"
#include "platform/JsonText.h"

namespace {

using Talgrove::ContentError;
using Talgrove::SceneKit::WidgetKind;
using Talgrove::SceneKit::WidgetNeed;

// The shipped sprites serve the inline files too, so names such as "panel", "button" and "coin"
// must exist there.
std::filesystem::path Sprites() {
    return testing_support::ShippedContent() / "sprites";
}

// "ui/test.json" is not opened: it is the name that error messages begin with, while the content
// comes from text. needs lists the widgets the code will look up, and reading fails when one of
// them is not there.
Talgrove::SceneKit::UiScreen Read(const std::string& text, std::vector<WidgetNeed> needs = {}) {
    return Talgrove::SceneKit::ReadUiScreen("ui/test.json", text, Sprites(), needs);
}

// The message a faulty file stops start-up with, or "" when it reads.
std::string Fault(const std::string& text, std::vector<WidgetNeed> needs = {}) {
    // Catches ContentError alone. Another kind of exception leaves the function and fails the
    // test, so it cannot pass for a content message.
    try {
        Read(text, needs);
    } catch (const ContentError& error) {
        return error.what();
    }
    return "";
}

// A need is a part, a widget name or path within it, and the kind the widget must have. Here the
// part "menu" must hold a button "okButton".
constexpr WidgetNeed kOk[] = {{"menu", "okButton", WidgetKind::Button}};

struct FaultCase {
    const char* what;
    const char* file;
    // Empty when the fault lies in the file itself and needs no wired widget to show.
    std::vector<WidgetNeed> needs;
    const char* message;  // the whole message: file, entry and what is wrong
};

TEST(UiBuilder, FaultsNameTheFileAndTheEntry) {
    // A message gives the path to the entry, with indices from zero:
    // parts.menu[0].children[1].name is the name of the second child of the menu's first widget.
    // Sibling names must differ, and button names must differ across the whole part. A needed
    // widget must be found exactly once, or once within an instance when the part has instances.
    // Faults in an included part are reported at that part's own entry, so including "row" twice
    // names parts.row[0] and not the menu.
    const std::vector<FaultCase> cases = {
        {"an unknown kind",
         R"({"parts": {"menu": [{"name": "a", "kind": "buton"}]}})",
         {},
         "ui/test.json: parts.menu[0].kind: \"buton\" is not a widget kind (node, image, label, "
         "button)"},
        {"a missing sprite",
         R"({"parts": {"menu": [{"name": "a", "kind": "node", "children": [
              {"name": "b", "kind": "image", "sprite": "no_such_sprite"}]}]}})",
         {},
         nullptr},
        {"two widgets of one name under one parent",
         R"({"parts": {"menu": [{"name": "row", "kind": "node", "children": [
              {"name": "icon", "kind": "image"}, {"name": "icon", "kind": "image"}]}]}})",
         {},
         "ui/test.json: parts.menu[0].children[1].name: \"icon\" is the name of a widget beside it "
         "already"},
        {"two buttons of one name in a part",
         R"({"parts": {"menu": [{"name": "a", "kind": "node", "children": [{"name": "go", "kind": "button"}]},
                                {"name": "b", "kind": "node", "children": [{"name": "go", "kind": "button"}]}]}})",
         {},
         "ui/test.json: parts.menu[1].children[0].name: \"go\" is the name of another button of "
         "the part"},
        {"a button the code wires that the file lacks",
         R"({"parts": {"menu": [{"name": "panel", "kind": "image", "children": [
              {"name": "cancelButton", "kind": "button"}]}]}})",
         {kOk[0]},
         "ui/test.json: parts.menu: has no button \"okButton\", which the game wires"},
        {"a wired button that is only an image",
         R"({"parts": {"menu": [{"name": "okButton", "kind": "image"}]}})",
         {kOk[0]},
         "ui/test.json: parts.menu[0].kind: \"okButton\" must be a button: the game wires it as "
         "one"},
        {"a part the code builds that the file lacks",
         R"({"parts": {"other": [{"name": "okButton", "kind": "button"}]}})",
         {kOk[0]},
         "ui/test.json: parts.menu: missing: the game builds its button \"okButton\" from it"},
        {"a wired tab no instance makes",
         R"({"parts": {"tab": {"instances": [{"name": "mapTab"}], "widgets": [{"name": "{name}", "kind": "button"}]}}})",
         {{"tab", "shopTab", WidgetKind::Button}},
         "ui/test.json: parts.tab.instances: no instance makes the button \"shopTab\", which the "
         "game wires"},
        {"a wired path whose end is not right under its head",
         R"({"parts": {"menu": [{"name": "soundButton", "kind": "button", "children": [
              {"name": "row", "kind": "node", "children": [{"name": "on", "kind": "label"}]}]}]}})",
         {{"menu", "soundButton/on", WidgetKind::Label}},
         "ui/test.json: parts.menu: has no label \"soundButton/on\", which the game wires"},
        {"a wired name two widgets have",
         R"({"parts": {"menu": [{"name": "a", "kind": "node", "children": [{"name": "title", "kind": "label"}]},
                                {"name": "b", "kind": "node", "children": [{"name": "title", "kind": "label"}]}]}})",
         {{"menu", "title", WidgetKind::Label}},
         "ui/test.json: parts.menu: more than one widget is \"title\" (a/title, b/title); the game "
         "wires one"},
        {"a wired name two widgets of one instance have",
         R"({"parts": {"tab": {"instances": [{"name": "mapTab"}, {"name": "shopTab"}], "widgets": [
              {"name": "{name}", "kind": "button", "children": [{"name": "badge", "kind": "image"}]},
              {"name": "{name}Slot", "kind": "node", "children": [{"name": "badge", "kind": "image"}]}]}}})",
         {{"tab", "badge", WidgetKind::Image}},
         "ui/test.json: parts.tab.instances[0]: more than one widget is \"badge\" (mapTab/badge, "
         "mapTabSlot/badge); the game wires one"},
        {"an include of a part the file lacks",
         R"({"parts": {"menu": [{"name": "w", "kind": "image", "children": [{"include": "switchs", "position": [0, 140]}]}]}})",
         {},
         "ui/test.json: parts.menu[0].children[0].include: \"switchs\" is not a part"},
        {"a button included twice beside itself",
         R"({"parts": {"row": [{"name": "soundButton", "kind": "button"}],
                       "menu": [{"include": "row"}, {"include": "row", "position": [0, -180]}]}})",
         {},
         "ui/test.json: parts.row[0].name: \"soundButton\" is the name of a widget beside it "
         "already"},
        {"a misspelt field",
         R"({"parts": {"menu": [{"name": "a", "kind": "label", "fontsize": 30}]}})",
         {},
         "ui/test.json: parts.menu[0].fontsize: is not a widget field"},
        {"a misspelt field of a part",
         R"({"parts": {"tab": {"instance": [{"name": "mapTab"}], "widgets": [{"name": "{name}", "kind": "button"}]}}})",
         {},
         "ui/test.json: parts.tab.instance: is not a field of a part (widgets, step, instances)"},
        {"a misspelt field of a grid",
         R"({"parts": {"menu": [{"name": "a", "kind": "node", "grid": {"column": 5}}]}})",
         {},
         "ui/test.json: parts.menu[0].grid.column: is not a field of a grid (cell, spacing, "
         "columns)"},
        {"a misspelt field of a canvas",
         R"({"parts": {"menu": [{"name": "a", "kind": "node", "canvas": {"sortingOrder": 5, "overide": true}}]}})",
         {},
         "ui/test.json: parts.menu[0].canvas.overide: is not a field of a canvas (sortingOrder, "
         "overrideSorting)"},
        {"a grid that is not an object",
         R"({"parts": {"menu": [{"name": "a", "kind": "node", "grid": 5}]}})",
         {},
         "ui/test.json: parts.menu[0].grid: expected an object (cell, spacing, columns)"},
        {"a misspelt field of an animation event",
         R"({"animations": {"pop": {"clips": [{"name": "Pop", "length": 0.3, "events": [{"time": 0.3, "function": "Done"}]}]}},
             "parts": {"menu": [{"name": "a", "kind": "node"}]}})",
         {},
         "ui/test.json: animations.pop.clips[0].events[0].function: is not a field of an event "
         "(time, call)"},
        {"a sprite variable an instance does not give",
         R"({"parts": {"tab": {"instances": [{"name": "mapTab", "icon": "coin"}, {"name": "shopTab"}],
                              "widgets": [{"name": "{name}", "kind": "image", "sprite": "{icon}"}]}}})",
         {},
         "ui/test.json: parts.tab[0].sprite: \"{icon}\" is not one of the variables of "
         "parts.tab.instances[1] (name)"},
        {"a name variable an instance does not give",
         R"({"parts": {"tab": {"instances": [{"name": "mapTab"}], "widgets": [{"name": "row", "kind": "node", "children": [
              {"name": "{nam}Badge", "kind": "image"}]}]}}})",
         {},
         "ui/test.json: parts.tab[0].children[0].name: \"{nam}\" is not one of the variables of "
         "parts.tab.instances[0] (name)"},
        {"a misspelt field of a clip",
         R"({"animations": {"pop": {"clips": [{"name": "Pop", "lenght": 0.3}]}}, "parts": {"menu": [{"name": "a", "kind": "node"}]}})",
         {},
         "ui/test.json: animations.pop.clips[0].lenght: is not a field of a clip (name, length, "
         "loop, trigger, events)"},
        {"a field of another kind",
         R"({"parts": {"menu": [{"name": "a", "kind": "node", "sprite": "panel"}]}})",
         {},
         "ui/test.json: parts.menu[0].sprite: is a field of images and buttons only"},
        {"a colour the palette lacks",
         R"({"colors": {"card": "#2c3b5e"}, "parts": {"menu": [{"name": "a", "kind": "image", "color": "crad"}]}})",
         {},
         "ui/test.json: parts.menu[0].color: \"crad\" is not a colour of \"colors\""},
        {"an animation event after the end of its clip",
         R"({"animations": {"pop": {"clips": [{"name": "Pop", "length": 0.3, "events": [{"time": 0.5, "call": "Done"}]}]}},
             "parts": {"menu": [{"name": "a", "kind": "node"}]}})",
         {},
         "ui/test.json: animations.pop.clips[0].events[0].time: must be within the clip (0 to its "
         "length)"},
    };
    for (const FaultCase& c : cases) {
        // Puts the case's description into the output of a failed check, since all cases share the
        // same lines below.
        SCOPED_TRACE(c.what);
        // An empty message here means the faulty file was read without complaint, which fails both
        // branches.
        std::string message = Fault(c.file, c.needs);
        if (c.message) {
            EXPECT_EQ(message, c.message);
        } else {
            // Compares the beginning alone for the case that gives no message; rfind with position
            // 0 returns 0 exactly when the message starts with this text. What follows the
            // sprite's name is left open and is printed if the check fails.
            EXPECT_EQ(
                message.rfind(
                    "ui/test.json: parts.menu[0].children[0].sprite: no sprite \"no_such_sprite\"",
                    0),
                0u)
                << message;
        }
    }
}

TEST(UiBuilder, SpritesOfInstancesAreCheckedAfterTheirVariables) {
    // The written sprite name is "{icon}", which says nothing until an instance fills it in. The
    // first instance gives "coin", which exists, and the second gives "coinn", which does not, so
    // the check must run for the second instance as well.
    std::string file = R"({"parts": {"tab": {"instances": [{"icon": "coin"}, {"icon": "coinn"}],
                           "widgets": [{"name": "t", "kind": "image", "sprite": "{icon}"}]}}})";
    std::string message = Fault(file);
    // The index in parts.tab[0] counts widgets, not instances; the faulty instance is recognised
    // by the filled-in name "coinn".
    EXPECT_NE(message.find("parts.tab[0].sprite: no sprite \"coinn\""), std::string::npos)
        << message;
}

TEST(UiBuilder, BuildsThePartInFileOrderWithItsVariablesAndStep) {
    // The part has no instances, so its {prefix} and {title} stay open while the file is read.
    // That is why the need is written with "{prefix}" still in it. The path ends in "label", which
    // the file does not list as a child: the caption made from the button's "text" counts as that
    // widget.
    auto screen = Read(R"({
      "colors": {"gold": "#ffd45a"},
      "parts": {"card": {"step": [0, -250], "widgets": [
        {"name": "{prefix}card", "kind": "image", "anchor": [0.5, 1], "position": [0, -690], "size": [1000, 240],
         "sprite": "panel", "color": [0, 0, 0, 0.45], "children": [
          {"name": "{prefix}buy", "kind": "button", "size": [360, 96], "text": "Buy {title}", "sprite": "button"},
          {"name": "{prefix}cost", "kind": "label", "fill": true, "position": [24, 0], "size": [-48, 0],
           "text": "0", "fontSize": 38, "color": "gold", "bold": true, "align": "left"},
          {"name": "{prefix}max", "kind": "image", "active": false}
        ]}]}}})",
                       {{"card", "{prefix}buy/label", WidgetKind::Label}});
    testing_support::TestWorld t;
    auto& parent = t.world.CreateUIObject("menu");
    // The last argument is the card's index, counted from zero, and the step is added that many
    // times to the position in the file: -690 + 2 * -250 = -1190.
    auto built = Talgrove::SceneKit::Build(t.world, screen, "card", &parent.transform(),
                                           {{"prefix", "Unit2_"}, {"title", "archer"}}, 2);

    // Widgets are looked up by their filled-in names, so "{prefix}card" has become "Unit2_card".
    auto& card = built.Rect("Unit2_card");
    EXPECT_EQ(card.parent(), &parent.transform());
    EXPECT_EQ(card.anchoredPosition(), glm::vec2(0, -1190));  // the third card, two steps down
    EXPECT_EQ(card.sizeDelta(), glm::vec2(1000, 240));
    EXPECT_EQ(built.Image("Unit2_card").color, (engine::Color{0, 0, 0, 0.45f}));
    // The three children are the button, the cost label and the inactive image. The button's
    // caption hangs under the button and does not count here.
    ASSERT_EQ(card.childCount(), 3);
    EXPECT_EQ(card.GetChild(0)->gameObject().name(), "Unit2_buy");
    EXPECT_EQ(card.GetChild(2)->gameObject().name(), "Unit2_max");

    // A caption is the button's child "label", sized to the button as before.
    auto& caption = built.Label("Unit2_buy/label");
    EXPECT_EQ(caption.text, "Buy archer");
    // The file gives the caption no font size, so it comes from the button's height: 96 * 0.42 =
    // 40.32. It is bold without the file saying so.
    EXPECT_FLOAT_EQ(caption.fontSize, 96 * 0.42f);
    EXPECT_TRUE(caption.bold);
    EXPECT_NE(built.Object("Unit2_buy").GetComponent<engine::Button>(), nullptr);

    auto& cost = built.Label("Unit2_cost");
    // "gold" is looked up in the file's own "colors", while the card above gives its colour
    // directly as four numbers.
    EXPECT_EQ(cost.color, engine::Color::Hex(0xffd45a));
    EXPECT_EQ(cost.alignment, engine::Text::Alignment::Left);
    // "fill" stretches the label over its parent, which makes its size an offset from the
    // parent's: -48 on a card 1000 wide leaves 952.
    EXPECT_EQ(built.Rect("Unit2_cost").anchorMax(), glm::vec2(1, 1));
    EXPECT_EQ(built.Rect("Unit2_cost").sizeDelta(), glm::vec2(-48, 0));
    // An inactive widget is still built and can be looked up; it just starts switched off.
    EXPECT_FALSE(built.Object("Unit2_max").activeSelf());
    // The result knows the widgets of its own build, so the name another prefix would have given
    // is an error and not a null result.
    EXPECT_THROW(built.Object("Unit1_card"), ContentError);

    // The code gives this part's variables, so its build checks them.
    try {
        // Gives the prefix but no title, and leaves the index out. Reading the screen could not
        // object to the open {title}, so the error has to come from here, and it lists the
        // variables that were given.
        Talgrove::SceneKit::Build(t.world, screen, "card", &parent.transform(),
                                  {{"prefix", "Unit3_"}});
        // Reached when Build returns normally, which would otherwise let the test pass without
        // checking the message.
        ADD_FAILURE() << "a caption's {title} was left unfilled";
    } catch (const ContentError& error) {
        EXPECT_EQ(std::string(error.what()),
                  "ui/test.json: parts.card[0].children[0].text: \"{title}\" is not one of the "
                  "variables the game builds it with (prefix)");
    }
}

TEST(UiBuilder, AnIncludeBuildsThePartMovedByItsPosition) {
    // The need names a widget of "panel" that the part itself does not write out. It is met
    // through the include, so includes must be resolved before the needs are checked.
    auto screen = Read(R"({"parts": {
      "row": [{"name": "soundButton", "kind": "button", "position": [0, -180], "children": [
                {"name": "on", "kind": "label", "text": "ON"}]}],
      "panel": [{"name": "window", "kind": "image", "children": [
                  {"name": "title", "kind": "label"}, {"include": "row", "position": [0, 140]},
                  {"name": "close", "kind": "button"}]}]}})",
                       {{"panel", "soundButton/on", WidgetKind::Label}});
    testing_support::TestWorld t;
    // A null parent builds the part without attaching it to another object.
    auto built = Talgrove::SceneKit::Build(t.world, screen, "panel", nullptr);
    auto& window = built.Rect("window");
    ASSERT_EQ(window.childCount(), 3);
    // The included widget takes the place of its include entry among the children, here between
    // "title" and "close", with no extra object around it.
    EXPECT_EQ(window.GetChild(1)->gameObject().name(), "soundButton");
    // The include's position is added to the widget's own: -180 + 140 = -40.
    EXPECT_EQ(built.Rect("soundButton").anchoredPosition(), glm::vec2(0, -40));
    EXPECT_EQ(built.Label("soundButton/on").text, "ON");
}

TEST(UiBuilder, AnimationsKeepTheirClipsTriggersAndEvents) {
    // The event at 0.3 lies exactly at the end of its 0.3 long clip, which is still allowed; the
    // table above has one at 0.5 refused.
    auto screen = Read(R"({"animations": {"chest": {"clips": [
        {"name": "ChestShow", "length": 0.35, "trigger": "Show"},
        {"name": "ChestHide", "length": 0.3, "trigger": "Hide", "events": [{"time": 0.3, "call": "ChestHidden"}]}]}},
      "parts": {"menu": [{"name": "a", "kind": "node"}]}})");
    auto chest = screen.Animation("chest");
    ASSERT_EQ(chest->clips.size(), 2u);
    // The first set trigger wins, so their order is the file's.
    ASSERT_EQ(chest->triggers.size(), 2u);
    // A pair holds the trigger first and the clip it starts second. The file writes the trigger as
    // a field of its clip, so the list is gathered from the clips.
    EXPECT_EQ(chest->triggers[0], (std::pair<std::string, std::string>{"Show", "ChestShow"}));
    EXPECT_EQ(chest->triggers[1], (std::pair<std::string, std::string>{"Hide", "ChestHide"}));
    ASSERT_EQ(chest->clips[1].events.size(), 1u);
    EXPECT_FLOAT_EQ(chest->clips[1].events[0].time, 0.3f);
    // The file's "call" field ends up as the event's function name.
    EXPECT_EQ(chest->clips[1].events[0].function, "ChestHidden");
    // Asking for a name the file does not have throws, so a caller does not get a null animation.
    EXPECT_THROW(screen.Animation("evolution"), ContentError);
}

// The shipped screens read and hold every widget their code wires; the
// same files with one wired widget gone stop the content load, naming it.
TEST(UiBuilder, AShippedScreenMissingAWiredWidgetStopsTheContentLoad) {
    namespace fs = std::filesystem;
    // The edits are made in this directory, so the shipped files stay as they are.
    testing_support::TempDir temp;
    const fs::path& dir = temp.Path();
    // "ui" has to be a real directory holding real copies. Were it linked like the rest, an edit
    // would write through to the shipped screens.
    fs::create_directories(dir / "ui");
    // The other entries are only read by the load, so links to them are enough and avoid copying
    // the content.
    for (const auto& entry : fs::directory_iterator(testing_support::ShippedContent()))
        if (entry.path().filename() != "ui")
            fs::create_symlink(entry.path(), dir / entry.path().filename());
    // Overwrites the screens with the shipped ones. It runs before each edit, so a case has just
    // its own change in place and not that of the case before.
    auto copyScreens = [&] {
        for (const auto& entry : fs::directory_iterator(testing_support::ShippedContent() / "ui"))
            fs::copy_file(entry.path(), dir / "ui" / entry.path().filename(),
                          fs::copy_options::overwrite_existing);
    };
    copyScreens();
    // The unedited copy must load. This shows that the links and copies are complete and that an
    // error further down comes from the edit.
    EXPECT_NO_THROW(Talgrove::LoadGameContent(dir));

    // One textual change to one screen: from is replaced by to, and an empty to deletes it.
    struct Edit {
        const char* what;
        const char* screen;
        const char* from;
        const char* to;
        const char* message;  // after the file's path
    };
    // The quotes belong to the searched text, so "buyButton" matches as a whole name and not as
    // part of a longer one. The second case removes the whole include entry with its comma, which
    // leaves the JSON well formed; the load then fails over the widget and not over the syntax.
    const Edit edits[] = {
        {"the chest shop's buy button renamed", "meta.json", "\"buyButton\"", "\"buyButon\"",
         ": parts.chestShop: has no button \"buyButton\", which the game wires"},
        // The pause panel's switches are wired from its own build.
        {"the switches left out of the pause panel", "settings.json",
         "{ \"include\": \"switches\", \"position\": [0, 220] },", "",
         ": parts.pausePanel: has no button \"soundButton\", which the game wires"},
    };
    for (const Edit& edit : edits) {
        SCOPED_TRACE(edit.what);
        copyScreens();
        fs::path file = dir / "ui" / edit.screen;
        std::string text = platform::ReadTextFile(file);
        auto at = text.find(edit.from);
        // Stops the test when the shipped screen no longer contains the text. Without this the
        // replacement would have no valid position to work on.
        ASSERT_NE(at, std::string::npos);
        // Changes the first occurrence and leaves later ones alone, so the text in an edit should
        // be the one that belongs to the wired widget.
        text.replace(at, std::string(edit.from).size(), edit.to);
        fs::remove(file);
        // The stream is a temporary that closes at the end of this statement, so the text is on
        // disk before the load below reads it.
        std::ofstream(file) << text;
        try {
            Talgrove::LoadGameContent(dir);
            ADD_FAILURE() << "a screen without a wired widget was accepted";
        } catch (const ContentError& error) {
            // A content load names the file by its full path, unlike the short name Read passes
            // in, so the expected text is put together from the path in the temporary directory.
            EXPECT_EQ(std::string(error.what()), file.string() + edit.message);
        }
    }
}

}  // namespace
