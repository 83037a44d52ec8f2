#include "game/flow/PauseMenu.h"

#include "engine/Application.h"
#include "engine/Input.h"
#include "engine/Time.h"
#include "game/battle/UnitSpawner.h"
#include "game/flow/GameManager.h"
#include "game/services/AdsManager.h"
#include "game/services/SoundManager.h"

namespace Talgrove::UI {

using Managers::GameManager;
using Managers::GameState;
using Managers::SoundManager;

namespace {
bool InBattle(engine::World& world) {
    auto* manager = GameManager::Instance(world);
    return manager && manager->State() == GameState::Game;
}

void Listen(const engine::Ref<engine::Button>& button, engine::Ref<PauseMenu> menu,
            void (PauseMenu::*action)()) {
    if (!button) return;
    button->onClick.AddListener([menu, action] {
        if (menu) (menu.get()->*action)();
    });
}
}  // namespace

void PauseMenu::Awake() {
    GameContext::Of(world()).SetInstance(this);
}

void PauseMenu::OnEnable() {
    _gameManagerOnOnAfterStateChanged = GameManager::OnAfterStateChanged(world()).Connect(
        this, &PauseMenu::GameManagerOnOnAfterStateChanged);
}

void PauseMenu::Start() {
    engine::Ref<PauseMenu> self(this);
    Listen(pauseButton, self, &PauseMenu::Pause);
    Listen(resumeButton, self, &PauseMenu::Resume);
    Listen(giveUpButton, self, &PauseMenu::AskToGiveUp);
    Listen(giveUpConfirmButton, self, &PauseMenu::GiveUp);
    Listen(giveUpCancelButton, self, &PauseMenu::CancelGiveUp);
}

void PauseMenu::Update() {
    // A phone game sent to the background comes back paused.
    if (engine::Application::lostFocusThisFrame() && !_paused && CanPause()) Pause();
    if (!engine::Input::GetKeyDown(engine::Key::Escape)) return;
    // Back steps out of what is open: the question, then the pause itself.
    if (_asking)
        CancelGiveUp();
    else if (_paused)
        Resume();
    else if (CanPause())
        Pause();
}

bool PauseMenu::CanPause() const {
    if (!InBattle(world())) return false;
    auto* ads = Ads::AdsManager::Instance(world());
    return !(ads && ads->IsAdOnScreen());
}

void PauseMenu::Pause() {
    if (_paused || !CanPause()) return;
    _paused = true;
    _timeScaleBefore = engine::Time::timeScale();
    engine::Time::setTimeScale(0);
    if (auto* sound = SoundManager::Instance(world())) {
        _heldSounds.clear();
        for (const auto& [code, data] : sound->SourceMedia())
            if (!data.IsMusic && !data.IsOnPause && sound->IsClipPlaying(code))
                _heldSounds.push_back(code);
        for (int code : _heldSounds) sound->PausePlayingClip(code);
        sound->SetMusicLevel(pausedMusicLevel);
    }
    if (confirmation) confirmation->SetActive(false);
    if (panel) panel->SetActive(true);
}

void PauseMenu::Resume() {
    if (_paused) Close(true);
}

void PauseMenu::AskToGiveUp() {
    if (!_paused) return;
    _asking = true;
    if (confirmation) confirmation->SetActive(true);
}

void PauseMenu::CancelGiveUp() {
    _asking = false;
    if (confirmation) confirmation->SetActive(false);
}

void PauseMenu::GiveUp() {
    if (!_paused || !InBattle(world())) return;
    EndPause();
    // The base falls as if beaten, so nothing on the field can lose the battle a second time.
    if (playerBase)
        playerBase->Fall();
    else
        GameManager::Instance(world())->ChangeState(GameState::Defeat);
}

void PauseMenu::Close(bool restoreTime) {
    _paused = false;
    _asking = false;
    if (restoreTime) engine::Time::setTimeScale(_timeScaleBefore);
    if (auto* sound = SoundManager::Instance(world())) {
        for (int code : _heldSounds) sound->UnpausePlayingClip(code);
        sound->SetMusicLevel(1);
    }
    _heldSounds.clear();
    if (confirmation) confirmation->SetActive(false);
    if (panel) panel->SetActive(false);
}

void PauseMenu::EndPause() {
    // The battle is over: what was frozen or sped up no longer matters, the
    // result screen runs at normal time.
    Close(false);
    engine::Time::setTimeScale(1);
}

void PauseMenu::GameManagerOnOnAfterStateChanged(GameState state) {
    // The battle ended under the panel (a development action).
    if (state != GameState::Game && _paused) EndPause();
}

void PauseMenu::OnDisable() {
    _gameManagerOnOnAfterStateChanged.Disconnect();
    // The world's time scale outlives the scene.
    if (_paused) Close(true);
}

}  // namespace Talgrove::UI
