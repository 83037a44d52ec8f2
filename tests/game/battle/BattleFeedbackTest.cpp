/*
 * Checks what the player sees and feels during a battle: damage numbers, coins, camera shakes and
 * button lights, plus the loading of their settings. The fixture wires a feedback object to small
 * pools and short times by hand; the tests then raise the world's battle events, or hurt a unit,
 * and step the clock to watch the pooled objects appear, move and go. Most events are invoked
 * directly, so a unit reported dead or attacking has not really died or struck. The last test uses
 * no fixture and reads feedback settings from JSON.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "ShippedContent.h"
#include "TempDir.h"
#include "TestWorld.h"
#include "engine/Camera.h"
#include "engine/UI.h"
#include "game/battle/BattleFeedback.h"
#include "game/battle/EnemyUnitSpawner.h"
#include "game/battle/Meteor.h"
#include "game/battle/Unit.h"
#include "game/battle/UnitSpawner.h"
#include "game/data/FeedbackContent.h"
#include "game/flow/GameManager.h"
#include "game/foundation/CameraShake.h"

namespace {

using Talgrove::BattleFeedback;
using Talgrove::CameraShake;
using Talgrove::Damageable;
using Talgrove::UnitType;
using Talgrove::Managers::GameManager;
using Talgrove::Managers::GameState;
using Talgrove::Units::Unit;

// A camera with its shake, a canvas with the feedback's pools (four numbers,
// two coins, three button lights, a coin counter) and two units to hit.
class BattleFeedbackTest : public ::testing::Test {
protected:
    // Builds everything the feedback points at before the canvas is released, so that it wakes
    // with its look, camera and pools in place.
    BattleFeedbackTest() {
        auto& cameraObject = tw.Spawn("camera");
        cameraObject.transform().setPosition({0, -3, 0});
        auto& camera = cameraObject.AddComponent<engine::Camera>();
        camera.orthographicSize = 15;
        // Sits on the camera object itself, which is why CameraAt can read the camera's place
        // through it.
        shake = &cameraObject.AddComponent<CameraShake>();

        auto& canvas = tw.world.CreateUIObject("canvas");
        canvas.AddComponent<engine::Canvas>();
        auto& object = tw.world.CreateUIObject("feedback", &canvas.transform());
        feedback = &object.AddComponent<BattleFeedback>();
        // The times are chosen to fit inside one another: merging ends (0.2) well before a number
        // goes (0.5), and a coin's hop (0.2) leaves 0.4 of its 0.6 seconds for the flight. The
        // waits in the tests are worked out from these values.
        feedback->look.numberSeconds = 0.5f;
        feedback->look.numberRise = 100;
        feedback->look.numberMergeSeconds = 0.2f;
        feedback->look.numberHeight = 2;
        feedback->look.coinSeconds = 0.6f;
        feedback->look.coinPopSeconds = 0.2f;
        feedback->look.coinPop = 50;
        feedback->look.meteorShake = {0.5f, 0.4f};
        feedback->look.bossBlowShake = {0.2f, 0.1f};
        feedback->look.baseFallsShake = {0.6f, 0.5f};
        feedback->look.flashSeconds = 0.3f;
        feedback->look.flashAlpha = 0.8f;
        feedback->camera = &camera;
        feedback->shake = shake;
        for (int i = 0; i < 4; ++i) {
            auto& number = tw.world.CreateUIObject("number", &object.transform());
            feedback->numbers.emplace_back(&number.AddComponent<engine::Text>());
            // Pool entries start inactive, and being active is what marks one as in use; Shown
            // relies on that.
            number.SetActive(false);
        }
        for (int i = 0; i < 2; ++i) {
            auto& coin = tw.world.CreateUIObject("coin", &object.transform());
            coin.AddComponent<engine::Image>();
            feedback->coins.emplace_back(&static_cast<engine::RectTransform&>(coin.transform()));
            coin.SetActive(false);
        }
        auto& counter = tw.world.CreateUIObject("counter", &object.transform());
        counter.transform().setPosition({540, 1500, 0});
        feedback->coinTarget = &static_cast<engine::RectTransform&>(counter.transform());
        for (auto& flash : feedback->buttonFlashes) {
            auto& light = tw.world.CreateUIObject("flash", &object.transform());
            flash = &light.AddComponent<engine::Image>();
            // The lights stay active and are hidden by alpha alone, so the tests read the alpha
            // and not the active flag.
            flash->color.a = 0;
        }
        tw.world.Release(canvas);  // the tree wakes as a scene's would
        enemy = &MakeUnit("enemy", true, {4, 0, 0});
        ours = &MakeUnit("ours", false, {-4, 0, 0});
        tw.Step();
    }

    // The health of 1000 is far above the damage dealt in these tests, so a blow never kills by
    // accident and starts a coin. The callers step the world once before they hit a new unit.
    Unit& MakeUnit(const char* name, bool isEnemy, glm::vec3 at) {
        auto& object = tw.Spawn(name);
        object.transform().setPosition(at);
        auto& unit = object.AddComponent<Unit>();
        unit.isEnemy = isEnemy;
        unit.healthPoints = 1000;
        unit.coinsPerKill = 5;
        return unit;
    }

    // Texts come in the order of the pool, not of age, so a reused entry shows its new text in its
    // old place.
    std::vector<std::string> Shown() const {
        std::vector<std::string> texts;
        for (const auto& number : feedback->numbers)
            if (number->gameObject().activeSelf()) texts.push_back(number->text);
        return texts;
    }
    glm::vec3 CameraAt() const { return shake->transform().position(); }

    testing_support::TestWorld tw;
    CameraShake* shake = nullptr;
    BattleFeedback* feedback = nullptr;
    Unit* enemy = nullptr;
    Unit* ours = nullptr;
};

TEST_F(BattleFeedbackTest, BlowsOnOneTargetInAShortWhileShowAsOneRisingNumber) {
    // A volley: three pellets at once, then one more while the number shows.
    for (int i = 0; i < 3; ++i) enemy->TakeDamage(5);
    // Three steps stay within the merge time of 0.2 seconds, so the next blow joins the number
    // already showing: 3 * 5 + 2.4 = 17.4, shown as "17".
    tw.Step(3);
    enemy->TakeDamage(2.4f);
    // Raises the event without hurting the unit. Another target means another number, even inside
    // the merge time.
    Damageable::OnAnyDamageTaken(tw.world).Invoke(ours, 7);
    EXPECT_EQ(Shown(), (std::vector<std::string>{"17", "7"}));
    EXPECT_EQ(feedback->LiveNumbers(), 2);

    // Over its target, climbing while it fades.
    const auto& rising = feedback->numbers[0]->rectTransform();
    // The 2 added in height is look.numberHeight, set in the fixture.
    glm::vec2 over = feedback->ToScreen(enemy->transform().position() + glm::vec3(0, 2, 0));
    tw.Step();
    float first = rising.position().y;
    EXPECT_NEAR(rising.position().x, over.x, 0.01f);
    EXPECT_GT(first, over.y);
    // Long enough to be past the merge time, yet short of the 0.5 seconds a number lasts, so both
    // are still there to be compared.
    tw.Run(0.3);
    EXPECT_GT(rising.position().y, first);
    EXPECT_LT(feedback->numbers[0]->color.a, 1.f);
    EXPECT_NE(feedback->numbers[0]->color.b,
              feedback->numbers[1]->color.b);  // the sides read apart

    // Past the merge time a blow starts a number of its own; then all go.
    enemy->TakeDamage(1);
    EXPECT_EQ(feedback->LiveNumbers(), 3);
    // Outlasts the newest number too, which has 0.5 seconds from its own blow.
    tw.Run(0.6);
    EXPECT_EQ(feedback->LiveNumbers(), 0);
    EXPECT_TRUE(Shown().empty());
}

TEST_F(BattleFeedbackTest, MoreBlowsThanNumbersReuseTheOldest) {
    std::vector<Unit*> targets;
    // Six separate targets, so that no two blows merge and each asks for a number of its own.
    for (int i = 0; i < 6; ++i) targets.push_back(&MakeUnit("target", true, {float(i), 0, 0}));
    tw.Step();
    for (std::size_t i = 0; i < targets.size(); ++i) {
        targets[i]->TakeDamage(float(i + 1));
        // The step sets the ages of the numbers apart, which gives "the oldest" a clear meaning.
        tw.Step();
    }
    // With four entries, blows 1 to 4 fill the pool; the fifth takes the place of the first and
    // the sixth that of the second, while 3 and 4 stay.
    EXPECT_EQ(Shown(), (std::vector<std::string>{"5", "6", "3", "4"}));
}

TEST_F(BattleFeedbackTest, AFallenEnemysCoinHopsUpThenLandsOnTheCounter) {
    Unit::OnAnyUnitDead(tw.world).Invoke(ours);  // our own pay nothing
    EXPECT_EQ(feedback->LiveCoins(), 0);
    Unit::OnAnyUnitDead(tw.world).Invoke(enemy);
    ASSERT_EQ(feedback->LiveCoins(), 1);
    auto& coin = *feedback->coins[0];
    EXPECT_TRUE(coin.gameObject().activeSelf());
    glm::vec2 start(coin.position());
    // Exactly the length of the hop, so the coin should be near its top, look.coinPop = 50 above
    // the start.
    tw.Run(0.2);
    EXPECT_NEAR(coin.position().y, start.y + 50, 2.f);  // the hop
    glm::vec2 landing(feedback->coinTarget->position());
    float away = glm::distance(glm::vec2(coin.position()), landing);
    // Now 0.4 seconds in, halfway through the flight to the counter.
    tw.Run(0.2);
    float nearer = glm::distance(glm::vec2(coin.position()), landing);
    // At 0.55 seconds the coin is just short of its 0.6 and still live, so its last stretch can be
    // measured.
    tw.Run(0.15);
    float last = glm::distance(glm::vec2(coin.position()), landing);
    EXPECT_LT(nearer, away);
    EXPECT_LT(last, nearer / 2);  // faster as it goes, into the counter
    EXPECT_LT(last, 0.3f * away);
    // At 0.65 seconds its time is over and the entry is back in the pool.
    tw.Run(0.1);
    EXPECT_EQ(feedback->LiveCoins(), 0);
    EXPECT_FALSE(coin.gameObject().activeSelf());
}

TEST_F(BattleFeedbackTest, TheCameraShakesOnTheMeteorABossBlowAndTheFallAndSettlesWhereItWas) {
    glm::vec3 rest = CameraAt();
    auto& boss = MakeUnit("boss", true, {6, 0, 0});
    tw.Step();
    // This event is how the feedback learns which unit is the boss; the attack event below carries
    // just the unit.
    Talgrove::Spawners::EnemyUnitSpawner::OnBossSpawned(tw.world).Invoke(&boss);
    struct Case {
        const char* what;
        std::function<void()> moment;
        bool shakes;
    };
    const Case cases[] = {
        {"meteor", [&] { Talgrove::Meteor::OnMeteorImpact(tw.world).Invoke(glm::vec3(2, 0, 0)); },
         true},
        {"boss blow", [&] { Unit::OnAnyUnitAttack(tw.world).Invoke(&boss); }, true},
        {"an ordinary blow", [&] { Unit::OnAnyUnitAttack(tw.world).Invoke(enemy); }, false},
        {"base falls",
         [&] { GameManager::OnAfterStateChanged(tw.world).Invoke(GameState::Defeat); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.moment();
        // Keeps the largest distance over ten steps, since a swinging camera may happen to be near
        // its rest at a single one.
        float moved = 0;
        for (int i = 0; i < 10; ++i) {
            tw.Step();
            moved = std::max(moved, glm::distance(CameraAt(), rest));
        }
        EXPECT_EQ(moved > 0.01f, c.shakes);
        // One second is longer than any shake set in the fixture, so each case starts from a still
        // camera.
        tw.Run(1);
        EXPECT_FALSE(shake->IsShaking());
        // Compared exactly: a small leftover from each shake would add up over a battle and let
        // the camera wander.
        EXPECT_EQ(CameraAt(), rest);
    }
}

TEST_F(BattleFeedbackTest, TheScreenShakeSettingTurnsEveryShakeOff) {
    glm::vec3 rest = CameraAt();
    // Set after the camera has woken, so the setting has to take effect in a running battle.
    tw.prefs.SetInt(CameraShake::kSettingKey, 0);
    Talgrove::Meteor::OnMeteorImpact(tw.world).Invoke(glm::vec3(2, 0, 0));
    GameManager::OnAfterStateChanged(tw.world).Invoke(GameState::Defeat);
    EXPECT_FALSE(shake->IsShaking());
    // Also watches the camera itself, as IsShaking alone would not show a camera that moved all
    // the same.
    for (int i = 0; i < 20; ++i) {
        tw.Step();
        EXPECT_EQ(CameraAt(), rest);
    }
    tw.prefs.SetInt(CameraShake::kSettingKey, 1);  // on again, it shakes
    Talgrove::Meteor::OnMeteorImpact(tw.world).Invoke(glm::vec3(2, 0, 0));
    EXPECT_TRUE(shake->IsShaking());
}

TEST_F(BattleFeedbackTest, TheBoughtUnitsButtonLightsUpAndFades) {
    Talgrove::Spawners::UnitSpawner::OnPlayerUnitTypeSpawned(tw.world).Invoke(UnitType::Unit2);
    tw.Step();
    // One step after the purchase the light has barely faded from its full 0.8. Unit2 is the
    // second button, hence index 1.
    EXPECT_GT(feedback->buttonFlashes[1]->color.a, 0.7f);
    EXPECT_EQ(feedback->buttonFlashes[0]->color.a, 0.f);
    EXPECT_EQ(feedback->buttonFlashes[2]->color.a, 0.f);
    // About half of the 0.3 seconds has gone, so an even fade stands near 0.4; the bounds leave
    // room on both sides.
    tw.Run(0.15);
    EXPECT_GT(feedback->buttonFlashes[1]->color.a, 0.2f);
    EXPECT_LT(feedback->buttonFlashes[1]->color.a, 0.6f);
    // Past the end the alpha must be exactly 0, not merely small, or a faint light would stay on
    // the button.
    tw.Run(0.2);
    EXPECT_EQ(feedback->buttonFlashes[1]->color.a, 0.f);
}

TEST_F(BattleFeedbackTest, ANewBattleStartsWithNothingShowing) {
    enemy->TakeDamage(3);
    Unit::OnAnyUnitDead(tw.world).Invoke(enemy);
    Talgrove::Spawners::UnitSpawner::OnPlayerUnitTypeSpawned(tw.world).Invoke(UnitType::Unit1);
    // No step follows, so the handler must clear numbers, coins and lights itself instead of
    // leaving them to run out.
    GameManager::OnAfterStateChanged(tw.world).Invoke(GameState::Game);
    EXPECT_EQ(feedback->LiveNumbers(), 0);
    EXPECT_EQ(feedback->LiveCoins(), 0);
    EXPECT_TRUE(Shown().empty());
    EXPECT_EQ(feedback->buttonFlashes[0]->color.a, 0.f);
}

TEST(FeedbackContent, TheShippedLengthsLoadAndAFaultNamesItsEntry) {
    auto shipped = Talgrove::LoadFeedback(testing_support::ShippedContent());
    EXPECT_GT(shipped.numberSeconds, 0);
    // Checks a relation, not a value, so the shipped numbers can be tuned as long as the meteor
    // stays the stronger shake.
    EXPECT_GT(shipped.meteorShake.strength, shipped.bossBlowShake.strength);
    EXPECT_FALSE(shipped.burstEffects.empty());

    // The cases below edit this text by searching for exact pieces of it, so a change in spacing
    // or in a number here has to be made there too.
    const std::string good = R"({
      "damageNumbers": {"seconds": 0.7, "rise": 90, "mergeSeconds": 0.25, "height": 1.9,
                        "baseHeight": 3.6, "pool": 24},
      "coinPop": {"seconds": 0.75, "popSeconds": 0.2, "pop": 70, "pool": 12},
      "shake": {"frequency": 26, "meteor": {"seconds": 0.5, "strength": 0.45},
                "bossBlow": {"seconds": 0.25, "strength": 0.2},
                "baseFalls": {"seconds": 0.7, "strength": 0.55}},
      "meteorBurst": {"effects": ["explosion"], "scale": 3, "seconds": 0.9},
      "buttonFlash": {"seconds": 0.35, "alpha": 0.85}})";
    struct Case {
        const char* from;
        const char* to;
        const char* entry;  // "" when it loads
    };
    // Each fault breaks one rule: an empty pool, a hop of 0.9 seconds that outlasts the coin's
    // 0.75, a negative strength and an alpha above 1.
    for (const Case& c :
         {Case{"", "", ""}, Case{"\"pool\": 24", "\"pool\": 0", "damageNumbers.pool"},
          Case{"\"popSeconds\": 0.2", "\"popSeconds\": 0.9", "coinPop.popSeconds"},
          Case{"\"strength\": 0.2", "\"strength\": -1", "shake.bossBlow.strength"},
          Case{"\"alpha\": 0.85", "\"alpha\": 2", "buttonFlash.alpha"}}) {
        SCOPED_TRACE(c.entry);
        std::string text = good;
        // Only the first match is replaced. For "strength" that is the boss blow, because the
        // meteor before it reads 0.45. A piece that is not found makes replace throw, so an
        // outdated case fails instead of passing unnoticed.
        if (*c.from) text.replace(text.find(c.from), std::string(c.from).size(), c.to);
        Talgrove::ContentReader reader("feedback.json", nlohmann::json::parse(text));
        if (!*c.entry) {
            EXPECT_NO_THROW(Talgrove::ReadFeedback(reader));
            continue;
        }
        // Only a ContentError counts as a proper refusal; another exception would leave the loop
        // and fail the test.
        try {
            Talgrove::ReadFeedback(reader);
            ADD_FAILURE() << "accepted";
        } catch (const Talgrove::ContentError& error) {
            // Looks for the entry's path inside the message, which leaves the rest of the wording
            // free to change.
            EXPECT_NE(std::string(error.what()).find(c.entry), std::string::npos) << error.what();
        }
    }
}

}  // namespace
