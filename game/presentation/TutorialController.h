#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/Event.h"
#include "engine/UI.h"
#include "engine/World.h"
#include "game/data/Enums.h"
#include "game/foundation/SavableValue.h"
#include "game/presentation/TutorialPoint.h"
#include "game/presentation/TutorialPointInfo.h"

namespace Talgrove {

class Fader;
class UnitUpgradeMenu;

// Walks a new player through the first steps: each step dims the screen,
// lifts one button above the dimmer with an arrow on it and ends when that
// button is clicked. Which steps are passed is kept in the store; once all
// are, the controller removes itself.
class TutorialController : public engine::Behaviour {
public:
    static constexpr float kDimAmount = 0.75f;

    engine::Ref<Fader> fader;
    engine::Ref<engine::GameObject> rayCastBlocker;
    engine::Ref<engine::RectTransform> tutorialArrow;
    // Indexed by the step.
    std::vector<engine::Ref<TutorialPoint>> tutorialPoints;
    // The card whose unlock the unlock steps sell: they wait until its price is
    // in the wallet, so the player is never shown a purchase they cannot make.
    engine::Ref<UnitUpgradeMenu> firstUnlockCard;

    // A request while another step is active is dropped, not queued.
    void StartTutorial(Tutorials id);

    Tutorials ActiveTutorialID() const { return _activeTutorialID; }
    const std::vector<TutorialPointInfo>& TutorialsList() const { return _tutorials; }
    bool IsPassed(Tutorials id) const;
    // The button of the active step while it waits for its click, else none.
    engine::Button* HighlightedButton() const;
    // Whether the highlighted button can take a tap right now.
    bool IsHighlightUsable() const;

protected:
    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;

private:
    void MoneyChangedEvent(std::uint32_t amount);
    void HardCurrencyChangeEvent(std::uint32_t amount);
    void SoftCurrencyChangeEvent(std::uint32_t amount);

    void EndTutorial();
    void MarkPassed(Tutorials id);
    void CheckCompletion();
    void SaveTutorials();
    void UpdateBlocking();
    void Block();
    void Release();
    void ShowHint(bool shown);

    std::unique_ptr<HCTalgroveCore::SavableValue<std::vector<TutorialPointInfo>>> _tutorialSaves;
    std::vector<TutorialPointInfo> _tutorials;
    engine::Ref<TutorialPoint> _activeTutorial;
    Tutorials _activeTutorialID = Tutorials::None;
    // The dimmer and the blocker are ours now; kept between chained steps.
    bool _blocking = false;
    bool _frozen = false;

private:
    // Subscriptions, each ended with this behaviour.
    engine::Connection _moneyChangedEvent;
    engine::Connection _hardCurrencyChangeEvent;
    engine::Connection _softCurrencyChangeEvent;
};

}  // namespace Talgrove
