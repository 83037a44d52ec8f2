#include "game/services/GameServices.h"

namespace Talgrove {
namespace {
GameServices& Storage() {
    static GameServices services;
    return services;
}
}  // namespace

GameServices& GameServices::Current() {
    return Storage();
}
void GameServices::Set(const GameServices& services) {
    Storage() = services;
}

bool DebugKeyDown(engine::Key key) {
    return Storage().developerMode && engine::Input::GetKeyDown(key);
}

}  // namespace Talgrove
