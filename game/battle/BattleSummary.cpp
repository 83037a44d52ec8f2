/*
 * Fills the victory and defeat screens from the battle that has just ended. Everything is driven
 * by GameManager's state changes: Game notes the start time and level, and Victory or Defeat reads
 * the base, the enemy count and the clock through Fill. Victory then rates and keeps the stars,
 * while Defeat picks a hint from what the unit and structure cards offer. The time shown is right
 * only if Game came before the result, since the start is taken there.
 */
#include "game/battle/BattleSummary.h"

#include <cmath>

#include "engine/Time.h"
#include "game/battle/StructureUpgradeHandler.h"
#include "game/battle/UnitSpawner.h"
#include "game/flow/LevelManager.h"
#include "game/foundation/TextFill.h"
#include "game/meta/CoinsManager.h"
#include "game/meta/LevelStars.h"
#include "game/meta/LockObject.h"
#include "game/meta/TemporaryCoinsCounter.h"
#include "game/meta/UnitUpgradeMenu.h"
#include "game/presentation/LevelVisual.h"
#include "game/presentation/UIContainer.h"

namespace Talgrove {

using HCTalgroveCore::FillText;
using Managers::GameState;

namespace {

std::string Clock(double seconds) {
    // Fractions are cut, not rounded: 65.9 gives "1:05". Minutes are not carried into hours, so
    // 3600 gives "60:00", and a negative time gives "0:00".
    int whole = static_cast<int>(std::max(0.0, seconds));
    std::string text = std::to_string(whole / 60);
    text.push_back(':');
    if (whole % 60 < 10) text.push_back('0');
    text.append(std::to_string(whole % 60));
    return text;
}

std::string UnitName(const engine::World& world, UnitType type) {
    auto* container = UIContainer::Instance(world);
    const auto* pictures = container ? container->EpochUnitUI(type) : nullptr;
    // Falls back to the type's own name when the container, the epoch's entry or its name is
    // absent, so a hint is never left without a name.
    return pictures && !pictures->Name.empty() ? pictures->Name : std::string(ToString(type));
}

}  // namespace

void BattleSummary::OnEnable() {
    _onAfterStateChanged = Managers::GameManager::OnAfterStateChanged(world()).Connect(
        this, &BattleSummary::GameManagerOnOnAfterStateChanged);
}

void BattleSummary::OnDisable() {
    _onAfterStateChanged.Disconnect();
}

std::optional<BattleSummary::Offer> BattleSummary::CheapestAffordable(
    const std::vector<Offer>& offers, std::uint32_t balance) {
    std::optional<Offer> best;
    // With costs 50, 30, 30 and a balance of 40, the 50 is too dear and the first 30 stays, as the
    // second is not strictly cheaper.
    for (const Offer& offer : offers)
        if (offer.cost <= balance && (!best || offer.cost < best->cost)) best = offer;
    return best;
}

std::vector<BattleSummary::Offer> BattleSummary::Offers() const {
    std::vector<Offer> offers;
    auto offer = [&](const std::string& text, const std::string& name, std::uint32_t cost) {
        offers.push_back({FillText(text, {{"name", name}, {"cost", std::to_string(cost)}}), cost});
    };
    for (const UnitCardRefs& card : units) {
        // A card lacking either reference is passed over, since both are needed to tell which
        // offer applies.
        if (!card.lock || !card.upgrades) continue;
        std::string name = UnitName(world(), card.upgrades->type);
        // One offer at most per card: a locked unit offers its unlock alone, and a unit at full
        // health upgrades offers nothing.
        if (!card.lock->IsUnlocked())
            offer(texts.hintUnlock, name, card.lock->Cost());
        else if (!card.upgrades->HealthAtMax())
            offer(texts.hintHealth, name, card.upgrades->HealthCost());
    }
    for (const StructureCardRefs& card : structures) {
        const StructureUpgradeHandler* handler = card.handler.get();
        if (!handler) continue;
        if (!handler->IsUnlocked())
            offer(texts.hintUnlock, card.name, handler->GetCost());
        else if (!handler->IsMaxLevel())
            offer(texts.hintStructure, card.name, handler->GetCost());
    }
    return offers;
}

std::string BattleSummary::NextStep(std::uint32_t balance) const {
    auto step = CheapestAffordable(Offers(), balance);
    return step ? step->text : texts.hintBooster;
}

void BattleSummary::GameManagerOnOnAfterStateChanged(GameState state) {
    if (state == GameState::Game) {
        _startTime = engine::Time::time();
        // Kept from the start, so the stars go to the level that was played even if the current
        // index moves on before the result.
        _level = Managers::LevelManager::Instance(world())->CurrentLevelDataIndex();
        return;
    }
    if (state == GameState::Victory) {
        float left = base ? base->HealthPoints() : 0;
        float start = base ? base->StartHealthPoints() : 0;
        _stars = LevelStars::Keep(world().prefs(), _level,
                                  LevelStars::StarsFor(left, start, starShares));
        // The screen shows this battle's stars, even below a better one kept.
        _stars = LevelStars::StarsFor(left, start, starShares);
        Fill(victory);
        // Sets all three each time, so stars lit by an earlier victory go out: with 2 stars the
        // first two are on and the third off.
        for (int i = 0; i < 3; ++i)
            if (victory.stars[i]) victory.stars[i]->SetActive(i < _stars);
        return;
    }
    // A defeat leaves _stars alone, so LastStars still tells of the last victory.
    if (state == GameState::Defeat) {
        Fill(defeat);
        // The coins the claim pays are the player's to spend next.
        std::uint32_t balance = 0;
        // A missing wallet or counter adds nothing, and the hint is then chosen from the other
        // part alone.
        if (auto* wallet = CoinsManager::Instance(world())) balance = wallet->Currency();
        if (auto* counter = world().FindObjectOfType<TemporaryCoinsCounter>())
            balance += counter->ClaimAmount();
        if (defeat.hint) defeat.hint->text = NextStep(balance);
    }
}

void BattleSummary::Fill(Screen& screen) {
    int defeated = levelVisual ? levelVisual->EnemiesDefeated() : 0;
    if (screen.enemies)
        screen.enemies->text = FillText(texts.enemies, {{"count", std::to_string(defeated)}});
    if (screen.time)
        screen.time->text =
            FillText(texts.time, {{"time", Clock(engine::Time::time() - _startTime)}});
    float left = base ? base->HealthPoints() : 0;
    float start = base ? base->StartHealthPoints() : 0;
    // Rounded up, so a base that barely stands never reads 0: 1 of 300 health is 0.33 and shows 1.
    // Health below zero counts as 0, and the result is held to 100 below.
    int percent = start > 0 ? static_cast<int>(std::ceil(std::max(0.f, left) / start * 100)) : 0;
    if (screen.base)
        screen.base->text =
            FillText(texts.base, {{"percent", std::to_string(std::min(percent, 100))}});
}

}  // namespace Talgrove
