#pragma once
#include <array>
#include <atomic>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

namespace engine {

// Identity of a handler: the object it belongs to and, for member
// functions, the member pointer's bytes. Lambdas added with an owner and a
// tag are removed by the same pair.
struct HandlerKey {
    const void* target = nullptr;
    std::array<unsigned char, 16> method{};

    friend bool operator==(const HandlerKey&, const HandlerKey&) = default;

    template <class C, class M>
    static HandlerKey Of(const C* target, M member) {
        static_assert(sizeof(M) <= 16, "member pointer larger than expected");
        HandlerKey key;
        key.target = target;
        std::memcpy(key.method.data(), &member, sizeof(M));
        return key;
    }
    static HandlerKey Tagged(const void* target, std::uintptr_t tag) {
        HandlerKey key;
        key.target = target;
        std::memcpy(key.method.data(), &tag, sizeof(tag));
        return key;
    }
};

// A multicast event. Handlers run synchronously in the order they were added.
// An invoke walks a snapshot of the list, so handlers added or removed during
// an invoke take effect from the next one. The list is replaced as a whole
// with a compare-and-swap loop, which keeps add and remove safe against a
// concurrent invoke without locks. The list is a plain shared_ptr reached
// through the atomic free functions rather than std::atomic<shared_ptr>,
// which not every standard library has.
template <class... Args>
class Event {
public:
    using Function = std::function<void(Args...)>;

    Event() = default;
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    template <class C>
    void Add(C* target, void (C::*method)(Args...)) {
        Add(HandlerKey::Of(target, method),
            [target, method](Args... args) { (target->*method)(args...); });
    }
    template <class C>
    void Remove(C* target, void (C::*method)(Args...)) {
        Remove(HandlerKey::Of(target, method));
    }

    void Add(HandlerKey key, Function function) {
        Update([&](List& list) { list.push_back({key, std::move(function)}); });
    }
    // Removes the most recently added handler with this key, as a delegate
    // subtraction does; nothing happens when there is none.
    void Remove(HandlerKey key) {
        Update([&](List& list) {
            for (auto it = list.rbegin(); it != list.rend(); ++it) {
                if (it->key == key) {
                    list.erase(std::next(it).base());
                    return;
                }
            }
        });
    }
    void Clear() { std::atomic_store(&list_, std::shared_ptr<const List>()); }

    bool HasHandlers() const {
        auto list = std::atomic_load(&list_);
        return list && !list->empty();
    }
    std::size_t Count() const {
        auto list = std::atomic_load(&list_);
        return list ? list->size() : 0;
    }

    void Invoke(Args... args) const {
        auto snapshot = std::atomic_load(&list_);
        if (!snapshot) return;
        for (const auto& handler : *snapshot) handler.function(args...);
    }

private:
    struct Handler {
        HandlerKey key;
        Function function;
    };
    using List = std::vector<Handler>;

    template <class Change>
    void Update(Change&& change) {
        auto current = std::atomic_load(&list_);
        for (;;) {
            auto next = current ? std::make_shared<List>(*current) : std::make_shared<List>();
            change(*next);
            std::shared_ptr<const List> replacement = next->empty() ? nullptr : std::move(next);
            if (std::atomic_compare_exchange_weak(&list_, &current, replacement)) return;
        }
    }

    std::shared_ptr<const List> list_;
};

// A list of parameterless callbacks owned by a widget (a button's click).
class Callbacks {
public:
    using Function = std::function<void()>;
    void AddListener(Function function) { functions_.push_back(std::move(function)); }
    void RemoveAllListeners() { functions_.clear(); }
    std::size_t Count() const { return functions_.size(); }
    void Invoke() const {
        auto snapshot = functions_;
        for (const auto& function : snapshot) function();
    }

private:
    std::vector<Function> functions_;
};

}  // namespace engine
