#include "services/GameServices.h"

namespace Talgrove {
namespace {
GameServices& Storage() {
    static GameServices services;
    return services;
}
}  // namespace

GameServices& GameServices::Current() { return Storage(); }
void GameServices::Set(const GameServices& services) { Storage() = services; }

}  // namespace Talgrove
