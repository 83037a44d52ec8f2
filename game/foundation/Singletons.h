#pragma once
#include "engine/World.h"
#include "game/foundation/GameContext.h"

namespace Talgrove::HCTalgroveCore {

// The rules by which a behaviour becomes its world's instance of T (kept in
// the world's GameContext). A destroyed instance reads as none.

// The last to wake wins.
template <class T>
class StaticInstance : public engine::Behaviour {
public:
    static T* Instance(const engine::World& world) {
        return Talgrove::GameContext::Of(world).Instance<T>();
    }

protected:
    void Awake() override { GameContext::Of(world()).SetInstance(static_cast<T*>(this)); }
    void OnApplicationQuit() override {
        GameContext::Of(world()).SetInstance(static_cast<T*>(nullptr));
        world().Destroy(gameObject());
    }
};

// The first to wake is the instance; later copies remove their object.
template <class T>
class Singleton : public StaticInstance<T> {
protected:
    void Awake() override {
        if (StaticInstance<T>::Instance(this->world())) {
            this->world().Destroy(this->gameObject());
            return;
        }
        StaticInstance<T>::Awake();
    }
};

// A singleton that survives scene loads; the copy in a reloaded scene goes.
template <class T>
class PersistentSingleton : public Singleton<T> {
protected:
    void Awake() override {
        if (StaticInstance<T>::Instance(this->world())) {
            this->world().Destroy(this->gameObject());
            return;
        }
        Singleton<T>::Awake();
        this->world().DontDestroyOnLoad(this->gameObject());
    }
};

}  // namespace Talgrove::HCTalgroveCore
