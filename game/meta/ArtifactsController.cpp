/*
 * Restores the owned artifacts, sells draws for hard currency and turns each claim into a new
 * record or progress on an existing one. A purchase draws a type, stores it as pending and shows
 * the chest; the chest's claim comes back through ClaimArtifact, which updates and stores the
 * inventory and then clears the pending draw. _artifactInventory is the data that gets saved,
 * _artifacts holds widgets, and _artifactsDictionary marks the types at their top level, which
 * steers both the draw and the buy button. Awake has to run first, since it creates the saved
 * values and fills that map.
 */
#include "game/meta/ArtifactsController.h"

#include <algorithm>

#include "engine/Debug.h"
#include "engine/Random.h"
#include "game/foundation/RefusalNotice.h"
#include "game/meta/HardCurrencyManager.h"

namespace Talgrove {

namespace {
// The pointer leads into the given vector, so it holds only until that vector grows or is
// replaced.
const ArtifactInfo* FindRecord(const std::vector<ArtifactInfo>& inventory, ArtifactType type) {
    auto found = std::find_if(inventory.begin(), inventory.end(),
                              [type](const ArtifactInfo& info) { return info.type == type; });
    return found == inventory.end() ? nullptr : &*found;
}
}  // namespace

void ArtifactsController::Awake() {
    GameContext::Of(world()).SetInstance(this);
    _artifactsSave = std::make_unique<HCTalgroveCore::SavableValue<std::vector<ArtifactInfo>>>(
        "artifactsSave", std::vector<ArtifactInfo>{});
    _artifactMenuUnlocked =
        std::make_unique<HCTalgroveCore::SavableValue<bool>>("artifactMenuUnlocked", false);
    _pendingChest = std::make_unique<HCTalgroveCore::SavableValue<int>>("artifactChestPending",
                                                                        kNoPendingChest);
    // Each type needs an entry before anything is spawned: DrawArtifact and IsAtMaximum use at(),
    // which throws on a missing key, and AllAtMaximum judges only the entries present.
    for (ArtifactType type : AllValues<ArtifactType>()) _artifactsDictionary[type] = false;
    // The filtered list becomes the inventory, so records left out here also vanish from the save
    // at the next SaveInventory.
    _artifactInventory = UsableRecords(_artifactsSave->Value());
    if (!_artifactInventory.empty()) {
        for (const ArtifactInfo& info : _artifactInventory) SpawnArtifact(info);
    } else {
        engine::Debug::Log("No saved artifacts found.");
    }
    if (popup) popup->UpdatePopup();
}

std::vector<ArtifactInfo> ArtifactsController::UsableRecords(
    const std::vector<ArtifactInfo>& stored) const {
    std::vector<ArtifactInfo> kept;
    for (const ArtifactInfo& info : stored) {
        // HasRow has to come before the level check, because GetMaxArtifactMaxLevel throws for a
        // type without a row.
        bool usable = IsDefined(info.type) && artifactsSo->HasRow(info.type) && info.level >= 0 &&
                      info.level <= artifactsSo->GetMaxArtifactMaxLevel(info.type) &&
                      HCTalgroveCore::UsableCount(info.count) && info.amountForUpgrade >= 0;
        // One record per type: a second would show as a second widget and count twice.
        if (usable && !FindRecord(kept, info.type)) kept.push_back(info);
    }
    if (kept.size() < stored.size())
        engine::Debug::LogWarning("Saved value \"artifactsSave\": left out " +
                                  std::to_string(stored.size() - kept.size()) +
                                  " records of an unknown type or level, or a type listed twice");
    return kept;
}

void ArtifactsController::OnEnable() {
    _hardCurrencyChangeEvent = HardCurrencyManager::HardCurrencyChangeEvent(world()).Connect(
        this, &ArtifactsController::HardCurrencyChangeEvent);
}

// Stores the inventory as well as ending the subscription made in OnEnable.
void ArtifactsController::OnDisable() {
    SaveInventory();
    _hardCurrencyChangeEvent.Disconnect();
}

void ArtifactsController::Start() {
    if (buyButton) {
        buyButton->onClick.AddListener([this] { OnBuyButtonClick(); });
        buyButton->onRefused.AddListener([this] {
            auto* notice = HCTalgroveCore::RefusalNotice::Instance(world());
            if (!notice) return;
            auto* wallet = HardCurrencyManager::Instance(world());
            // Every artifact at its top: nothing is missing, there is nothing to buy.
            std::uint32_t price = AllAtMaximum() ? 0 : cost;
            // A missing wallet counts as a balance of 0.
            notice->Refuse(static_cast<engine::RectTransform&>(buyButton->transform()),
                           HCTalgroveCore::RefusalNotice::Currency::Gems,
                           HCTalgroveCore::Missing(price, wallet ? wallet->Currency() : 0));
        });
    }
    if (artifactButton) {
        if (IsMenuUnlocked())
            artifactButton->UnlockButton();
        else
            artifactButton->LockButton();
    }
    // A chest paid for in an earlier session is offered again.
    int pending = PendingChest();
    if (pending != kNoPendingChest) {
        auto type = static_cast<ArtifactType>(pending);
        // IsDefined is tested first because operator[] would add an entry for an unknown number,
        // and AllAtMaximum would then count it. A type already at its top is not offered again;
        // its pending mark is cleared.
        if (IsDefined(type) && !_artifactsDictionary[type])
            ShowChest(type);
        else
            _pendingChest->SetValue(kNoPendingChest);
    }
}

// Builds the tile for one record, both for saved records in Awake and for a type claimed for the
// first time.
void ArtifactsController::SpawnArtifact(const ArtifactInfo& info) {
    engine::Debug::Log("Spawn artifact: " + std::string(ToString(info.type)));
    Artifact& widget = world().Instantiate(artifactTemplate, artifactsContainer.get());
    widget.Setup(info, artifactsSo->GetIcon(info.type));
    widget.SetName(artifactsSo->GetName(info.type));
    // This follows Setup, whose count and bar SetMaxLevel replaces. The mark in the map keeps the
    // type out of later draws.
    if (info.level == artifactsSo->GetMaxArtifactMaxLevel(info.type)) {
        widget.SetMaxLevel();
        _artifactsDictionary[info.type] = true;
        if (AllAtMaximum()) {
            if (buyButton) buyButton->interactable = false;
            return;
        }
    }
    _artifacts.emplace_back(&widget);
    if (popup) popup->UpdatePopup();
}

bool ArtifactsController::AllAtMaximum() const {
    return std::all_of(_artifactsDictionary.begin(), _artifactsDictionary.end(),
                       [](const auto& entry) { return entry.second; });
}

// Takes the balance from the wallet and ignores the amount passed in. No wallet means not
// affordable.
void ArtifactsController::HardCurrencyChangeEvent(std::uint32_t) {
    if (AllAtMaximum()) {
        if (buyButton) buyButton->interactable = false;
        return;
    }
    auto* wallet = HardCurrencyManager::Instance(world());
    bool affordable = wallet && wallet->Currency() >= cost;
    if (buyButton) buyButton->interactable = affordable;
    // The menu unlocks the first time the balance covers the cost, and spending the currency later
    // does not lock it again.
    if (affordable && !IsMenuUnlocked()) {
        _artifactMenuUnlocked->SetValue(true);
        if (artifactButton) artifactButton->UnlockButton();
    }
    // Asked again after the block above, so a menu unlocked in this very call gets its
    // notification too.
    if (IsMenuUnlocked() && artifactButton) artifactButton->SetNotificationActive(affordable);
}

void ArtifactsController::OnBuyButtonClick() {
    auto* wallet = HardCurrencyManager::Instance(world());
    // The balance is checked here too, so a call that doesn't come from an enabled button spends
    // nothing when the currency is short.
    if (!wallet || wallet->Currency() < cost) return;
    wallet->SpendCurrency(cost);
    ArtifactType type = DrawArtifact();
    // The price is already stored; so is what it bought.
    _pendingChest->SetValue(static_cast<int>(type));
    ShowChest(type);
    if (popup) popup->UpdatePopup();
}

// Hides the buy button until ClaimArtifact shows it again, so no second chest is bought while one
// waits. Start also comes here for a chest left from an earlier session, without charging for it.
void ArtifactsController::ShowChest(ArtifactType type) {
    if (buyButton) buyButton->gameObject().SetActive(false);
    if (!chest) return;
    chest->SpawnChest(type, artifactsSo->GetIcon(type), artifactsSo->GetDescription(type));
    chest->SetName(artifactsSo->GetName(type));
}

// Picks among the types not yet at their top level, owned or not. At least one such type must
// remain, since an empty list has no element to return.
ArtifactType ArtifactsController::DrawArtifact() const {
    std::vector<ArtifactType> eligible;
    for (ArtifactType type : AllValues<ArtifactType>())
        if (!_artifactsDictionary.at(type)) eligible.push_back(type);
    return eligible[static_cast<std::size_t>(
        engine::Random::Range(0, static_cast<int>(eligible.size())))];
}

// Gives null when no live widget shows the type, so callers check the result before using it.
Artifact* ArtifactsController::WidgetOf(ArtifactType type) const {
    for (const auto& widget : _artifacts)
        if (widget && widget->Type() == type) return widget.get();
    return nullptr;
}

// Ends a purchase: the first claim of a type adds a record at level 0 with count 0, and later
// claims raise its count.
void ArtifactsController::ClaimArtifact(ArtifactType type) {
    if (buyButton) buyButton->gameObject().SetActive(true);
    auto found = std::find_if(_artifactInventory.begin(), _artifactInventory.end(),
                              [type](const ArtifactInfo& info) { return info.type == type; });
    if (found != _artifactInventory.end()) {
        ArtifactInfo& record = *found;
        const auto& amounts = artifactsSo->amountForUpgradeLevel;
        ++record.count;
        // With amounts {2, 4}, a record at level 0 and count 1 reaches 2, moves to level 1,
        // restarts at count 0 and now needs 4. The at() throws if the table has no amount for the
        // current level.
        if (record.count >= amounts.at(static_cast<std::size_t>(record.level))) {
            ++record.level;
            record.count = 0;
            // Past the last amount there is no next step to read, so the record keeps its old
            // amountForUpgrade.
            if (record.level < static_cast<int>(amounts.size()))
                record.amountForUpgrade = amounts[static_cast<std::size_t>(record.level)];
        }
        Artifact* widget = WidgetOf(type);
        if (widget) {
            widget->UpdateText(record);
            widget->UpdateBar(record);
        }
        // Comes after the text and bar updates, which would otherwise overwrite the "MAX" display.
        if (record.level == artifactsSo->GetMaxArtifactMaxLevel(type)) {
            if (widget) widget->SetMaxLevel();
            _artifactsDictionary[type] = true;
            if (AllAtMaximum() && buyButton) buyButton->interactable = false;
        }
    } else {
        ArtifactInfo record;
        record.type = type;
        record.amountForUpgrade = artifactsSo->amountForUpgradeLevel.at(0);
        _artifactInventory.push_back(record);
        SpawnArtifact(record);
    }
    // Stored now, so a game killed before the next scene reload keeps the claim.
    SaveInventory();
    // Cleared only after the inventory is stored, so an interruption between the two leaves the
    // chest on offer instead of losing a paid artifact.
    _pendingChest->SetValue(kNoPendingChest);
}

void ArtifactsController::SaveInventory() {
    // The saved value exists only from Awake on; before that there is nothing to write.
    if (_artifactsSave) _artifactsSave->SetValue(_artifactInventory);
}

float ArtifactsController::GetArtifactPercentage(ArtifactType type) const {
    const ArtifactInfo* record = FindRecord(_artifactInventory, type);
    // A type not owned gives 0, while an owned one at level 0 already gives the first entry of its
    // Percent list.
    float percent = record ? artifactsSo->GetPercentByType(type, record->level) : 0.f;
    engine::Debug::Log("Percent for +" + std::string(ToString(type)) + " = " +
                       FormatPercent(percent));
    return percent;
}

float ArtifactsController::GetSameArtifactsPercentage(ArtifactType type) const {
    RequireDefined(type, "type");
    // Relies on the enum's numbering, where n and n + 5 form a pair: type 7 gives first = 2, so
    // the values 2 and 7 are summed. Either member of a pair gives the same result.
    int first = static_cast<int>(type) % 5;
    return GetArtifactPercentage(static_cast<ArtifactType>(first)) +
           GetArtifactPercentage(static_cast<ArtifactType>(first + 5));
}

// Turns per cent into a fraction: 7.5 becomes 0.075.
float ArtifactsController::GetCalculatedSameArtifactsPercentage(ArtifactType type) const {
    return GetSameArtifactsPercentage(type) / 100.f;
}

std::string ArtifactsController::GetArtifactDescription(ArtifactType type) const {
    return artifactsSo->GetDescription(type);
}

}  // namespace Talgrove
