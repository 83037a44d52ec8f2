/*
 * Each action credits a wallet with 1000 or ends the running battle, and does nothing when the
 * manager it needs is absent.
 */
#include "game/meta/ForGD.h"

#include "game/flow/GameManager.h"
#include "game/meta/CoinsManager.h"
#include "game/meta/HardCurrencyManager.h"

namespace Talgrove {

using Managers::GameManager;
using Managers::GameState;

namespace {
void EndBattle(engine::World& world, GameState result) {
    auto* manager = GameManager::Instance(world);
    // The result is applied only from the Game state, so a battle that is already decided keeps
    // its outcome.
    if (manager && manager->State() == GameState::Game) manager->ChangeState(result);
}
}  // namespace

void ForGD::AddSC() {
    if (auto* wallet = CoinsManager::Instance(world())) wallet->AddDirect(1000);
}

void ForGD::AddHC() {
    if (auto* wallet = HardCurrencyManager::Instance(world())) wallet->AddCurrency(1000);
}

void ForGD::LoseGame() {
    EndBattle(world(), GameState::Defeat);
}
void ForGD::WinGame() {
    EndBattle(world(), GameState::Victory);
}

}  // namespace Talgrove
