#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/Ref.h"
#include "engine/UI.h"
#include "engine/World.h"
#include "game/data/Enums.h"

namespace Talgrove {
class TutorialController;
namespace Core {
class UnitButton;
}
namespace Managers {
class GameManager;
}
}  // namespace Talgrove

namespace talgrove_app {

// What a player sees of the game and the taps a player can make, for the
// built-in players. The scene is looked up once after each load and kept
// as Refs; a tap goes through World::QueueTap like the window's and the
// scripts', and only onto a button that a tap at its centre reaches now.
class PlayerView {
public:
    explicit PlayerView(engine::World& world) : world_(world) {}

    engine::World& world() { return world_; }
    // Looks the scene up again when it was reloaded since the last call;
    // cheap otherwise. Call before reading anything in a frame.
    void Refresh();
    // The screen shown: the game's state (None before the game started).
    Talgrove::Managers::GameState State() const;

    // Whether a tap at the button's centre would reach it now.
    bool Reachable(const engine::Button* button) const;
    // Queues a tap on the button for the coming frame when a tap reaches
    // it; refuses (false, counted) a button that is hidden, not usable or
    // covered.
    bool Tap(engine::Button* button);
    int taps() const { return taps_; }
    int refused() const { return refused_; }

    // The button of that object name a player would see: one a tap
    // reaches, else the first one shown, else none.
    engine::Button* Button(std::string_view name) const;
    // The number a label of that name shows (its digits), when shown.
    std::optional<std::uint32_t> Number(std::string_view name) const;
    std::uint32_t SoftCoins() const { return Number("coinsWalletText").value_or(0); }
    std::uint32_t HardCurrency() const { return Number("hardCurrencyWalletText").value_or(0); }

    // The battle's buy buttons that are shown, in unit order.
    std::vector<Talgrove::Core::UnitButton*> UnitButtons() const;
    // The booster buttons on the battle screen; `withAds` false leaves out
    // those that play a rewarded ad first.
    std::vector<engine::Button*> BoosterButtons(bool withAds);

    // When a tutorial step holds the screen (its highlighted button can
    // take a tap), taps that button and returns true: nothing else is
    // possible then.
    bool FollowTutorial();

private:
    struct Booster {
        engine::Ref<engine::Button> button;
        bool needsAd = false;
    };

    engine::World& world_;
    engine::Ref<Talgrove::Managers::GameManager> manager_;
    engine::Ref<Talgrove::TutorialController> tutorial_;
    std::unordered_map<std::string, std::vector<engine::Ref<engine::Button>>> buttons_;
    std::unordered_map<std::string, engine::Ref<engine::Text>> texts_;
    std::vector<engine::Ref<Talgrove::Core::UnitButton>> unitButtons_;
    std::vector<engine::Ref<engine::Transform>> boosterPoints_;
    std::vector<Booster> boosters_;
    std::size_t boostersSeen_ = 0;
    int taps_ = 0;
    int refused_ = 0;
};

}  // namespace talgrove_app
