#pragma once
#include <cstddef>
#include <memory>
#include <vector>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/World.h"

namespace Talgrove {

// Everything the game keeps for one world, so two worlds in one process never
// meet: the instance of each manager the game reaches by type (what the
// design calls `GameManager.Instance`), and one value of each kind the game
// shares inside the world (the events of a class, a lookup table, the
// platform services). Found through the world, made on the first ask.
//
// It holds no game type itself: a class names what it keeps here, so this
// stays at the bottom of the game's folders.
class GameContext final : public engine::WorldContext {
public:
    // A const world still hands out its context: what it holds is the
    // game's, not the world's state.
    static GameContext& Of(const engine::World& world);
    static GameContext& Of(const engine::Component& component) { return Of(component.world()); }

    // The world's one T, made (value-initialised) on the first ask.
    template <class T>
    T& Get() {
        std::size_t id = IdOf<T>();
        if (values_.size() <= id) values_.resize(id + 1);
        if (!values_[id]) values_[id] = std::make_unique<Held<T>>();
        return static_cast<Held<T>&>(*values_[id]).value;
    }

    // The instance of T this world knows: none until one is set, and none
    // once it is destroyed. Which of two copies it is stays the class's
    // rule (see Singletons.h).
    template <class T>
    T* Instance() const {
        std::size_t id = IdOf<T>();
        if (id >= instances_.size()) return nullptr;
        return static_cast<T*>(instances_[id].get());
    }
    template <class T>
    void SetInstance(T* instance) {
        std::size_t id = IdOf<T>();
        if (instances_.size() <= id) instances_.resize(id + 1);
        instances_[id] = engine::Ref<engine::Component>(instance);
    }

private:
    struct Value {
        virtual ~Value() = default;
    };
    template <class T>
    struct Held final : Value {
        T value{};
    };

    // A small number per type, the same in every world of the process.
    static std::size_t NextId();
    template <class T>
    static std::size_t IdOf() {
        static const std::size_t id = NextId();
        return id;
    }

    std::vector<std::unique_ptr<Value>> values_;
    std::vector<engine::Ref<engine::Component>> instances_;
};

}  // namespace Talgrove
