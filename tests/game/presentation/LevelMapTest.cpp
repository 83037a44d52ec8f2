/*
 * Builds a level map over a small game world and checks what the player sees: node layout,
 * sprites, connector fills, the character, scrolling, epoch bands and the animated advance to a
 * new level. The fixture's Build makes a fresh world from a stored level, and the small readers
 * below it turn the scene into plain values that the tests compare with numbers worked out by
 * hand. Tests that change the content do so before Build, which hands it to the scene builder. The
 * advance tests then start the map's coroutine on a host object and step through simulated time up
 * to the fade that precedes the reload.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "GameTestWorld.h"
#include "engine/Animation.h"
#include "engine/Animator.h"
#include "game/flow/Fader.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelManager.h"
#include "game/presentation/LevelMapUI.h"
#include "game/scene/LevelMapScene.h"
#include "game/scene/UiKit.h"

namespace {

using Talgrove::LevelGridUI;
using Talgrove::LevelMapUI;
using Talgrove::Managers::GameManager;
using Talgrove::Managers::GameState;
using Talgrove::Managers::LevelManager;
using V = std::vector<std::string>;

constexpr const char* kDone = "done";
constexpr const char* kActive = "active";
constexpr const char* kPlain = "plain";

// An empty behaviour, needed only as something to start coroutines on.
class Host : public engine::Behaviour {};

// The map as the scene builds it, on a canvas of scale 1, with the level
// manager, a game manager and the scene's fader.
struct LevelMapTest : ::testing::Test {
    // Owns the world in which the map, cover and host below live. Those raw pointers are good
    // until the next Build replaces the world.
    std::unique_ptr<testing_support::GameTestWorld> tw;
    Talgrove::LevelMapContent content;
    LevelMapUI* map = nullptr;
    engine::CanvasGroup* cover = nullptr;
    Host* host = nullptr;

    // Round values keep the expected positions easy to work out: node i stands at x -100 or 100 in
    // turn and at y = 150 + 200 * i. Background bands are off here, and the band test turns them
    // on for itself.
    LevelMapTest() {
        content.positionX = 100;
        content.spacing = 200;
        content.bottomSpacing = 150;
        content.topMargin = 0;
        content.generateBG = false;
        content.nodeSprite = kPlain;
        content.completedLevelSprite = kDone;
        content.activeLevelSprite = kActive;
    }

    // current: the stored level; pending: it was just reached by completing
    // the one before, and the map has yet to show the advance.
    // Each call starts a fresh world.
    void Build(int levels, int current, bool pending = false, int loopStart = 0) {
        // The old world is destroyed before the new one is made. Assigning the result of
        // make_unique alone would construct the second world while the first still existed.
        tw.reset();
        tw = std::make_unique<testing_support::GameTestWorld>();
        auto& t = *tw;
        // A pending advance is produced by really completing a level: for current 2 the store
        // starts at 1 and LevelComplete below moves it to 2. The assertion after it confirms that
        // both routes end on the requested level.
        t.prefs.SetString("Level", std::to_string(pending ? current - 1 : current));
        auto& manager = t.world.CreateObject("LevelManager").AddComponent<LevelManager>();
        manager.levels = std::make_shared<Talgrove::WavesSO>(std::vector<Talgrove::Level>(levels));
        manager.levelLoopStart = loopStart;
        t.world.Release(manager.gameObject());
        if (pending) manager.LevelComplete();
        ASSERT_EQ(manager.CurrentLevel(), current);
        auto& game = t.world.CreateObject("GameManager");
        // The host shares its object with the game manager, so tests reach the manager through
        // host->GetComponent.
        host = &game.AddComponent<Host>();
        game.AddComponent<GameManager>();
        t.world.Release(game);

        auto& canvas = t.world.CreateUIObject("canvas");
        canvas.AddComponent<engine::Canvas>();
        auto& screen = Talgrove::SceneKit::Node(t.world, "levelMap", canvas.transform(),
                                                Talgrove::SceneKit::Place::Fill());
        map = &Talgrove::BuildLevelMap(t.world, screen.transform(), content);
        auto& fader = Talgrove::SceneKit::Node(t.world, "fader", canvas.transform(),
                                               Talgrove::SceneKit::Place::Fill());
        cover = &fader.AddComponent<engine::CanvasGroup>();
        // The cover starts fully transparent, so an alpha above 0 later on shows that a reload's
        // fade has begun.
        cover->alpha = 0;
        fader.AddComponent<Talgrove::Fader>()._canvasGroup = cover;
        t.world.Release(canvas);
        t.Step();
    }

    LevelGridUI& Node(int i) const { return *map->Grids().at(i); }
    std::string Sprite(int i) const { return Node(i).levelImage->sprite; }
    float Filled(int i) const { return Node(i).fillConnectionImage->fillAmount; }
    bool NumberShown(int i) const { return Node(i).TextMesh()->gameObject().activeSelf(); }
    std::string Number(int i) const { return Node(i).TextMesh()->text; }
    // Measured from the node's parent, so scrolling the track does not change it. CharacterAt and
    // NodeAt read world positions instead, which can be compared with each other directly.
    glm::vec2 Local(int i) const { return glm::vec2(Node(i).transform().localPosition()); }
    glm::vec2 CharacterAt() const { return glm::vec2(map->character->transform().position()); }
    glm::vec2 NodeAt(int i) const { return glm::vec2(Node(i).transform().position()); }
    engine::RectTransform& Track() const { return *map->map; }
    // Reads the flag that drives the character's animator, not its movement, so a walk that ends
    // without clearing the flag shows up here.
    bool Walking() const {
        return map->character->GetComponent<engine::Animator>()->GetBool("isMoving");
    }
    V Numbers() const {
        V numbers;
        for (std::size_t i = 0; i < map->Grids().size(); ++i)
            numbers.push_back(Number(static_cast<int>(i)));
        return numbers;
    }
    void ExpectCharacterOn(int i) const {
        EXPECT_NEAR(CharacterAt().x, NodeAt(i).x, 1e-3f);
        EXPECT_NEAR(CharacterAt().y, NodeAt(i).y, 1e-3f);
    }
};

TEST_F(LevelMapTest, NodesZigZagUpTheTrackJoinedByConnectors) {
    Build(3, 0);
    ASSERT_EQ(map->Grids().size(), 3u);
    EXPECT_EQ(Local(0), glm::vec2(-100, 150));
    EXPECT_EQ(Local(1), glm::vec2(100, 350));
    EXPECT_EQ(Local(2), glm::vec2(-100, 550));
    // The height matches the bottom spacing plus one spacing per level, with no top margin: 150 +
    // 3 * 200 = 750.
    EXPECT_EQ(Track().sizeDelta(), glm::vec2(0, 750));
    EXPECT_EQ(Numbers(), (V{"1", "2", "3"}));
    EXPECT_FLOAT_EQ(map->positionX, 100) << "the designer value is left as it was";

    // Each connector reaches the next node and points at it.
    for (int i : {0, 1}) {
        auto& connector = *Node(i).connectImage;
        // Neighbouring nodes are 200 apart both across and up, so the connector is the diagonal,
        // about 282.84 long.
        EXPECT_NEAR(connector.sizeDelta().y, std::sqrt(200.f * 200.f + 200.f * 200.f), 1e-2f);
        EXPECT_FLOAT_EQ(connector.sizeDelta().x, content.connectorWidth);
        glm::vec2 towards = glm::normalize(NodeAt(i + 1) - NodeAt(i));
        EXPECT_NEAR(connector.up().x, towards.x, 1e-4f);
        EXPECT_NEAR(connector.up().y, towards.y, 1e-4f);
        // The connector starts at its own position and extends along its up axis by its height, so
        // this is its far end. Length and direction could each look right while the start was
        // wrong; the tip catches that.
        glm::vec2 tip =
            glm::vec2(connector.position()) + glm::vec2(connector.up()) * connector.sizeDelta().y;
        EXPECT_NEAR(glm::distance(tip, NodeAt(i + 1)), 0, 1e-2f);
    }
    EXPECT_FLOAT_EQ(Node(2).connectImage->sizeDelta().y, 0)
        << "the last connector keeps the template's";
    EXPECT_EQ(map->character->transform().GetSiblingIndex(), Track().transform().childCount() - 1);
}

TEST_F(LevelMapTest, NodeStatesCharacterAndScrollFollowTheCurrentLevel) {
    struct Case {
        const char* name;
        int current;
        bool pending;
        V sprites;
        std::vector<float> fills;
        std::vector<bool> numbers;
        int character;
        float scroll;
    };
    // In the pending row level 2 is current but the map still shows the moment before the advance:
    // the character waits on node 1, only the first connector is full, and node 2 is not yet
    // active. The scroll is the exception, already at -75 as in the row without an advance.
    const Case cases[] = {
        {"first level", 0, false, {kActive, kPlain, kPlain}, {0, 0, 0}, {true, true, true}, 0, 325},
        {"third level", 2, false, {kDone, kDone, kActive}, {1, 1, 0}, {true, true, true}, 2, -75},
        {"third level, advance to show",
         2,
         true,
         {kDone, kPlain, kPlain},
         {1, 0, 0},
         {true, true, true},
         1,
         -75},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Build(3, c.current, c.pending);
        V sprites;
        std::vector<float> fills;
        std::vector<bool> numbers;
        for (int i = 0; i < 3; ++i) {
            sprites.push_back(Sprite(i));
            fills.push_back(Filled(i));
            numbers.push_back(NumberShown(i));
        }
        EXPECT_EQ(sprites, c.sprites);
        EXPECT_EQ(fills, c.fills);
        EXPECT_EQ(numbers, c.numbers);
        ExpectCharacterOn(c.character);
        EXPECT_FLOAT_EQ(Track().anchoredPosition().y, c.scroll);
        EXPECT_FLOAT_EQ(Track().anchoredPosition().x, 0);
    }
}

TEST_F(LevelMapTest, EpochBandsStackFromTheBottomWithADividerOnEachTop) {
    // Has to be set before Build, because the scene builder reads the content there.
    content.generateBG = true;
    content.bands = {{Talgrove::Epoch::Cave, engine::Color::Hex(0x112233), 10},
                     {Talgrove::Epoch::Greek, engine::Color::Hex(0x445566), 5}};
    content.dividerHeight = 4;
    // Fifteen levels match the ten and five that the two bands cover.
    Build(15, 0);
    auto& bands = *map->bgParent;
    auto& dividers = *map->dividersParent;
    ASSERT_EQ(bands.childCount(), 2);
    ASSERT_EQ(dividers.childCount(), 2);
    // The tenth node is at 150 + 9 * 200 = 1950 and the eleventh at 2150, so the first band ends
    // halfway between them at 2050. The second adds 950 and ends at 3000, 50 above the last node
    // at 2950.
    const float heights[] = {2050, 950};
    const float bottoms[] = {0, 2050};
    const float lines[] = {2050, 3000};
    for (int k = 0; k < 2; ++k) {
        auto& band = static_cast<engine::RectTransform&>(*bands.GetChild(k));
        EXPECT_EQ(band.sizeDelta(), glm::vec2(bands.rect().width, heights[k]));
        EXPECT_FLOAT_EQ(band.localPosition().y, bottoms[k]);
        EXPECT_EQ(band.gameObject().GetComponent<engine::Image>()->color, content.bands[k].Color);
        auto& line = static_cast<engine::RectTransform&>(*dividers.GetChild(k));
        EXPECT_EQ(line.sizeDelta(), glm::vec2(dividers.rect().width, 4));
        EXPECT_FLOAT_EQ(line.localPosition().y, lines[k]);
    }
    EXPECT_FLOAT_EQ(bands.rect().width, 1080);
}

// Fill and walk over one second, pump the new node, then ask for the
// reload 0.25 s later (whose first visible step covers the screen 0.5 s after).
TEST_F(LevelMapTest, TheAdvanceFillsWalksPumpsAndEndsByRequestingTheReload) {
    Build(3, 2, true);
    host->GetComponent<GameManager>()->ChangeState(GameState::LevelMap);
    auto running = host->StartCoroutine(map->AnimateConnection());

    // No time has been run since StartCoroutine, so these checks show that the first step of the
    // animation happens at the start: the fill has already left 0 but is still below a tenth.
    EXPECT_EQ(Sprite(1), kDone);
    EXPECT_TRUE(Walking());
    EXPECT_GT(Filled(1), 0);
    EXPECT_LT(Filled(1), 0.1f);
    tw->Run(0.5);
    EXPECT_NEAR(Filled(1), 0.5f, 0.05f);
    // The nodes are 200 apart across, so a tolerance of 12 is 6 percent of the walk, close to the
    // 5 percent allowed for the fill.
    EXPECT_NEAR(CharacterAt().x, (NodeAt(1).x + NodeAt(2).x) / 2, 12);
    EXPECT_EQ(Sprite(2), kPlain);

    // Brings the total to 1.02 s, just past the one-second walk and still inside the 0.25 s wait,
    // which is why the coroutine must still be running below.
    tw->Run(0.52);
    EXPECT_FLOAT_EQ(Filled(1), 1);
    ExpectCharacterOn(2);
    EXPECT_FALSE(Walking());
    EXPECT_EQ(Sprite(2), kActive);
    EXPECT_TRUE(NumberShown(2)) << "the level to play keeps its number";
    auto* pump = Node(2).GetComponent<engine::Animation>();
    ASSERT_TRUE(pump->isPlaying());
    EXPECT_EQ(pump->currentClip()->name, "LevelGridPump");
    EXPECT_TRUE(running.running());

    tw->Run(0.25);
    EXPECT_FALSE(running.running()) << "the sequence ends with its request";
    // The request falls at about 1.25 s. This run ends at 1.67 s, before the cover can show at
    // about 1.75 s, and the next one ends at 1.87 s, after it. A request made too early would
    // already have darkened the screen here.
    tw->Run(0.4);
    EXPECT_FLOAT_EQ(cover->alpha, 0) << "the reload was not requested before the end";
    tw->Run(0.2);
    EXPECT_GT(cover->alpha, 0) << "the reload requested at the end covers the screen";
}

// A pumped node swells while its clip plays and is back to its size after;
// the others keep theirs throughout.
TEST_F(LevelMapTest, APumpSwellsItsNodeForTheClipOnly) {
    Build(3, 0);
    auto scaleOf = [&](int i) { return Node(i).transform().localScale().x; };
    Node(1).Pump();
    float largest = 1;
    // The limit of 600 frames ends the loop even if the clip never stops playing.
    for (int frame = 0; frame < 600 && Node(1).GetComponent<engine::Animation>()->isPlaying();
         ++frame) {
        tw->Step();
        largest = std::max(largest, scaleOf(1));
        EXPECT_EQ(scaleOf(0), 1);
    }
    EXPECT_GT(largest, 1.2f);
    tw->Step();
    // Compared exactly: the node must return to its full size, not merely close to it, or repeated
    // pumps could add up to a drift.
    EXPECT_EQ(scaleOf(1), 1);
    EXPECT_EQ(scaleOf(2), 1);
}

// Past the last level the loop replays; the map shows the node of the
// entry being played and numbers every node with the level it stands for.
TEST_F(LevelMapTest, PastTheLastLevelTheMapShowsTheLoopWithRealLevelNumbers) {
    struct Case {
        const char* name;
        int current;
        bool pending;
        int loopStart;
        V numbers;
        V sprites;
        int character;
    };
    // With three levels and a loop from entry 1, the loop has two entries. Stored level 5 is two
    // past the end, so it plays entry 1 + (5 - 3) % 2 = 1. Its number is 6, and the neighbours
    // count from it, giving 5, 6, 7. With a pending advance the character waits on the node before
    // the target, or on node 0 when that is the target.
    const Case cases[] = {
        {"first lap of the loop", 3, false, 1, {"3", "4", "5"}, {kDone, kActive, kPlain}, 1},
        {"just reached it", 3, true, 1, {"3", "4", "5"}, {kPlain, kPlain, kPlain}, 0},
        {"further in the lap", 4, false, 1, {"3", "4", "5"}, {kDone, kDone, kActive}, 2},
        {"second lap", 5, false, 1, {"5", "6", "7"}, {kDone, kActive, kPlain}, 1},
        {"a loop of every level", 3, false, 0, {"4", "5", "6"}, {kActive, kPlain, kPlain}, 0},
        {"a loop of every level, just reached",
         3,
         true,
         0,
         {"4", "5", "6"},
         {kPlain, kPlain, kPlain},
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Build(3, c.current, c.pending, c.loopStart);
        EXPECT_EQ(Numbers(), c.numbers);
        V sprites;
        for (int i = 0; i < 3; ++i) sprites.push_back(Sprite(i));
        EXPECT_EQ(sprites, c.sprites);
        ExpectCharacterOn(c.character);
        int node = LevelManager::Instance(tw->world)->CurrentLevelDataIndex();
        // The target node alone decides the scroll, pending or not: node 0 gives 325, node 1 gives
        // 125 and node 2 gives -75.
        EXPECT_FLOAT_EQ(Track().anchoredPosition().y,
                        200 - (75 + 200 * static_cast<float>(node - 1)));
        if (!c.pending) continue;

        host->GetComponent<GameManager>()->ChangeState(GameState::LevelMap);
        auto running = host->StartCoroutine(map->AnimateConnection());
        // Node 1 or 2 needs the one-second walk and the 0.25 s wait, so 1.3 s is enough. Node 0
        // has only the wait.
        tw->Run(node > 0 ? 1.3 : 0.3);  // no connector to fill onto the first node
        EXPECT_FALSE(running.running());
        EXPECT_EQ(Sprite(node), kActive);
        ExpectCharacterOn(node);
        if (node > 0) {
            EXPECT_EQ(Sprite(node - 1), kDone);
        }
        // The cover becomes visible about 0.5 s after the request, so this run takes the time just
        // past that point.
        tw->Run(0.55);
        EXPECT_GT(cover->alpha, 0) << "the reload is requested";
    }
}

}  // namespace
