#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AppTesting.h"
#include "DevCommand.h"
#include "GameApp.h"
#include "ScriptRunner.h"
#include "engine/Prefs.h"
#include "engine/UI.h"
#include "game/foundation/UIElement.h"
#include "game/presentation/LevelMapUI.h"

namespace {

using namespace app_testing;
using talgrove_app::GameApp;
using talgrove_app::ScriptRunner;

// What a player sees of one screen: every widget drawn, in draw order, with
// its rectangle in screen pixels.
struct Widget {
    // Borrowed from the world, not owned: Faults is done with the list before the game runs
    // another frame.
    const engine::Graphic* graphic;
    engine::Rect rect;
    // Place in the full drawn list, so a larger number is nearer the top. It is stored because
    // Faults drops the full-screen widgets and works on a shorter list.
    int order;
    bool scrolled;  // part of a scrolling view (the level map)
};

// The walk starts at the object itself, so an object counts as under itself.
bool IsUnder(const engine::GameObject& object, const engine::GameObject& ancestor) {
    for (const engine::Transform* at = &object.transform(); at; at = at->parent())
        if (&at->gameObject() == &ancestor) return true;
    return false;
}

// True for a parent and its descendants in either direction and for a widget with itself, but not
// for siblings. The pair checks use it to let a label lie on its own panel or button.
bool Related(const Widget& a, const Widget& b) {
    return IsUnder(a.graphic->gameObject(), b.graphic->gameObject()) ||
           IsUnder(b.graphic->gameObject(), a.graphic->gameObject());
}

// Overlap of more than a pixel both ways; touching edges do not count.
bool Overlap(const engine::Rect& a, const engine::Rect& b) {
    // Each figure is the shared length on one axis and is negative when there is a gap. Spans 0 to
    // 100 and 98.5 to 200 share 1.5 and count; 0 to 100 and 99.5 to 200 share 0.5 and do not. Both
    // axes must pass, so widgets that merely share a column or a row are no overlap.
    float x = std::min(a.x + a.width, b.x + b.width) - std::max(a.x, b.x);
    float y = std::min(a.y + a.height, b.y + b.height) - std::max(a.y, b.y);
    return x > 1 && y > 1;
}

// The name stays in double quotes because the last test searches the fault text for quoted names.
std::string Describe(const Widget& w) {
    std::ostringstream out;
    out << '"' << w.graphic->gameObject().name() << "\" [" << w.rect.x << ", " << w.rect.y << ", "
        << w.rect.width << " x " << w.rect.height << "]";
    return out.str();
}

// Read and tapped at the reference size (1080 x 1920): a label's text no
// smaller than 30 px (about 11 pt on a phone), a control at least 120 x 120 px
// (about 44 points) unless it lies inside a larger control.
constexpr float kSmallestText = 30;
constexpr float kSmallestTap = 120;

// The few widgets the rules leave alone, and why.
const char* const kSmallTextExceptions[] = {
    "versionText",  // the build's version, for a bug report, not for play
};
const char* const kSmallTapExceptions[] = {
    "devPanelToggle",  // the designer's tools: developer mode only, never in a player's game
    "devAddSC",       "devAddHC", "devLoseGame", "devWinGame",
};

template <std::size_t N>
bool Excepted(const char* const (&list)[N], const std::string& name) {
    return std::find(std::begin(list), std::end(list), name) != std::end(list);
}

class LayoutTest : public ::testing::Test {
protected:
    // The store is a local, so it is gone by the end of SetUp, before a test builds a game on the
    // same folder.
    void SetUp() override {
        // A player past the tutorial, with the artifacts open, five owned, and
        // too few coins for any upgrade: every price button shows its disabled look.
        app_testing::SeedTutorialPassed(dir / "data");
        app_testing::SeedArtifactsOwned(dir / "data");
        engine::SqlitePreferenceStore store(dir / "data" / "prefs.sqlite");
        store.SetString("coinsSave", "3");
        store.SetString("Level", "3");
        store.SetString("Unit2unitIsUnlocked", "true");
    }

    // Each call makes a new runner, but the game carries on from where the last call left it. A
    // failed line is reported here and ends only this function, not the test that called it.
    void Play(GameApp& app, const std::vector<std::string>& lines) {
        ScriptRunner runner(app.world(), 1.f / 60.f, out);
        runner.AddCommand("dev", talgrove_app::DevCommand(app.world()));
        ASSERT_EQ(RunLines(runner, lines), "");
    }

    // Every graphic drawn now, in draw order (last on top).
    static std::vector<Widget> Visible(const engine::World& world) {
        // Canvases come topmost first, so they are walked backwards to put the bottom one first in
        // the list.
        std::vector<Widget> widgets;
        auto canvases = engine::ui::CanvasesTopFirst(world);
        std::vector<engine::Graphic*> graphics;
        for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
            // The vector is reused, and emptied so that it starts each canvas with nothing left
            // from the one before.
            graphics.clear();
            engine::ui::CollectGraphics(**it, graphics);
            for (const engine::Graphic* graphic : graphics) {
                if (!graphic->isActiveAndEnabled()) continue;
                // A widget can be opaque itself and still be invisible through a faded group
                // around it.
                if (engine::ui::GroupsOf(graphic->gameObject()).alpha <= 0.01f) continue;
                if (const auto* text = dynamic_cast<const engine::Text*>(graphic)) {
                    if (text->text.empty() || text->color.a <= 0.01f) continue;
                } else if (const auto* image = dynamic_cast<const engine::Image*>(graphic)) {
                    // A clear image with a button on the same object stays in the list, since the
                    // button rule needs its rectangle even though nothing is painted there.
                    bool button = image->gameObject().GetComponent<engine::Button>() != nullptr;
                    if (image->color.a <= 0.01f && !button) continue;
                }
                bool scrolled = false;
                // Looks at the graphic itself and every ancestor, so a node at any depth inside
                // the map is marked as scrolled.
                for (const engine::Transform* at = &graphic->gameObject().transform(); at;
                     at = at->parent())
                    scrolled |= at->gameObject().GetComponent<Talgrove::LevelMapUI>() != nullptr;
                // The size is read before the push, so the orders run 0, 1, 2 and match the
                // positions in this list.
                widgets.push_back({graphic, graphic->rectTransform().WorldRect(),
                                   static_cast<int>(widgets.size()), scrolled});
            }
        }
        return widgets;
    }

    // The rules, over whatever widgets the screen holds: nothing beyond the
    // screen; nothing under a bar (the menu bar, the tab bar, the banner)
    // except the scrolled map passing beneath it; no screen title covered;
    // no text of something else drawn over a button.
    static std::vector<std::string> Faults(const engine::World& world) {
        const auto& app = world.application();
        const float width = static_cast<float>(app.screenWidth);
        const float height = static_cast<float>(app.screenHeight);
        std::vector<Widget> all = Visible(world);
        std::vector<Widget> widgets;
        for (const Widget& w : all)  // backgrounds and dimmers cover the screen by design
            if (!(w.rect.width >= width - 1 && w.rect.height >= height - 1)) widgets.push_back(w);

        std::vector<std::string> faults;
        for (const Widget& w : widgets) {
            if (w.scrolled) continue;
            if (w.rect.x < -1 || w.rect.y < -1 || w.rect.x + w.rect.width > width + 1 ||
                w.rect.y + w.rect.height > height + 1)
                faults.push_back(Describe(w) + " reaches beyond the screen");
        }
        for (const Widget& bar : widgets) {
            const std::string& name = bar.graphic->gameObject().name();
            if (name != "menuBar" && name != "titleBar" && name != "menuTabs" && name != "adBanner")
                continue;
            for (const Widget& w : widgets) {
                if (w.order >= bar.order || Related(w, bar) || !Overlap(w.rect, bar.rect)) continue;
                if (w.scrolled) continue;
                faults.push_back(Describe(w) + " is under the bar " + Describe(bar));
            }
        }
        // A screen's title sits on the screen or on a solid strip of its own,
        // under which the scrolled map may pass.
        for (const Widget& title : widgets) {
            const auto* text = dynamic_cast<const engine::Text*>(title.graphic);
            const engine::Transform* parent = title.graphic->gameObject().transform().parent();
            if (!text || title.graphic->gameObject().name() != "title" || !parent) continue;
            bool onStrip = parent->gameObject().name() == "titleBar";
            if (!onStrip &&
                !parent->gameObject().GetComponent<Talgrove::HCTalgroveCore::UIElement>())
                continue;
            for (const Widget& w : widgets) {
                if (&w == &title || Related(w, title) || !Overlap(w.rect, title.rect)) continue;
                if (onStrip && w.scrolled && w.order < title.order) continue;
                faults.push_back("the title " + Describe(title) + " is covered by " + Describe(w));
            }
        }
        // A button under a cover of its own (a lock, a maximum marker) is not pressed or read.
        auto covered = [&](const Widget& button) {
            for (const Widget& w : widgets) {
                const auto* image = dynamic_cast<const engine::Image*>(w.graphic);
                if (!image || w.order <= button.order || Related(w, button) ||
                    image->color.a < 0.5f)
                    continue;
                if (w.rect.x <= button.rect.x + 1 && w.rect.y <= button.rect.y + 1 &&
                    w.rect.x + w.rect.width >= button.rect.x + button.rect.width - 1 &&
                    w.rect.y + w.rect.height >= button.rect.y + button.rect.height - 1)
                    return true;
            }
            return false;
        };
        // Text a player reads, at the size it is drawn.
        for (const Widget& w : all) {
            const auto* text = dynamic_cast<const engine::Text*>(w.graphic);
            if (!text || Excepted(kSmallTextExceptions, text->gameObject().name())) continue;
            float drawn = text->fontSize * std::abs(text->rectTransform().lossyScale().y);
            // A label scaled to nothing (a hidden scaling screen) is not drawn at all.
            if (w.rect.width <= 0 || w.rect.height <= 0 || drawn < 0.5f) continue;
            if (drawn < kSmallestText - 0.01f) {
                std::ostringstream line;
                line << "the text " << Describe(w) << " is drawn at " << drawn << " px, under "
                     << kSmallestText;
                faults.push_back(line.str());
            }
        }
        // Controls a player taps, unless inside a larger one that takes the tap.
        auto tapSized = [](const engine::Rect& r) {
            return r.width >= kSmallestTap - 1 && r.height >= kSmallestTap - 1;
        };
        for (const Widget& button : widgets) {
            const std::string& name = button.graphic->gameObject().name();
            if (!button.graphic->gameObject().GetComponent<engine::Button>() || covered(button) ||
                tapSized(button.rect) || Excepted(kSmallTapExceptions, name) ||
                button.rect.width <= 0 || button.rect.height <= 0)
                continue;
            bool inLarger = false;
            for (const Widget& w : widgets)
                inLarger |= &w != &button &&
                            w.graphic->gameObject().GetComponent<engine::Button>() &&
                            tapSized(w.rect) && w.rect.x <= button.rect.x + 1 &&
                            w.rect.y <= button.rect.y + 1 &&
                            w.rect.x + w.rect.width >= button.rect.x + button.rect.width - 1 &&
                            w.rect.y + w.rect.height >= button.rect.y + button.rect.height - 1;
            if (!inLarger)
                faults.push_back("the control " + Describe(button) + " is smaller than " +
                                 std::to_string(static_cast<int>(kSmallestTap)) + " x " +
                                 std::to_string(static_cast<int>(kSmallestTap)));
        }
        for (const Widget& button : widgets) {
            if (!button.graphic->gameObject().GetComponent<engine::Button>() || covered(button))
                continue;
            for (const Widget& w : widgets) {
                if (w.order <= button.order || !dynamic_cast<const engine::Text*>(w.graphic))
                    continue;
                if (Related(w, button) || !Overlap(w.rect, button.rect)) continue;
                faults.push_back("the text " + Describe(w) + " is drawn over the button " +
                                 Describe(button));
            }
        }
        return faults;
    }

    // Uses an expectation rather than an assertion, so one faulty screen does not keep the later
    // ones from being checked.
    void Check(GameApp& app, const std::string& screen) {
        SCOPED_TRACE(screen);
        auto faults = Faults(app.world());
        std::string list;
        for (const auto& fault : faults) list += "\n  " + fault;
        EXPECT_TRUE(faults.empty()) << screen << ":" << list;
    }

    TempDir dir;
    std::ostringstream out;
};

TEST_F(LayoutTest, EveryScreenKeepsItsWidgetsOnScreenClearOfTheBarsAndItsTitleUncovered) {
    GameApp app(HeadlessOptions(dir / "data", ContentDir(), 5));
    Play(app, {"wait 1", "expect state GameField"});
    Check(app, "base view");
    Play(app, {"click upgradeTab", "wait 0.5", "expect state UpgradeMenu"});
    Check(app, "upgrades");
    Play(app, {"click artifactsTab", "wait 0.5", "expect state UpgradeMetaMenu"});
    Check(app, "artifacts");
    Play(app, {"click shopTab", "wait 0.5", "expect state Shop"});
    Check(app, "shop");
    Play(app, {"click mapTab", "wait 1", "expect state LevelMap"});
    Check(app, "level map");
    Play(app, {"click settingsButton", "wait 1", "expect state SettingsMenu"});
    Check(app, "settings over the level map");
    // The panel covers the map; the bars stay in place under its dimmer.
    for (const char* bar : {"menuBar", "menuTabs"}) {
        auto widgets = Visible(app.world());
        EXPECT_TRUE(
            std::any_of(widgets.begin(), widgets.end(),
                        [&](const Widget& w) { return w.graphic->gameObject().name() == bar; }))
            << bar << " is gone under the settings";
    }
    Play(app, {"click settingsCloseButton", "wait 1"});
    Play(app,
         {"click battleTab", "wait 1", "click startGameButton", "wait 5", "expect state Game"});
    Check(app, "battle");
    Play(app, {"wait 120", "expect state Defeat", "wait 1"});
    Check(app, "defeat");
    app.Shutdown();
}

// The dev command ends the battle at once, so the result does not depend on how a fight would go.
// It has to come after the battle has started.
TEST_F(LayoutTest, TheVictoryScreenKeepsTheRulesToo) {
    GameApp app(HeadlessOptions(dir / "data", ContentDir(), 5));
    Play(app, {"wait 1", "click startGameButton", "wait 2", "dev WinGame", "wait 1.5",
               "expect state Victory"});
    Check(app, "victory");
    app.Shutdown();
}

// The rules themselves: a widget pushed under the tab bar, one past the
// screen's edge and one over a title are each reported.
TEST_F(LayoutTest, TheRulesCatchAWidgetUnderTheTabsPastTheEdgeAndOverATitle) {
    GameApp app(HeadlessOptions(dir / "data", ContentDir(), 5));
    Play(app, {"wait 1", "click upgradeTab", "wait 0.5"});
    // The untouched screen must have no faults, otherwise a fault found below could not be put
    // down to the move before it.
    ASSERT_TRUE(Faults(app.world()).empty());
    auto place = [&](const char* name, glm::vec2 at) {
        auto* object = app.world().FindObject(name);
        ASSERT_NE(object, nullptr) << name;
        static_cast<engine::RectTransform&>(object->transform()).setAnchoredPosition(at);
    };
    // Computes the faults anew on each call, so it sees the latest placement without a frame being
    // run.
    auto has = [&](const std::string& part) {
        for (const auto& fault : Faults(app.world()))
            if (fault.find(part) != std::string::npos) return true;
        return false;
    };
    // Each case moves one widget and looks for the wording of one rule. The panel is moved again
    // before the second case, and the bar goes from the edge to the title for the third.
    place("structurePanel", {0, 250});
    EXPECT_TRUE(has("is under the bar \"menuTabs\""));
    place("structurePanel", {0, 460});
    place("evolutionBar", {400, -505});
    EXPECT_TRUE(has("beyond the screen"));
    place("evolutionBar", {0, -375});
    EXPECT_TRUE(has("the title \"title\""));
    app.Shutdown();
}

// The size rules: a label drawn under 30 px and a control under 120 x 120
// px that no larger control holds are each reported; a control inside a
// larger one is not.
TEST_F(LayoutTest, TheRulesCatchASmallTextAndASmallControl) {
    GameApp app(HeadlessOptions(dir / "data", ContentDir(), 5));
    Play(app, {"wait 1", "click upgradeTab", "wait 0.5"});
    ASSERT_TRUE(Faults(app.world()).empty());
    auto has = [&](const std::string& part) {
        for (const auto& fault : Faults(app.world()))
            if (fault.find(part) != std::string::npos) return true;
        return false;
    };
    auto* label = app.world().FindObject("Unit1_hpLvl")->GetComponent<engine::Text>();
    label->fontSize = 24;
    EXPECT_TRUE(has("the text \"Unit1_hpLvl\""));
    label->fontSize = 34;
    auto& control = static_cast<engine::RectTransform&>(
        app.world().FindObject("Unit1_healthIncrease")->transform());
    glm::vec2 size = control.sizeDelta();
    control.setSizeDelta({110, 110});
    EXPECT_TRUE(has("the control \"Unit1_healthIncrease\""));
    control.setSizeDelta(size);
    ASSERT_TRUE(Faults(app.world()).empty());

    // A small button inside a larger one is part of it.
    auto& settings =
        static_cast<engine::RectTransform&>(app.world().FindObject("settingsButton")->transform());
    settings.setSizeDelta({100, 100});
    EXPECT_TRUE(has("the control \"settingsButton\""));
    settings.SetParent(&control, false);
    settings.setAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    settings.setPivot({0.5f, 0.5f});
    settings.setAnchoredPosition({0, 0});
    EXPECT_FALSE(has("the control \"settingsButton\""));
    app.Shutdown();
}

}  // namespace
