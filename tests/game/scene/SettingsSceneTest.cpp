/*
 * Checks the settings panel, the sounds and the reminders that come with the built scene, and the
 * reader of the notification channels. The fixture sets up recording services and a scene builder
 * but leaves the start to the test. The panel tests tap buttons, let the fades run and ask by
 * raycast what a player could press. The channel tests need no world: they write a small JSON file
 * and load it.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "FlowWorld.h"
#include "ShippedContent.h"
#include "TempDir.h"
#include "game/data/Content.h"
#include "game/flow/UIController.h"
#include "game/foundation/UIHider.h"
#include "game/scene/GameSounds.h"
#include "game/scene/SettingsScene.h"
#include "game/services/SoundClips.h"
#include "game/services/SoundManager.h"
#include "platform/RecordingAudio.h"
#include "platform/RecordingNotifications.h"

namespace {

using namespace flow_testing;
using Talgrove::HCTalgroveCore::UIHider;
using Talgrove::UI::UIController;

// The game's managers, a screen controller over nine fading screens and the
// settings built as the game scene builds them, on recording services.
class SettingsSceneTest : public ::testing::Test {
protected:
    SettingsSceneTest() {
        auto services = Talgrove::GameServices::Of(fw.world);
        services.audio = &audio;
        services.notifications = &notifications;
        services.permissions = &permissions;
        Talgrove::GameServices::Set(fw.world, services);
        fw.extra = [this](engine::World& w) {
            auto& canvasObject = w.CreateUIObject("Canvas");
            canvasObject.AddComponent<engine::Canvas>();
            auto& controller = canvasObject.AddComponent<UIController>();
            // Makes a full-size screen under the canvas. With no delay and a 0.1 s fade, the 0.3 s
            // runs in the tests are enough for a screen to finish showing or hiding.
            auto screen = [&](const char* name) -> UIHider& {
                auto& object = w.CreateUIObject(name, &canvasObject.transform());
                static_cast<engine::RectTransform&>(object.transform()).Stretch();
                object.AddComponent<engine::CanvasGroup>();
                auto& hider = object.AddComponent<UIHider>();
                hider.showDelay = 0;
                hider.showTime = 0.1f;
                return hider;
            };
            // Gives each of the eight slots a screen of its own. The ninth, the main menu, is made
            // separately because the settings and the tests need to get at it.
            for (auto* slot :
                 {&controller.upgradeMenu, &controller.upgradeMetaMenu,
                  &controller.startBattleButton, &controller.mainGame, &controller.victoryScreen,
                  &controller.defeatScreen, &controller.levelMap, &controller.shop})
                *slot = &screen("screen");
            UIHider& mainMenu = screen("mainMenu");
            controller.mainMenu = &mainMenu;
            // Hangs under the main menu and not directly under the canvas, so what is built into
            // the bar belongs to the menu.
            auto& bar = w.CreateUIObject("menuBar", &mainMenu.transform());
            static_cast<engine::RectTransform&>(bar.transform()).Stretch();
            menu = &mainMenu;
            // Comes last because it is handed the canvas, the main menu and the bar. The result of
            // LoadSettingsUi is dereferenced directly, so the shipped content must include the
            // settings layout.
            Talgrove::BuildSettings(w, testing_support::ShippedContent(),
                                    {canvasObject.transform(), mainMenu, bar.transform(),
                                     *Talgrove::LoadSettingsUi(testing_support::ShippedContent())});
        };
    }

    // The name must belong to an object with a Button. The check is an EXPECT because gtest's
    // ASSERT macros return without a value and cannot be used in a function that returns one.
    engine::Button& Named(const std::string& name) {
        auto* object = fw.world.FindObject(name);
        EXPECT_NE(object, nullptr) << name;
        return *object->GetComponent<engine::Button>();
    }
    // Whether a tap on the button's centre would reach it.
    bool Reachable(const std::string& name) {
        auto& button = Named(name);
        auto centre = static_cast<engine::RectTransform&>(button.transform()).WorldRect().center();
        // Being interactable is not enough: the raycast must also hit this very button, so one
        // that is covered or on a hidden screen counts as out of reach.
        return button.IsInteractable() && engine::ui::Raycast(fw.world, centre).button == &button;
    }
    // Keeps the order of its own list, which matches allControls, so the two can be compared
    // directly. An empty result means the panel is closed.
    std::vector<std::string> ReachablePanelControls() {
        std::vector<std::string> found;
        for (const char* name :
             {"soundButton", "musicButton", "vibrationButton", "settingsCloseButton"})
            if (Reachable(name)) found.emplace_back(name);
        return found;
    }
    GameState State() const { return GameManager::Instance(fw.world)->State(); }

    // The recorders stand before the world so that they outlive it, since its services hold their
    // addresses.
    platform::RecordingAudio audio;
    platform::RecordingNotificationService notifications;
    platform::RecordingPermissionService permissions;
    FlowWorld fw;
    UIHider* menu = nullptr;
    const std::vector<std::string> allControls{"soundButton", "musicButton", "vibrationButton",
                                               "settingsCloseButton"};
};

TEST_F(SettingsSceneTest, ThePanelOpensWithItsStateAndClosingBringsTheMenuBack) {
    fw.Start();
    ASSERT_EQ(State(), GameState::GameField);
    EXPECT_TRUE(ReachablePanelControls().empty());
    ASSERT_TRUE(Reachable("settingsButton"));

    fw.Tap(Named("settingsButton"));
    // The state changes with the tap itself; the run after it is for the fades of panel and menu.
    EXPECT_EQ(State(), GameState::SettingsMenu);
    fw.Run(0.3);
    EXPECT_EQ(ReachablePanelControls(), allControls);
    EXPECT_FALSE(Reachable("settingsButton"));  // the menu is hidden under the panel

    fw.Tap(Named("settingsCloseButton"));
    EXPECT_EQ(State(), GameState::GameField);
    fw.Run(0.3);
    EXPECT_TRUE(ReachablePanelControls().empty());
    EXPECT_TRUE(Reachable("settingsButton"));
    // Full alpha shows that the fade has finished, which reachability alone would not tell.
    EXPECT_EQ(menu->GetComponent<engine::CanvasGroup>()->alpha, 1.f);

    // And again: the panel follows every visit.
    fw.Tap(Named("settingsButton"));
    fw.Run(0.3);
    EXPECT_EQ(ReachablePanelControls(), allControls);
}

TEST_F(SettingsSceneTest, ABattleStartedFromTheSettingsClosesThePanelAndKeepsTheMenuHidden) {
    fw.Start();
    fw.Tap(Named("settingsButton"));
    // Leaves the settings without the close button, so the panel has to follow the state and the
    // menu must not come back as it does after closing.
    fw.game().ChangeState(GameState::Game);
    fw.Run(0.3);
    EXPECT_TRUE(ReachablePanelControls().empty());
    EXPECT_FALSE(menu->GetComponent<engine::CanvasGroup>()->blocksRaycasts);
}

TEST_F(SettingsSceneTest, TheSceneCarriesTheClipsOfTheSoundList) {
    fw.Start();
    // The fixture's builder creates neither the game sounds nor the sound manager itself; both are
    // expected to come with the scene.
    auto* sounds = fw.world.FindObjectOfType<Talgrove::GameSounds>();
    ASSERT_NE(sounds, nullptr);
    ASSERT_NE(Talgrove::Managers::SoundManager::Instance(fw.world), nullptr);
    std::set<std::string> listed;
    for (const auto& entry : Talgrove::SoundClips::ReadList(testing_support::ShippedContent()))
        listed.insert(entry.name);
    // Covers the single clips, the three spawn clips and both themes. A clip must be set, carry a
    // name from the list and have a length above zero, so a missing or empty sound shows up here.
    for (const auto& clip : {sounds->tapClip,         sounds->refusedClip,   sounds->spawnClips[0],
                             sounds->spawnClips[1],   sounds->spawnClips[2], sounds->hitClip,
                             sounds->shotClip,        sounds->coinClip,      sounds->upgradeClip,
                             sounds->unlockClip,      sounds->boosterClip,   sounds->meteorClip,
                             sounds->freezeClip,      sounds->bossClip,      sounds->evolutionClip,
                             sounds->chestClip,       sounds->victoryClip,   sounds->defeatClip,
                             sounds->battleMusicClip, sounds->menuMusicClip}) {
        ASSERT_NE(clip, nullptr);
        EXPECT_TRUE(listed.contains(clip->name())) << clip->name();
        EXPECT_GT(clip->length(), 0);
    }
    EXPECT_FALSE(sounds->loudClips.empty());
}

TEST_F(SettingsSceneTest, EveryStartSchedulesSixRemindersOnTheContentChannel) {
    // Read with the game's own loader, so the expectations follow the shipped content when its
    // channels change.
    auto channels = Talgrove::LoadNotificationChannels(testing_support::ShippedContent());
    ASSERT_FALSE(channels.empty());
    fw.Start();
    ASSERT_EQ(notifications.channels.size(), channels.size());
    EXPECT_EQ(notifications.channels.front().id, channels.front().Id);
    EXPECT_EQ(notifications.channels.front().name, channels.front().ChannelName);
    ASSERT_EQ(notifications.sent.size(), 6u);
    // All reminders go to the first channel of the file, so the order of the entries there
    // matters.
    for (const auto& sent : notifications.sent) EXPECT_EQ(sent.channel, channels.front().Id);
    EXPECT_EQ(permissions.requested,
              std::vector<std::string>{"android.permission.POST_NOTIFICATIONS"});

    fw.Reload();
    fw.Step();                                  // the new scene's first frame
    // The recorder lives in the fixture and is not cleared by the reload: six from the first start
    // and six from the second make 12.
    EXPECT_EQ(notifications.sent.size(), 12u);  // the earlier ones stay
}

// A folder with one notifications.json.
struct ChannelFile {
    // The members are ready before this body runs, so the folder path is already known when the
    // text is written.
    explicit ChannelFile(const std::string& text) {
        testing_support::WriteText(dir / "notifications.json", text);
    }
    // Must stay above dir, which is initialised from it, since members are initialised in the
    // order they are declared.
    testing_support::TempDir temp;
    std::filesystem::path dir = temp.Path();
};

TEST(NotificationChannels, ReadsEveryChannelInOrder) {
    ChannelFile file(R"({"channels": [
        {"id": "a", "name": "A", "importance": "High", "description": "first"},
        {"id": "b", "name": "B", "importance": "None", "description": ""}]})");
    auto channels = Talgrove::LoadNotificationChannels(file.dir);
    ASSERT_EQ(channels.size(), 2u);
    EXPECT_EQ(channels[0].Id, "a");
    EXPECT_EQ(channels[0].ChannelName, "A");
    EXPECT_EQ(channels[0].Importance, platform::Importance::High);
    EXPECT_EQ(channels[0].Description, "first");
    EXPECT_EQ(channels[1].Id, "b");
    EXPECT_EQ(channels[1].Importance, platform::Importance::None);
}

TEST(NotificationChannels, AFaultyFileIsNamedWithTheEntryAtFault) {
    // Holds a faulty text and the part of the message that must point to the fault. The cases are
    // a missing list, a missing id, an empty id and an unknown importance; the entry is given by
    // its index, as in channels[0].
    struct Case {
        const char* text;
        const char* where;
    };
    const Case cases[] = {
        {R"({})", "channels"},
        {R"({"channels": [{"name": "A", "importance": "Low", "description": ""}]})",
         "channels[0].id: missing"},
        {R"({"channels": [{"id": "", "name": "A", "importance": "Low", "description": ""}]})",
         "channels[0].id"},
        {R"({"channels": [{"id": "a", "name": "A", "importance": "Loud", "description": ""}]})",
         "channels[0].importance"},
    };
    for (const auto& c : cases) {
        ChannelFile file(c.text);
        try {
            Talgrove::LoadNotificationChannels(file.dir);
            // Reached when the loader did not throw, so the accepted text is reported. An
            // exception of another type is not caught here and gtest fails the test for it.
            ADD_FAILURE() << "accepted " << c.text;
        } catch (const Talgrove::ContentError& error) {
            std::string message = error.what();
            // The message has to name both the file and the place in it, so that someone editing
            // the content can find the entry.
            EXPECT_NE(message.find("notifications.json"), std::string::npos) << message;
            EXPECT_NE(message.find(c.where), std::string::npos) << message;
        }
    }
}

}  // namespace
