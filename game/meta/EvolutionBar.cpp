/*
 * Points are stored as soon as they are added, but the fill moves only after SetUpdateToTrue, when
 * Update eases it towards the stored share. A full bar has two stages: AddEvolutionPoint stores
 * the advance, empties the points and triggers the animation, and the animation's event then calls
 * Evolution, which changes the running epoch, the icons and the threshold. The last epoch takes
 * neither stage.
 */
#include "game/meta/EvolutionBar.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/Animator.h"
#include "engine/Time.h"
#include "game/foundation/TextFill.h"
#include "game/meta/EpochController.h"
#include "game/presentation/UIContainer.h"

namespace Talgrove {

namespace {

Epoch CurrentEpoch(engine::World& world) {
    auto* epochs = EpochController::Instance(world);
    return epochs ? epochs->GetCurrentEpoch() : Epoch::Cave;
}

bool Approximately(float a, float b) {
    float scale = std::max(std::fabs(a), std::fabs(b));
    // The tolerance is relative, about one millionth of the larger value. Near a target of 0 the
    // difference equals that larger value, so only the tiny absolute floor can end the movement.
    return std::fabs(b - a) < std::max(1e-6f * scale, 8 * std::numeric_limits<float>::denorm_min());
}

}  // namespace

void EvolutionBar::Awake() {
    GameContext::Of(world()).SetInstance(this);
    _evolutionPoints = std::make_unique<HCTalgroveCore::SavableValue<int>>(
        "evolutionPoints", 0, HCTalgroveCore::UsableCount);
}

void EvolutionBar::Start() {
    // The threshold is settled first because the bar and the label below both use it.
    if (CurrentEpoch(world()) == Epoch::Cave) maxEvolutionPoints = kFirstEpochThreshold;
    UpdateBar();
    UpdateIcons();
    UpdateLabel();
}

void EvolutionBar::Update() {
    if (!_isUpdating || !fillImage) return;
    float target = Target();
    // At 0.016 seconds a frame the fill covers 16 percent of the remaining gap; from 0.1 seconds
    // on, the clamp makes it land on the target instead of overshooting.
    float t = std::clamp(10.f * engine::Time::deltaTime(), 0.f, 1.f);
    fillImage->setFillAmount(fillImage->fillAmount + (target - fillImage->fillAmount) * t);
    if (Approximately(fillImage->fillAmount, target)) _isUpdating = false;
}

void EvolutionBar::AddEvolutionPoint() {
    int points = HCTalgroveCore::CountUp(_evolutionPoints->Value());
    auto* epochs = EpochController::Instance(world());
    if (epochs && epochs->IsLastEpoch()) {
        // Nothing lies beyond the last epoch: the bar fills and stays full.
        _evolutionPoints->SetValue(std::min(points, maxEvolutionPoints));
        UpdateLabel();
        OnPointsChanged.Invoke();
        return;
    }
    _evolutionPoints->SetValue(points);
    // With a threshold of 10, the point that raises 9 to 10 falls through to the evolution below.
    if (points < maxEvolutionPoints) {
        UpdateLabel();
        OnPointsChanged.Invoke();
        return;
    }
    // The advance, its reveal and the emptied bar are stored together, the
    // epoch first; the animation only shows it.
    if (epochs) {
        epochs->StoreNextEpoch();
        world().prefs().SetInt(kRevealKey, static_cast<int>(CurrentEpoch(world())) + 1);
    }
    Reset();
    UpdateLabel();
    OnPointsChanged.Invoke();
    if (auto* animator = GetComponent<engine::Animator>()) {
        // StoreNextEpoch leaves the running epoch alone, so the animator gets the epoch being
        // left. The threshold is also still the old one, and the label reads 0 of it until
        // Evolution runs.
        animator->SetInteger("Epoche", static_cast<int>(CurrentEpoch(world())));
        animator->SetTrigger("Evolution");
    }
}

void EvolutionBar::Evolution() {
    // The epoch moves first, since the icons, the threshold and the label are all chosen from the
    // current epoch.
    if (auto* epochs = EpochController::Instance(world())) epochs->UpgradeEpoch();
    UpdateIcons();
    if (CurrentEpoch(world()) != Epoch::Cave) maxEvolutionPoints = kEvolvedThreshold;
    UpdateLabel();
    OnPointsChanged.Invoke();
}

bool EvolutionBar::WouldEvolve(int points) const {
    auto* epochs = EpochController::Instance(world());
    if (epochs && epochs->IsLastEpoch()) return false;
    return _evolutionPoints->Value() + points >= maxEvolutionPoints;
}

std::string EvolutionBar::NextEpochName() const {
    auto* epochs = EpochController::Instance(world());
    if (epochs && epochs->IsLastEpoch()) return {};
    // Adding one stays inside the list because the last epoch has already returned. Without an
    // EpochController this names the epoch after Cave.
    auto next = static_cast<Epoch>(static_cast<int>(CurrentEpoch(world())) + 1);
    auto* container = UIContainer::Instance(world());
    const EpochUISO* catalogue = container ? container->EpochUISO(next) : nullptr;
    return catalogue && !catalogue->Name.empty() ? catalogue->Name : std::string(ToString(next));
}

void EvolutionBar::UpdateLabel() {
    if (!pointsText) return;
    std::string next = NextEpochName();
    // An empty name is the sign of the last epoch and selects the format without a next epoch.
    pointsText->text =
        HCTalgroveCore::FillText(next.empty() ? lastEpochFormat : pointsFormat,
                                 {{"points", std::to_string(_evolutionPoints->Value())},
                                  {"max", std::to_string(maxEvolutionPoints)},
                                  {"epoch", next}});
}

void EvolutionBar::OnAnimationEvent(std::string_view function) {
    if (function == "Evolution") Evolution();
}

void EvolutionBar::Reset() {
    _evolutionPoints->SetValue(0);
}

float EvolutionBar::Target() const {
    // The casts keep the fraction: 7 of 10 gives 0.7, where integer division would give 0.
    return static_cast<float>(_evolutionPoints->Value()) / static_cast<float>(maxEvolutionPoints);
}

void EvolutionBar::UpdateBar() {
    if (fillImage) fillImage->setFillAmount(Target());
}

void EvolutionBar::UpdateIcons() {
    auto* container = UIContainer::Instance(world());
    const EpochUISO* pictures = container ? container->EpochUISO(CurrentEpoch(world())) : nullptr;
    if (!pictures) return;
    if (unitEpochImage) {
        unitEpochImage->sprite = pictures->UnitEpochSprite;
        // Resizing follows the sprite change so that it measures the new picture.
        unitEpochImage->SetNativeSize();
    }
    if (unitNextEpochImageHidden) {
        unitNextEpochImageHidden->sprite = pictures->UnitNextEpochSpriteHiden;
        unitNextEpochImageHidden->SetNativeSize();
    }
}

}  // namespace Talgrove
