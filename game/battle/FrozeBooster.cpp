#include "game/battle/FrozeBooster.h"

namespace Talgrove {

void FrozeBooster::UseBooster() {
    OnFrozeBoosterActivated.Invoke(boosterTimer);
    Booster::UseBooster();
}

}  // namespace Talgrove
