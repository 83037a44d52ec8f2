/*
 * Checks which clips the game plays, how loud and when, by reading the sources that a recording
 * audio service collects. The fixture puts that service into the world, has the scene built with
 * named clips and short round timings, and starts it. A test then raises a game event, changes the
 * game state or taps a button, runs some seconds and compares the recorded names and volumes.
 * Sources pile up for the whole test, so a test notes their count first and looks at what came
 * after.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FlowWorld.h"
#include "TestButton.h"
#include "game/battle/EnemyUnitSpawner.h"
#include "game/battle/FrozeBooster.h"
#include "game/battle/Meteor.h"
#include "game/battle/Projectile.h"
#include "game/battle/StructureUpgradeHandler.h"
#include "game/battle/Unit.h"
#include "game/battle/UnitSpawner.h"
#include "game/battle/WaveController.h"
#include "game/meta/Chest.h"
#include "game/meta/EpochController.h"
#include "game/meta/LockObject.h"
#include "game/meta/UnitUpgradeMenu.h"
#include "game/scene/GameSounds.h"
#include "game/scene/UiKit.h"
#include "game/services/SoundManager.h"
#include "platform/RecordingAudio.h"

namespace {

using namespace flow_testing;
using platform::RecordingAudio;
using Talgrove::GameSounds;
using Talgrove::Managers::SoundManager;

// The game's managers with the sound manager, the game sounds on recorded
// clips and one button, on a recording audio service.
class GameSoundsTest : public ::testing::Test {
protected:
    // The order matters: the service goes into the world and the scene builder into fw.extra
    // before Start, so that the scene comes up with both in place.
    GameSoundsTest() {
        auto services = Talgrove::GameServices::Of(fw.world);
        services.audio = &audio;
        Talgrove::GameServices::Set(fw.world, services);
        fw.extra = [this](engine::World& w) {
            w.CreateObject("SoundManager").AddComponent<SoundManager>();
            auto& sounds = w.CreateObject("GameSounds").AddComponent<GameSounds>();
            auto clip = [](const char* name) { return RecordingAudio::MakeClip(name, 0.5); };
            sounds.tapClip = clip("tap");
            sounds.refusedClip = clip("refused");
            // The position in this list follows the unit type: the event for Unit1 is expected to
            // play the first clip, Unit2 the second and Unit3 the third.
            sounds.spawnClips = {clip("spawn_light"), clip("spawn_ranged"), clip("spawn_heavy")};
            sounds.hitClip = clip("hit");
            sounds.shotClip = clip("shot");
            sounds.coinClip = clip("coin");
            sounds.upgradeClip = clip("upgrade");
            sounds.unlockClip = clip("unlock");
            sounds.boosterClip = clip("booster");
            sounds.meteorClip = clip("meteor");
            sounds.freezeClip = clip("freeze");
            sounds.bossClip = clip("boss");
            sounds.evolutionClip = clip("evolution");
            sounds.chestClip = clip("chest");
            sounds.victoryClip = clip("victory");
            sounds.defeatClip = clip("defeat");
            sounds.battleMusicClip = RecordingAudio::MakeClip("music_battle", 70);
            sounds.menuMusicClip = RecordingAudio::MakeClip("music_menu", 70);
            // Takes the value meteorClip has at this moment, so it has to stay below the
            // assignment of that clip. The upgrade clip is left out, and the ducking test uses it
            // as its quiet counterpart.
            sounds.loudClips = {sounds.meteorClip};
            sounds.soundVolume = 0.9f;
            sounds.musicVolume = 0.5f;
            // The run lengths in the tests depend on these timings: 1.5 s outlasts the 1 s fade,
            // 0.5 s lands in its middle, and 0.1 s passes the 0.05 s gap between equal sounds.
            // Changing a value here means going through those runs again.
            sounds.musicFadeSeconds = 1;
            sounds.duckVolume = 0.4f;
            sounds.duckSeconds = 1;
            sounds.duckFadeSeconds = 0.25f;
            sounds.minGapSeconds = 0.05f;
            auto& canvas = w.CreateUIObject("Canvas");
            canvas.AddComponent<engine::Canvas>();
            // The local reference hides the member of the same name, hence the explicit this.
            this->canvas = &canvas.transform();
            button = &testing_support::MakeButton(
                w, "someButton", canvas.transform(),
                Talgrove::SceneKit::Place::At({0.5f, 0.5f}, {0, 0}, {200, 100}));
        };
        fw.Start();
    }

    // The latest source of the clip, none if it never played.
    const RecordingAudio::SourceRecord* Latest(const std::string& name) const {
        // Goes through the whole list without stopping, so the last match wins. The list holds its
        // records by smart pointer, so a returned address does not move when more sources are
        // added, and tests compare addresses to tell a theme that goes on from one started anew.
        const RecordingAudio::SourceRecord* found = nullptr;
        for (const auto& source : audio.Sources())
            if (source->clip && source->clip->name() == name) found = source.get();
        return found;
    }
    // The argument is a source count taken earlier, used as the first index: with 3 noted and 5
    // recorded now, the names of sources 3 and 4 come back in playing order. Music is included,
    // and each of these sources must have a clip.
    std::vector<std::string> PlayedSince(std::size_t before) const {
        std::vector<std::string> names;
        for (std::size_t i = before; i < audio.Sources().size(); ++i)
            names.push_back(audio.Sources()[i]->clip->name());
        return names;
    }
    // Looks the object up on each call instead of keeping a pointer, so it also works after a
    // reload. The scene must have been built.
    GameSounds& sounds() const { return *fw.world.FindObjectOfType<GameSounds>(); }

    // Declared before the world because members are destroyed in reverse order: the world's
    // services point to this object until the world is gone.
    RecordingAudio audio;
    FlowWorld fw;
    engine::Transform* canvas = nullptr;
    engine::Button* button = nullptr;
};

TEST_F(GameSoundsTest, TheResultStatesPlayTheirJingleAndEndTheMusic) {
    struct Case {
        GameState result;
        const char* jingle;
    };
    // The reload gives the second result a fresh scene, while the recorded sources of the first
    // stay in the list.
    for (const Case& c : {Case{GameState::Victory, "victory"}, Case{GameState::Defeat, "defeat"}}) {
        SCOPED_TRACE(c.jingle);
        fw.Reload();
        fw.game().ChangeState(GameState::Game);
        fw.Run(1.5);
        const auto* music = Latest("music_battle");
        ASSERT_NE(music, nullptr);
        EXPECT_TRUE(music->loop);
        EXPECT_TRUE(music->playing);
        EXPECT_FLOAT_EQ(music->volume, 0.5f);

        // Counted once the battle theme has started, so what follows should be the jingle alone.
        std::size_t before = audio.Sources().size();
        fw.game().ChangeState(c.result);
        // No frame is run after the state change: the music has to stop within that call, not fade
        // out.
        EXPECT_FALSE(music->playing);
        EXPECT_EQ(PlayedSince(before), std::vector<std::string>{c.jingle});
        EXPECT_FLOAT_EQ(audio.Sources().back()->volume, 0.9f);
        EXPECT_EQ(sounds().MusicCode(), 0);
        EXPECT_EQ(sounds().MenuMusicCode(), 0);
    }
}

TEST_F(GameSoundsTest, TheMenuAndBattleThemesFadeIntoEachOther) {
    fw.Run(1.5);  // the base view: the menu theme at its volume
    const auto* menu = Latest("music_menu");
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->loop);
    EXPECT_FLOAT_EQ(menu->volume, 0.5f);
    EXPECT_EQ(Latest("music_battle"), nullptr);

    fw.game().ChangeState(GameState::Game);
    fw.Run(0.5);  // half way: both heard, one rising, one falling
    // Half of the 1 s fade puts both themes near 0.25, half of the music volume 0.5. The bounds
    // leave 0.1 on either side, so the exact frame times don't matter.
    const auto* battle = Latest("music_battle");
    ASSERT_NE(battle, nullptr);
    EXPECT_GT(battle->volume, 0.15f);
    EXPECT_LT(battle->volume, 0.35f);
    EXPECT_GT(menu->volume, 0.15f);
    EXPECT_LT(menu->volume, 0.35f);
    fw.Run(0.6);
    EXPECT_FLOAT_EQ(battle->volume, 0.5f);
    EXPECT_FALSE(menu->playing);             // faded out, it stops
    fw.game().ChangeState(GameState::Game);  // asked again: one battle theme goes on
    fw.Run(0.2);
    // The same address means the same source; a restarted theme would have added a newer one.
    EXPECT_EQ(Latest("music_battle"), battle);

    fw.game().ChangeState(GameState::GameField);
    fw.Run(1.1);
    EXPECT_FALSE(battle->playing);
    // The code is 0 although the menu theme is playing by now, so it stands for the battle theme
    // alone. The menu theme has its own code.
    EXPECT_EQ(sounds().MusicCode(), 0);
    ASSERT_NE(Latest("music_menu"), menu);  // the menu theme from its start
    EXPECT_FLOAT_EQ(Latest("music_menu")->volume, 0.5f);
}

TEST_F(GameSoundsTest, ALoudEffectLowersTheMusicForAMoment) {
    fw.Run(1.5);
    const auto* menu = Latest("music_menu");
    ASSERT_NE(menu, nullptr);
    sounds().Play(sounds().upgradeClip);  // not a loud one
    fw.Run(0.3);
    EXPECT_FLOAT_EQ(menu->volume, 0.5f);
    sounds().Play(sounds().meteorClip);
    fw.Run(0.4);
    // At 0.4 s the 0.25 s fade down is over and the 1 s of ducking is not, so the music stands at
    // 0.5 * 0.4 = 0.2. After another second, 1.4 s from the effect, it is back at 0.5.
    EXPECT_FLOAT_EQ(menu->volume, 0.5f * 0.4f);
    fw.Run(1.0);
    EXPECT_FLOAT_EQ(menu->volume, 0.5f);
}

TEST_F(GameSoundsTest, EachMomentOfTheGameSoundsItsClip) {
    auto& melee = fw.world.CreateObject("melee").AddComponent<Talgrove::Units::Unit>();
    auto& archer = fw.world.CreateObject("archer").AddComponent<Talgrove::Units::Unit>();
    // The projectile is what sets the two attackers apart: the same attack event should give
    // "shot" for this unit and "hit" for the one without.
    archer.attackProjectile = engine::Template<Talgrove::Projectile>(
        "arrow", [](engine::World& w) -> Talgrove::Projectile& {
            return w.CreateObject("arrow").AddComponent<Talgrove::Projectile>();
        });
    auto& enemy = fw.world.CreateObject("enemy").AddComponent<Talgrove::Units::Unit>();
    enemy.isEnemy = true;
    using Talgrove::Boosters;
    using Talgrove::StructureUpgrade;
    using Talgrove::UnitType;
    using Talgrove::Upgrades;
    // Pairs a clip name with the event that should play it. The events are raised directly, so no
    // battle, menu or chest has to be brought into the right state.
    struct Case {
        const char* clip;
        std::function<void()> moment;
    };
    const Case cases[] = {
        {"spawn_light",
         [&] {
             Talgrove::Spawners::UnitSpawner::OnPlayerUnitTypeSpawned(fw.world).Invoke(
                 UnitType::Unit1);
         }},
        {"spawn_ranged",
         [&] {
             Talgrove::Spawners::UnitSpawner::OnPlayerUnitTypeSpawned(fw.world).Invoke(
                 UnitType::Unit2);
         }},
        {"spawn_heavy",
         [&] {
             Talgrove::Spawners::UnitSpawner::OnPlayerUnitTypeSpawned(fw.world).Invoke(
                 UnitType::Unit3);
         }},
        {"hit", [&] { Talgrove::Units::Unit::OnAnyUnitAttack(fw.world).Invoke(&melee); }},
        {"shot", [&] { Talgrove::Units::Unit::OnAnyUnitAttack(fw.world).Invoke(&archer); }},
        {"coin", [&] { Talgrove::Units::Unit::OnAnyUnitDead(fw.world).Invoke(&enemy); }},
        {"upgrade",
         [&] {
             Talgrove::UnitUpgradeMenu::OnLevelUpgraded(fw.world).Invoke(UnitType::Unit1,
                                                                         Upgrades::Attack, 2);
         }},
        {"upgrade",
         [&] {
             Talgrove::StructureUpgradeHandler::OnStructureUpgraded(fw.world).Invoke(
                 2, StructureUpgrade::Fence);
         }},
        {"unlock",
         [&] { Talgrove::LockObject::OnUnitUnlock(fw.world).Invoke(UnitType::Unit2, true); }},
        {"unlock",
         [&] {
             Talgrove::StructureUpgradeHandler::OnStructureUnlocked(fw.world).Invoke(
                 StructureUpgrade::Income);
         }},
        {"booster",
         [&] { Talgrove::WaveController::OnWaveHaveBooster(fw.world).Invoke(Boosters::Meteor); }},
        {"meteor", [&] { Talgrove::Meteor::OnMeteorImpact(fw.world).Invoke(glm::vec3(1, 0, 0)); }},
        {"freeze", [&] { Talgrove::FrozeBooster::OnFrozeBoosterActivated(fw.world).Invoke(5.f); }},
        {"boss",
         [&] { Talgrove::Spawners::EnemyUnitSpawner::OnBossSpawned(fw.world).Invoke(&enemy); }},
        {"evolution", [&] { Talgrove::EpochController::OnEpochChanged(fw.world).Invoke(); }},
        {"chest", [&] { Talgrove::Chest::OnChestOpened(fw.world).Invoke(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clip);
        fw.Run(0.1);  // past the gap that keeps a volley to one sound
        // Counted after the run, so a theme that starts during those frames does not end up among
        // the effects of the moment.
        std::size_t before = audio.Sources().size();
        c.moment();
        // Comparing the whole list also catches a second sound played for the same event.
        EXPECT_EQ(PlayedSince(before), std::vector<std::string>{c.clip});
        EXPECT_FALSE(audio.Sources().back()->loop);
    }
    // Nothing is heard for a wave without a booster or a lock that closes.
    fw.Run(0.1);
    std::size_t before = audio.Sources().size();
    Talgrove::WaveController::OnWaveHaveBooster(fw.world).Invoke(Boosters::None);
    Talgrove::LockObject::OnUnitUnlock(fw.world).Invoke(UnitType::Unit2, false);
    EXPECT_TRUE(PlayedSince(before).empty());
}

TEST_F(GameSoundsTest, AVolleyInOneMomentSoundsOnce) {
    auto& melee = fw.world.CreateObject("melee").AddComponent<Talgrove::Units::Unit>();
    fw.Run(0.1);
    std::size_t before = audio.Sources().size();
    // No frame runs between the five attacks, so all of them fall into the 0.05 s gap that the
    // first one opens.
    for (int i = 0; i < 5; ++i) Talgrove::Units::Unit::OnAnyUnitAttack(fw.world).Invoke(&melee);
    EXPECT_EQ(PlayedSince(before), std::vector<std::string>{"hit"});
    fw.Run(0.1);
    Talgrove::Units::Unit::OnAnyUnitAttack(fw.world).Invoke(&melee);
    // The count still dates from before the volley, so the list holds one hit for the volley and
    // one for the attack after the gap.
    EXPECT_EQ(PlayedSince(before), (std::vector<std::string>{"hit", "hit"}));
}

TEST_F(GameSoundsTest, EveryButtonTapsOnceAlsoThoseMadeLaterAndRefusesWhenOff) {
    std::size_t before = audio.Sources().size();
    fw.Tap(*button);
    EXPECT_EQ(PlayedSince(before), std::vector<std::string>{"tap"});

    // A button made after the start gets its sound with the next state.
    auto& later = testing_support::MakeButton(
        fw.world, "laterButton", *canvas,
        Talgrove::SceneKit::Place::At({0.5f, 0.5f}, {0, 400}, {200, 100}));
    fw.world.Release(later.gameObject());
    // Two state changes make the buttons be looked for twice more. If that added another listener
    // each time, the first button would tap more than once below.
    fw.game().ChangeState(GameState::Shop);
    fw.game().ChangeState(GameState::GameField);
    before = audio.Sources().size();
    fw.Run(0.1);
    fw.Tap(later);
    fw.Run(0.1);
    fw.Tap(*button);
    fw.Run(0.1);
    // The last tap goes to a button that is switched off, which should answer with the refused
    // clip instead of the tap.
    button->interactable = false;
    fw.Tap(*button);
    // The state changes may start themes among the effects, so names beginning with "music" are
    // dropped: "music_menu" goes, "tap" stays.
    std::vector<std::string> effects;
    for (const auto& name : PlayedSince(before))
        if (name.rfind("music", 0) != 0) effects.push_back(name);
    // One per tap, however often the buttons were looked for.
    EXPECT_EQ(effects, (std::vector<std::string>{"tap", "tap", "refused"}));
}

TEST_F(GameSoundsTest, WithTheSwitchesOffTheSoundsStartSilent) {
    SoundManager::Instance(fw.world)->SetSoundEnable(false);
    SoundManager::Instance(fw.world)->SetMusicEnable(false);
    fw.Tap(*button);
    fw.game().ChangeState(GameState::Game);
    // Longer than the 1 s fade, so a volume of 0 comes from the switch and not from a fade that
    // has just begun.
    fw.Run(1.5);
    ASSERT_NE(Latest("tap"), nullptr);
    ASSERT_NE(Latest("music_battle"), nullptr);
    EXPECT_TRUE(Latest("tap")->playing);
    EXPECT_FLOAT_EQ(Latest("tap")->volume, 0);
    EXPECT_FLOAT_EQ(Latest("music_battle")->volume, 0);
    SoundManager::Instance(fw.world)->SetMusicEnable(true);
    // Read without running a frame: the theme started silently and kept playing, so the switch can
    // bring it straight to its volume.
    EXPECT_FLOAT_EQ(Latest("music_battle")->volume, 0.5f);
}

}  // namespace
