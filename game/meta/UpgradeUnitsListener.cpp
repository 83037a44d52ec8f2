/*
 * Records the stat levels announced through UnitUpgradeMenu::OnLevelUpgraded while enabled, and
 * turns them into flat increases on request. The handler writes levels into units;
 * ReturnStatUpgrade reads them back and looks the amount up in unitUpgradesSO.
 */
#include "game/meta/UpgradeUnitsListener.h"

#include "game/meta/UnitUpgradeMenu.h"

namespace Talgrove {

void UnitUpgrade::SetStatLevel(Upgrades upgrade, int level) {
    if (upgrade == Upgrades::Attack)
        _attackLevel = level;
    else if (upgrade == Upgrades::Health)
        _healthLevel = level;
}

int UnitUpgrade::GetStatLevel(Upgrades upgrade) const {
    if (upgrade == Upgrades::Attack) return _attackLevel;
    if (upgrade == Upgrades::Health) return _healthLevel;
    return 0;
}

void UpgradeUnitsListener::OnEnable() {
    _unitUpgradeMenuOnOnLevelUpgraded = UnitUpgradeMenu::OnLevelUpgraded(world()).Connect(
        this, &UpgradeUnitsListener::UnitUpgradeMenuOnOnLevelUpgraded);
}

void UpgradeUnitsListener::OnDisable() {
    _unitUpgradeMenuOnOnLevelUpgraded.Disconnect();
}

void UpgradeUnitsListener::UnitUpgradeMenuOnOnLevelUpgraded(UnitType type, Upgrades upgrade,
                                                            int level) {
    // The announced level replaces the stored one, so a repeated announcement changes nothing. A
    // type without an entry in units is dropped here and later reads as 0.
    for (UnitUpgrade& unit : units)
        if (unit.Type == type) unit.SetStatLevel(upgrade, level);
}

float UpgradeUnitsListener::ReturnStatUpgrade(UnitType type, Upgrades upgrade) const {
    for (const UnitUpgrade& unit : units)
        if (unit.Type == type)
            return unitUpgradesSO
                       ? unitUpgradesSO->GetStatIncrease(type, upgrade, unit.GetStatLevel(upgrade))
                       : 0.f;
    return 0;
}

}  // namespace Talgrove
