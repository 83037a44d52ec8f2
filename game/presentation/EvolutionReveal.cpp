/*
 * Shows the panel for a newly reached epoch, driven by a preference under kKey that holds the owed
 * epoch's number. Start and each epoch change run ShowIfOwed, which waits, discards the key, or
 * fills and opens the panel; Dismiss deletes the key and closes it.
 */
#include "game/presentation/EvolutionReveal.h"

#include "game/foundation/TextFill.h"
#include "game/meta/EpochController.h"
#include "game/presentation/UIContainer.h"

namespace Talgrove {

void EvolutionReveal::OnEnable() {
    _onEpochChanged = EpochController::OnEpochChanged(world()).Connect(
        this, &EvolutionReveal::EpochControllerOnOnEpochChanged);
}

void EvolutionReveal::OnDisable() {
    _onEpochChanged.Disconnect();
}

void EvolutionReveal::Start() {
    if (continueButton) continueButton->onClick.AddListener([this] { Dismiss(); });
    ShowIfOwed();
}

void EvolutionReveal::EpochControllerOnOnEpochChanged() {
    ShowIfOwed();
}

// Works by comparing numbers: with 2 owed, epoch 1 leaves the key for a later change, epoch 2
// opens the panel, and epoch 3 deletes the key.
void EvolutionReveal::ShowIfOwed() {
    auto& store = world().prefs();
    auto* epochs = EpochController::Instance(world());
    if (!epochs || !store.HasKey(kKey)) return;
    int owed = store.GetInt(kKey, -1);
    int current = static_cast<int>(epochs->currentEpoch);
    // Still to come: the army has not reached it yet (the animation runs).
    if (owed > current) return;
    if (owed < current || owed < 0) {
        // Overtaken by a later advance: nothing to show for it any more.
        store.DeleteKey(kKey);
        return;
    }
    const auto* container = UIContainer::Instance(world());
    const auto* catalogue = container ? container->EpochUISO(epochs->currentEpoch) : nullptr;
    // Without a catalogue the enum's own name fills the title, and the unit slots keep what they
    // had.
    std::string name = catalogue ? catalogue->Name : std::string(ToString(epochs->currentEpoch));
    if (titleText) titleText->text = HCTalgroveCore::FillText(titleFormat, {{"epoch", name}});
    if (bodyText) bodyText->text = body;
    for (std::size_t i = 0; i < kUnits.size(); ++i) {
        const auto* unit = catalogue ? catalogue->GetEpochUnitUI(kUnits[i]) : nullptr;
        if (!unit) continue;
        if (unitIcons[i]) unitIcons[i]->sprite = unit->Icon;
        if (unitNames[i]) unitNames[i]->text = unit->Name;
    }
    // The key stays until Dismiss, so a panel that was never dismissed opens again at the next
    // Start in the same epoch.
    if (panel) panel->SetActive(true);
}

void EvolutionReveal::Dismiss() {
    world().prefs().DeleteKey(kKey);
    if (panel) panel->SetActive(false);
}

}  // namespace Talgrove
