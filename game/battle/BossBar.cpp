/*
 * Runs two timed pieces of battle UI. Show ties the bar to one boss, and Update follows its health
 * each frame until it has fallen; BaseAlarm is a countdown that Raise refills and Update drains.
 */
#include "game/battle/BossBar.h"

#include <algorithm>

#include "engine/Time.h"
#include "game/battle/Unit.h"

namespace Talgrove::Core {

void BossBar::Show(Units::Unit& boss, const std::string& name) {
    _boss = engine::Ref<Units::Unit>(&boss);
    // Health on entrance counts as a full bar: a boss shown with 200 that is down to 50 fills
    // 0.25.
    _maxHealth = boss.healthPoints;
    _bannerLeft = bannerSeconds;
    if (nameText) nameText->text = name;
    if (fill) fill->setFillAmount(1);
    if (banner) banner->SetActive(true);
    if (healthBar) healthBar->SetActive(true);
}

void BossBar::Update() {
    if (_bannerLeft > 0) {
        _bannerLeft -= engine::Time::deltaTime();
        if (_bannerLeft <= 0 && banner) banner->SetActive(false);
    }
    if (!healthBar || !healthBar->activeSelf()) return;
    Units::Unit* boss = _boss.get();
    if (!boss || boss->healthPoints <= 0) {
        // Fallen: the bar goes with it.
        _boss = {};
        healthBar->SetActive(false);
        if (banner) banner->SetActive(false);
        _bannerLeft = 0;
        return;
    }
    if (fill && _maxHealth > 0)
        fill->setFillAmount(std::clamp(boss->healthPoints / _maxHealth, 0.f, 1.f));
}

void BaseAlarm::Raise() {
    // Refills rather than adds, so a run of hits never stretches the warning past showSeconds
    // after the last.
    _left = showSeconds;
    if (alarm && !alarm->activeSelf()) alarm->SetActive(true);
}

void BaseAlarm::Update() {
    if (_left <= 0) return;
    _left -= engine::Time::deltaTime();
    if (_left <= 0 && alarm) alarm->SetActive(false);
}

}  // namespace Talgrove::Core
