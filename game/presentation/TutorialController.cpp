/*
 * Runs one tutorial step at a time: currency events and Start request steps, StartTutorial hooks
 * the step's button, and the click comes back through EndTutorial, which either chains the next
 * part or marks the step passed and saves. Meanwhile Update compares the button's state with the
 * dimmer each frame and calls Block or Release, so a step can stay active while its dimmer is
 * down. _activeTutorialID guards against a second step, _blocking tracks the dimmer, and _frozen
 * tells whether this controller stopped the time.
 */
#include "game/presentation/TutorialController.h"

#include <algorithm>

#include "engine/Debug.h"
#include "engine/Time.h"
#include "game/battle/CurrencyManager.h"
#include "game/flow/BattleSpeed.h"
#include "game/flow/Fader.h"
#include "game/flow/GameManager.h"
#include "game/flow/PauseMenu.h"
#include "game/meta/CoinsManager.h"
#include "game/meta/HardCurrencyManager.h"
#include "game/meta/UnitUpgradeMenu.h"

namespace Talgrove {

using HCTalgroveCore::SavableValue;
using Managers::GameManager;
using Managers::GameState;

namespace {

bool OnResultScreen(engine::World& world) {
    auto* manager = GameManager::Instance(world);
    GameState state = manager ? manager->State() : GameState::None;
    return state == GameState::Victory || state == GameState::Defeat;
}

}  // namespace

void TutorialController::Awake() {
    _tutorialSaves = std::make_unique<SavableValue<std::vector<TutorialPointInfo>>>(
        "TutorialPassed", std::vector<TutorialPointInfo>{});
    // An empty list means nothing was saved yet, so every step is entered as not passed.
    if (_tutorialSaves->Value().empty()) {
        for (Tutorials id : AllValues<Tutorials>()) _tutorials.push_back({id, false});
        SaveTutorials();
    } else {
        _tutorials = _tutorialSaves->Value();
    }
}

void TutorialController::OnEnable() {
    _moneyChangedEvent = Managers::CurrencyManager::MoneyChangedEvent(world()).Connect(
        this, &TutorialController::MoneyChangedEvent);
    _hardCurrencyChangeEvent = HardCurrencyManager::HardCurrencyChangeEvent(world()).Connect(
        this, &TutorialController::HardCurrencyChangeEvent);
    _softCurrencyChangeEvent = CoinsManager::MoneyChangedEvent(world()).Connect(
        this, &TutorialController::SoftCurrencyChangeEvent);
}

void TutorialController::OnDisable() {
    SaveTutorials();
    _moneyChangedEvent.Disconnect();
    _hardCurrencyChangeEvent.Disconnect();
    _softCurrencyChangeEvent.Disconnect();
    // A frozen battle must not outlive the step that froze it.
    if (_frozen) engine::Time::setTimeScale(UI::BattleSpeed::RunningTimeScale(world()));
    _frozen = false;
}

void TutorialController::Start() {
    // If all steps are already passed this destroys the object, and the StartTutorial that follows
    // returns at its IsPassed check.
    CheckCompletion();
    StartTutorial(Tutorials::StartTutorial_1);
}

void TutorialController::Update() {
    UpdateBlocking();
}

void TutorialController::MoneyChangedEvent(std::uint32_t amount) {
    if (amount == 3) StartTutorial(Tutorials::StartTutorial_2);
}

void TutorialController::SoftCurrencyChangeEvent(std::uint32_t amount) {
    std::uint32_t price = firstUnlockCard ? firstUnlockCard->UnlockCost() : 0;
    // The threshold never falls below 4: a price of 10 waits for 10 coins, while a price of 2 or
    // no card waits for 4.
    if (amount >= std::max<std::uint32_t>(4, price) && !OnResultScreen(world()))
        StartTutorial(Tutorials::UnlockUnit_1);
}

void TutorialController::HardCurrencyChangeEvent(std::uint32_t amount) {
    if (amount >= 100 && !OnResultScreen(world())) StartTutorial(Tutorials::BuyArtifact_1);
}

bool TutorialController::IsPassed(Tutorials id) const {
    return std::any_of(_tutorials.begin(), _tutorials.end(), [id](const TutorialPointInfo& info) {
        return info.ID == id && info.IsPassed;
    });
}

void TutorialController::StartTutorial(Tutorials id) {
    if (_activeTutorialID != Tutorials::None) {
        engine::Debug::Log("Already active tutorial present");
        return;
    }
    if (IsPassed(id)) return;
    // None and values outside the enumeration have no point.
    engine::Ref<TutorialPoint> point = tutorialPoints.at(static_cast<std::size_t>(id));
    _activeTutorialID = id;
    // Set before the usability check below, which finds the button through _activeTutorial.
    _activeTutorial = point;
    point->Init();

    // The arrow and the caption show only while the button can take the tap.
    tutorialArrow = point->arrow;
    // The point may keep this callback longer than the controller lives, so it holds a Ref and
    // tests it instead of capturing this.
    engine::Ref<TutorialController> self(this);
    point->SetTutorial([self] {
        if (self) self->EndTutorial();
    });
    // A button that cannot take the tap yet (unaffordable, still hidden)
    // must not trap the player behind the dimmer; Update dims once it can.
    if (IsHighlightUsable()) Block();
}

engine::Button* TutorialController::HighlightedButton() const {
    return _activeTutorial ? _activeTutorial->GetButton() : nullptr;
}

bool TutorialController::IsHighlightUsable() const {
    engine::Button* button = HighlightedButton();
    if (!button || !button->IsInteractable()) return false;
    auto rect = static_cast<engine::RectTransform&>(button->transform()).WorldRect();
    // Interactable is not enough: the button must also be what a tap at its centre hits, so one
    // covered by another panel does not count.
    return engine::ui::Raycast(world(), rect.center()).button == button;
}

void TutorialController::ShowHint(bool shown) {
    if (_activeTutorial && _activeTutorial->hint) _activeTutorial->hint->SetActive(shown);
}

void TutorialController::Block() {
    fader->FateInstantly(kDimAmount);
    ShowHint(true);
    if (rayCastBlocker) rayCastBlocker->SetActive(true);
    // The battle waits for the first purchase.
    if (_activeTutorialID == Tutorials::StartTutorial_2) {
        engine::Time::setTimeScale(0);
        // Remembered so that Release, EndTutorial or OnDisable can set the time running again.
        _frozen = true;
    }
    _blocking = true;
}

// Drops the dimmer but keeps the active step, so UpdateBlocking can call Block again once the
// button is usable.
void TutorialController::Release() {
    fader->UnFadeInstantly();
    ShowHint(false);
    if (rayCastBlocker) rayCastBlocker->SetActive(false);
    if (_frozen) engine::Time::setTimeScale(UI::BattleSpeed::RunningTimeScale(world()));
    _frozen = false;
    _blocking = false;
}

void TutorialController::UpdateBlocking() {
    // The pause panel covers the step and holds the time; the step is still on.
    if (!_activeTutorial || UI::PauseMenu::GamePaused(world())) return;
    bool blockerShown = rayCastBlocker && rayCastBlocker->activeSelf();
    if (IsHighlightUsable()) {
        // A fade-in after a scene reload clears the dimmer under a running step.
        bool dimmed = _blocking && fader->_canvasGroup->blocksRaycasts;
        if (!dimmed || (rayCastBlocker && !blockerShown)) Block();
    } else if (_blocking || blockerShown || _frozen) {
        Release();
    }
}

// Takes down the finished point first and keeps _activeTutorialID for the switch, which picks what
// follows from it. The fader and _blocking are left alone here: a chained step takes them over,
// and MarkPassed clears them at the end of a chain.
void TutorialController::EndTutorial() {
    if (rayCastBlocker) rayCastBlocker->SetActive(false);
    ShowHint(false);
    if (_activeTutorial) _activeTutorial->UnsetTutorial();
    _activeTutorial.reset();
    tutorialArrow.reset();
    engine::Time::setTimeScale(UI::BattleSpeed::RunningTimeScale(world()));
    _frozen = false;

    switch (_activeTutorialID) {
        case Tutorials::StartTutorial_1:
        case Tutorials::StartTutorial_2:
            MarkPassed(_activeTutorialID);
            break;
        case Tutorials::UnlockUnit_1:
            // Cleared first, because StartTutorial drops any request while a step is active.
            _activeTutorialID = Tutorials::None;
            StartTutorial(Tutorials::UnlockUnit_2);
            break;
        case Tutorials::UnlockUnit_2:
            _activeTutorialID = Tutorials::None;
            StartTutorial(Tutorials::UnlockUnit_3);
            break;
        case Tutorials::UnlockUnit_3:
            // The parts are passed together at the end, so a game closed after the first or second
            // click begins again at UnlockUnit_1.
            MarkPassed(Tutorials::UnlockUnit_1);
            MarkPassed(Tutorials::UnlockUnit_2);
            MarkPassed(Tutorials::UnlockUnit_3);
            break;
        case Tutorials::BuyArtifact_1:
            _activeTutorialID = Tutorials::None;
            StartTutorial(Tutorials::BuyArtifact_2);
            break;
        case Tutorials::BuyArtifact_2:
            MarkPassed(Tutorials::BuyArtifact_1);
            MarkPassed(Tutorials::BuyArtifact_2);
            break;
        case Tutorials::None:
            break;
        default:
            RequireDefined(_activeTutorialID, "_activeTutorialID");
    }
    CheckCompletion();
}

// id is a copy, so clearing _activeTutorialID below does not affect a caller that passed that very
// field. Repeated calls for the parts of one chain are harmless.
void TutorialController::MarkPassed(Tutorials id) {
    for (TutorialPointInfo& info : _tutorials)
        if (info.ID == id) info.IsPassed = true;
    fader->UnFadeInstantly();
    _blocking = false;
    _activeTutorialID = Tutorials::None;
    // Written at once: a game killed before the next disable keeps the step.
    SaveTutorials();
}

void TutorialController::CheckCompletion() {
    // A None entry is never marked passed, so it has to be excluded or the list would never count
    // as done.
    bool done = std::all_of(
        _tutorials.begin(), _tutorials.end(),
        [](const TutorialPointInfo& info) { return info.ID == Tutorials::None || info.IsPassed; });
    if (done) world().Destroy(gameObject());
}

void TutorialController::SaveTutorials() {
    if (_tutorialSaves) _tutorialSaves->SetValue(_tutorials);
}

}  // namespace Talgrove
