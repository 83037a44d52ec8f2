#include "game/meta/ForGD.h"

#include "game/flow/GameManager.h"
#include "game/meta/CoinsManager.h"
#include "game/meta/HardCurrencyManager.h"

namespace Talgrove {

using Managers::GameManager;
using Managers::GameState;

namespace {
void EndBattle(GameState result) {
    auto* manager = GameManager::Instance();
    if (manager && manager->State() == GameState::Game) manager->ChangeState(result);
}
}  // namespace

void ForGD::AddSC() {
    if (auto* wallet = CoinsManager::Instance()) wallet->AddDirect(1000);
}

void ForGD::AddHC() {
    if (auto* wallet = HardCurrencyManager::Instance()) wallet->AddCurrency(1000);
}

void ForGD::LoseGame() {
    EndBattle(GameState::Defeat);
}
void ForGD::WinGame() {
    EndBattle(GameState::Victory);
}

}  // namespace Talgrove
