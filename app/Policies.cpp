/*
 * Plays the game through a PlayerView: battle policies choose which unit or booster to tap, and
 * spend policies walk the menus up to the start button. SpendPolicy is a state machine (Units,
 * Chests, Back, Start) driven by repeated Act calls, which pause after a tap and give up on a menu
 * screen that does not open in time. The derived classes decide what to buy, and the factory
 * functions pick one by name.
 */
#include "Policies.h"

#include <algorithm>

#include "game/battle/UnitButton.h"

namespace talgrove_app {
namespace {

using Talgrove::Core::UnitButton;
using Talgrove::Managers::GameState;

// Frames to let a screen change or a purchase show before the next look.
constexpr int kSettleFrames = 6;
// Simulated seconds a menu step may wait for its screen before moving on.
constexpr double kStepPatience = 5;

// Buys the dearest unit it can right now and never saves. With costs 50, 120 and 80, the order
// tried is 120, 80, 50.
class GreedyBattle final : public BattlePolicy {
public:
    std::string_view Name() const override { return "greedy"; }
    void Act(PlayerView& view) override {
        if (UseBooster(view)) return;
        // Dearest first; the tap check (a raycast) only for those usable now.
        auto shown = view.UnitButtons();
        std::stable_sort(shown.begin(), shown.end(),
                         [](auto* a, auto* b) { return a->cost > b->cost; });
        for (const UnitButton* unit : shown)
            if (unit->button->IsInteractable() && view.Reachable(unit->button.get())) {
                Buy(view, unit);
                return;
            }
    }
};

// Buys the unlocked types in turn; every few seconds it saves for the
// dearest one instead and buys that before the cycle goes on.
class MixedBattle final : public BattlePolicy {
public:
    static constexpr double kSaveEvery = 8;

    std::string_view Name() const override { return "mixed"; }
    void Begin() override {
        next_ = 0;
        // Negative means not started; the first Act after Begin sets the real start, and the save
        // timer counts from there.
        start_ = -1;
        saveAt_ = kSaveEvery;
    }
    void Act(PlayerView& view) override {
        if (start_ < 0) start_ = view.world().time().time;
        if (UseBooster(view)) return;
        auto shown = view.UnitButtons();
        if (shown.empty()) return;
        double now = view.world().time().time - start_;
        if (now >= saveAt_) {
            const UnitButton* dearest = *std::max_element(
                shown.begin(), shown.end(), [](auto* a, auto* b) { return a->cost < b->cost; });
            // Until the dearest can be tapped, each call returns here without buying another unit.
            // Once it is bought at, say, 11 seconds, the next saving turn comes at 19.
            if (Buy(view, dearest)) saveAt_ = now + kSaveEvery;
            return;
        }
        // next_ moves only on an accepted tap, so the cycle waits for a unit that is too dear. The
        // modulo copes with a changing number of shown units: next_ 5 with 4 shown picks index 1.
        if (Buy(view, shown[next_ % shown.size()])) ++next_;
    }

private:
    std::size_t next_ = 0;
    double start_ = -1;
    double saveAt_ = kSaveEvery;
};

// Buys no units, yet still uses boosters when useBoosters is on.
class IdleBattle final : public BattlePolicy {
public:
    std::string_view Name() const override { return "idle"; }
    void Act(PlayerView& view) override { UseBooster(view); }
};

// Act still visits the upgrade screen, because it goes there before asking BuyUpgrade, then skips
// the chests.
class NoSpending final : public SpendPolicy {
public:
    std::string_view Name() const override { return "none"; }

protected:
    bool BuyUpgrade(PlayerView&) override { return false; }
    bool WantsChests() const override { return false; }
};

// Saves for the next unit unlock; with every unit unlocked, the cheapest
// upgrade or structure; chests with hard currency.
class SensibleSpending final : public SpendPolicy {
public:
    std::string_view Name() const override { return "sensible"; }

protected:
    bool BuyUpgrade(PlayerView& view) override {
        // The first unlock button shown settles the call. While it is out of reach this returns
        // false, which ends the Units step with the money kept; the upgrades below are not
        // considered.
        for (const Priced& unlock : UnitUnlockControls()) {
            engine::Button* button = view.Button(unlock.button);
            if (!button) continue;
            // The next unlock: bought when affordable, else saved for.
            return view.Reachable(button) && TapPurchase(view, button);
        }
        auto controls = UnitUpgradeControls();
        auto structures = StructureControls();
        controls.insert(controls.end(), structures.begin(), structures.end());
        return TapPurchase(view, CheapestReachable(view, controls));
    }
};

// Unit upgrades before structures, structures before unlocks.
class UpgradesFirstSpending final : public SpendPolicy {
public:
    std::string_view Name() const override { return "upgrades-first"; }

protected:
    bool BuyUpgrade(PlayerView& view) override {
        // A group is searched only when those before it gave no purchase, so a dear unit upgrade
        // is bought before a cheap structure.
        for (const auto& kind : {UnitUpgradeControls(), StructureControls(), UnitUnlockControls()})
            if (TapPurchase(view, CheapestReachable(view, kind))) return true;
        return false;
    }
};

// The results serve as prefixes of scene object names, so the two must agree.
std::vector<std::string> UnitCards() {
    std::vector<std::string> cards;
    for (Talgrove::UnitType type : Talgrove::AllValues<Talgrove::UnitType>())
        if (type != Talgrove::UnitType::Boss) cards.emplace_back(Talgrove::ToString(type));
    return cards;
}

}  // namespace

// At most one booster is tapped per call, and no button again while it stays in usedBoosters_.
// True tells Act that this turn is spent.
bool BattlePolicy::UseBooster(PlayerView& view) {
    if (!useBoosters) return false;
    for (engine::Button* button : view.BoosterButtons(watchAds)) {
        bool used = std::any_of(usedBoosters_.begin(), usedBoosters_.end(),
                                [button](const auto& seen) { return seen.get() == button; });
        if (used || !view.Reachable(button)) continue;
        usedBoosters_.emplace_back(button);
        return view.Tap(button);
    }
    return false;
}

bool BattlePolicy::Buy(PlayerView& view, const UnitButton* unit) {
    if (!unit || !view.Tap(unit->button.get())) return false;
    ++unitsBought;
    return true;
}

// chestPrice_ is not reset, so a price read on an earlier visit can still rule the chest screen
// out.
void SpendPolicy::Begin() {
    purchases = 0;
    step_ = Step::Units;
    stepStarted_ = -1;
    settle_ = 0;
    waitingForChest_ = false;
}

void SpendPolicy::Next(PlayerView& view, Step step) {
    step_ = step;
    stepStarted_ = view.world().time().unscaledTime;
    settle_ = kSettleFrames;
}

// True only when the screen is already shown. Tapping the tab still returns false, and a later
// call sees the result.
bool SpendPolicy::GoTo(PlayerView& view, GameState state, std::string_view tab) {
    if (view.State() == state) return true;
    engine::Button* button = view.Button(tab);
    if (view.Reachable(button) && view.Tap(button)) settle_ = kSettleFrames;
    return false;
}

bool SpendPolicy::TapPurchase(PlayerView& view, engine::Button* button) {
    if (!button || !view.Tap(button)) return false;
    ++purchases;
    settle_ = kSettleFrames;
    return true;
}

engine::Button* SpendPolicy::CheapestReachable(PlayerView& view,
                                               const std::vector<Priced>& controls) {
    engine::Button* best = nullptr;
    std::uint32_t bestPrice = 0;
    for (const Priced& control : controls) {
        engine::Button* button = view.Button(control.button);
        if (!view.Reachable(button)) continue;
        // A price that cannot be read counts as 0 and so wins over dearer ones. On equal prices
        // the first control stays.
        std::uint32_t price = view.Number(control.price).value_or(0);
        if (!best || price < bestPrice) {
            best = button;
            bestPrice = price;
        }
    }
    return best;
}

// True means the start button was tapped; every other path returns false and expects another call.
bool SpendPolicy::Act(PlayerView& view) {
    if (settle_ > 0) {
        --settle_;
        return false;
    }
    double now = view.world().time().unscaledTime;
    if (stepStarted_ < 0) stepStarted_ = now;
    bool patient = now - stepStarted_ < kStepPatience;
    switch (step_) {
        case Step::Units:
            if (!GoTo(view, GameState::UpgradeMenu, "upgradeTab")) {
                if (!patient) Next(view, Step::Chests);
                return false;
            }
            // A purchase keeps the step, so buying repeats after each pause until BuyUpgrade
            // returns false.
            if (!BuyUpgrade(view)) Next(view, Step::Chests);
            return false;
        case Step::Chests: {
            // A chestPrice_ of 0 means not read yet, so the screen is visited to learn it. With
            // price 100 and 60 held the step is skipped, unless a bought chest is still unclaimed:
            // paying for it may have taken the currency below the price.
            if (!WantsChests() ||
                (chestPrice_ && view.HardCurrency() < chestPrice_ && !waitingForChest_)) {
                Next(view, Step::Back);
                return false;
            }
            if (!GoTo(view, GameState::UpgradeMetaMenu, "artifactsTab")) {
                if (!patient) Next(view, Step::Back);
                return false;
            }
            if (auto price = view.Number("chestCost")) chestPrice_ = *price;
            if (engine::Button* claim = view.Button("claimButton");
                view.Reachable(claim) && view.Tap(claim)) {
                waitingForChest_ = false;
                settle_ = kSettleFrames;
                stepStarted_ = now;
                return false;
            }
            // No second chest is bought while one is unclaimed; when patience runs out the step is
            // left.
            if (waitingForChest_) {
                if (!patient) Next(view, Step::Back);
                return false;
            }
            if (TapPurchase(view, view.Reachable(view.Button("buyButton"))
                                      ? view.Button("buyButton")
                                      : nullptr)) {
                waitingForChest_ = true;
                stepStarted_ = now;
                return false;
            }
            Next(view, Step::Back);
            return false;
        }
        case Step::Back:
            if (GoTo(view, GameState::GameField, "battleTab") || !patient) Next(view, Step::Start);
            return false;
        // This step has no time limit: it tries again on each call until the tap is accepted.
        case Step::Start: {
            engine::Button* start = view.Button("startGameButton");
            return view.Reachable(start) && view.Tap(start);
        }
    }
    return false;
}

// SensibleSpending relies on this order, that of the UnitType values, to find the next unlock.
std::vector<SpendPolicy::Priced> UnitUnlockControls() {
    std::vector<SpendPolicy::Priced> controls;
    for (const std::string& card : UnitCards())
        controls.push_back({card + "_unlockButton", card + "_unlockCost"});
    return controls;
}

std::vector<SpendPolicy::Priced> UnitUpgradeControls() {
    std::vector<SpendPolicy::Priced> controls;
    for (const std::string& card : UnitCards()) {
        // Health stands before attack, so it wins when both cost the same.
        controls.push_back({card + "_healthIncrease", card + "_hpCost"});
        controls.push_back({card + "_attackIncrease", card + "_attackCost"});
    }
    return controls;
}

std::vector<SpendPolicy::Priced> StructureControls() {
    std::vector<SpendPolicy::Priced> controls;
    for (Talgrove::StructureUpgrade kind : Talgrove::AllValues<Talgrove::StructureUpgrade>()) {
        std::string name(Talgrove::ToString(kind));
        controls.push_back({name + "_upgradeButton", name + "_cost"});
    }
    return controls;
}

const std::vector<std::string>& BattlePolicyNames() {
    static const std::vector<std::string> names{"greedy", "mixed", "idle"};
    return names;
}

const std::vector<std::string>& SpendPolicyNames() {
    static const std::vector<std::string> names{"none", "sensible", "upgrades-first"};
    return names;
}

// An unknown name gives null, which callers must check. The names here must match those in
// BattlePolicyNames.
std::unique_ptr<BattlePolicy> MakeBattlePolicy(std::string_view name) {
    if (name == "greedy") return std::make_unique<GreedyBattle>();
    if (name == "mixed") return std::make_unique<MixedBattle>();
    if (name == "idle") return std::make_unique<IdleBattle>();
    return nullptr;
}

std::unique_ptr<SpendPolicy> MakeSpendPolicy(std::string_view name) {
    if (name == "none") return std::make_unique<NoSpending>();
    if (name == "sensible") return std::make_unique<SensibleSpending>();
    if (name == "upgrades-first") return std::make_unique<UpgradesFirstSpending>();
    return nullptr;
}

}  // namespace talgrove_app
