#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "PlayerView.h"

namespace talgrove_app {

// How a built-in player fights a battle. Act runs before every frame of
// the battle and may queue taps through the view; it reads nothing but
// what the view shows.
class BattlePolicy {
public:
    virtual ~BattlePolicy() = default;
    virtual std::string_view Name() const = 0;
    // A new battle starts.
    virtual void Begin() {}
    virtual void Act(PlayerView& view) = 0;
    // Buy taps that reached a unit button.
    int unitsBought = 0;
    // Boosters on offer are used at once, those that play a rewarded ad
    // first only when `watchAds`.
    bool useBoosters = true;
    bool watchAds = true;

protected:
    // True when a tap went out.
    bool UseBooster(PlayerView& view);
    bool Buy(PlayerView& view, const Talgrove::Core::UnitButton* unit);

private:
    std::vector<engine::Ref<engine::Button>> usedBoosters_;

public:
    void ForgetBoosters() { usedBoosters_.clear(); }
};

// How a built-in player spends between battles. Act runs before every frame
// on the base view and the menus; it taps its way through the menus and
// returns true once it tapped the start-battle button.
class SpendPolicy {
public:
    virtual ~SpendPolicy() = default;
    virtual std::string_view Name() const = 0;
    // The base view is back after a battle.
    virtual void Begin();
    bool Act(PlayerView& view);
    // Purchases made since Begin.
    int purchases = 0;

    // A control of the upgrade screen and the label that shows its price.
    struct Priced {
        std::string button;
        std::string price;
    };

protected:
    enum class Step { Units, Chests, Back, Start };
    // One look at the upgrade screen: taps one purchase and returns true,
    // or returns false when this policy buys nothing more now.
    virtual bool BuyUpgrade(PlayerView& view) = 0;
    // Buys chests with hard currency.
    virtual bool WantsChests() const { return true; }

    // The cheapest control among them that a tap reaches now (and so is
    // affordable), by the price it shows; none when none is.
    static engine::Button* CheapestReachable(PlayerView& view, const std::vector<Priced>& controls);
    bool TapPurchase(PlayerView& view, engine::Button* button);

private:
    bool GoTo(PlayerView& view, Talgrove::Managers::GameState state, std::string_view tab);
    void Next(PlayerView& view, Step step);
    Step step_ = Step::Units;
    double stepStarted_ = -1;
    int settle_ = 0;
    bool waitingForChest_ = false;
    std::uint32_t chestPrice_ = 0;
};

// The names --battle and --spend take; a policy by name, none when unknown.
const std::vector<std::string>& BattlePolicyNames();
const std::vector<std::string>& SpendPolicyNames();
std::unique_ptr<BattlePolicy> MakeBattlePolicy(std::string_view name);
std::unique_ptr<SpendPolicy> MakeSpendPolicy(std::string_view name);

// Controls of the upgrade screen by kind, in card order.
std::vector<SpendPolicy::Priced> UnitUnlockControls();
std::vector<SpendPolicy::Priced> UnitUpgradeControls();
std::vector<SpendPolicy::Priced> StructureControls();

}  // namespace talgrove_app
