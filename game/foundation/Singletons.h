#pragma once
#include "engine/World.h"

namespace Talgrove::HCTalgroveCore {

// A behaviour with one statically reachable instance: the last to wake wins.
// A destroyed instance reads as none.
template <class T>
class StaticInstance : public engine::Behaviour {
public:
    static T* Instance() { return _instance.get(); }

protected:
    void Awake() override { _instance = engine::Ref<T>(static_cast<T*>(this)); }
    void OnApplicationQuit() override {
        _instance.reset();
        world().Destroy(gameObject());
    }

private:
    static inline engine::Ref<T> _instance;
};

// The first to wake is the instance; later copies remove their object.
template <class T>
class Singleton : public StaticInstance<T> {
protected:
    void Awake() override {
        if (StaticInstance<T>::Instance()) {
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
        if (StaticInstance<T>::Instance()) {
            this->world().Destroy(this->gameObject());
            return;
        }
        Singleton<T>::Awake();
        this->world().DontDestroyOnLoad(this->gameObject());
    }
};

}  // namespace Talgrove::HCTalgroveCore
