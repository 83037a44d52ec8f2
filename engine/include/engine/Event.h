#pragma once
#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {

// Identity of a handler added without a connection: the object it belongs
// to and, for member functions, the member pointer's bytes. Lambdas added
// with an owner and a tag are removed by the same pair.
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

class Connection;

namespace detail {
// What a connection needs of its event, whatever the event's arguments.
class EventBase {
protected:
    friend class engine::Connection;
    EventBase() = default;
    ~EventBase() = default;
    virtual void Release(std::uint32_t slot) = 0;
    virtual void Rehome(std::uint32_t slot, Connection* holder) = 0;
};
}  // namespace detail

// One subscription to an event. It ends when the connection does (destroyed,
// assigned over, or Disconnect), so a subscriber keeps it as a member and
// never pairs an add with a remove. An event that goes first leaves its
// connections empty, never dangling.
class Connection {
public:
    Connection() = default;
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    Connection(Connection&& other) noexcept { Take(other); }
    Connection& operator=(Connection&& other) noexcept {
        if (this != &other) {
            Disconnect();
            Take(other);
        }
        return *this;
    }
    ~Connection() { Disconnect(); }

    void Disconnect() {
        if (!event_) return;
        auto* event = std::exchange(event_, nullptr);
        event->Release(slot_);
    }
    bool connected() const { return event_ != nullptr; }

private:
    template <class...>
    friend class Event;

    Connection(detail::EventBase* event, std::uint32_t slot) : event_(event), slot_(slot) {}
    void Take(Connection& other) {
        event_ = std::exchange(other.event_, nullptr);
        slot_ = other.slot_;
        if (event_) event_->Rehome(slot_, this);
    }

    detail::EventBase* event_ = nullptr;
    std::uint32_t slot_ = 0;
};

// A multicast event, owned by an object or a world's game context. The
// runtime runs on one thread, so nothing here is atomic.
//
// Handlers run synchronously in the order they were added. Handlers added
// or removed during an invoke take effect from the next invoke: an added
// one waits, a removed one still runs in the invokes already under way.
//
// Handlers live in slots that are never moved (chunks of kChunk), linked in
// the order they were added; a freed slot goes on a free list. Once the
// event has held as many handlers as it will, subscribing and unsubscribing
// are O(1) and allocate nothing, provided the handler fits a slot (a member
// function, or a trivially copyable lambda of up to three pointers); a
// larger handler is kept on the heap.
template <class... Args>
class Event final : public detail::EventBase {
public:
    Event() = default;
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;
    ~Event() {
        for (std::uint32_t i = head_; i != kNone; i = At(i).next) {
            if (At(i).holder) At(i).holder->event_ = nullptr;
            DestroyHandler(At(i));
        }
    }

    template <class C>
    [[nodiscard]] Connection Connect(C* target, void (C::*method)(Args...)) {
        return Connect([target, method](Args... args) { (target->*method)(args...); });
    }
    template <class F>
    [[nodiscard]] Connection Connect(F&& function) {
        std::uint32_t slot = Link(std::forward<F>(function));
        Connection connection(this, slot);
        At(slot).holder = &connection;  // rehomed when the caller's copy is moved in
        return connection;
    }

    // Subscriptions without a connection, ended by Remove with the same
    // identity.
    template <class C>
    void Add(C* target, void (C::*method)(Args...)) {
        Add(HandlerKey::Of(target, method),
            [target, method](Args... args) { (target->*method)(args...); });
    }
    template <class C>
    void Remove(C* target, void (C::*method)(Args...)) {
        Remove(HandlerKey::Of(target, method));
    }
    template <class F>
    void Add(HandlerKey key, F&& function) {
        At(Link(std::forward<F>(function))).key = key;
    }
    // Removes the most recently added handler with this key, as a delegate
    // subtraction does; nothing happens when there is none.
    void Remove(HandlerKey key) {
        for (std::uint32_t i = tail_; i != kNone; i = At(i).prev) {
            Slot& slot = At(i);
            if (!slot.holder && slot.removedAt == kNever && slot.key == key) {
                Unlink(i);
                return;
            }
        }
    }

    // Ends every handler, connected or not.
    void Clear() {
        for (std::uint32_t i = head_; i != kNone;) {
            std::uint32_t next = At(i).next;
            if (At(i).removedAt == kNever) {
                if (At(i).holder) At(i).holder->event_ = nullptr;
                Unlink(i);
            }
            i = next;
        }
    }

    bool HasHandlers() const { return count_ > 0; }
    std::size_t Count() const { return count_; }

    void Invoke(Args... args) {
        // Slots added from here on carry a later stamp and wait; slots
        // removed from here on are only marked until the outermost invoke
        // ends, so the walk below never meets a freed slot.
        const std::uint64_t stamp = ++clock_;
        ++depth_;
        for (std::uint32_t i = head_; i != kNone; i = At(i).next) {
            Slot& slot = At(i);
            if (slot.addedAt < stamp && slot.removedAt >= stamp) slot.call(slot.storage, args...);
        }
        if (--depth_ == 0) Sweep();
    }

private:
    static constexpr std::uint32_t kNone = std::numeric_limits<std::uint32_t>::max();
    static constexpr std::uint64_t kNever = std::numeric_limits<std::uint64_t>::max();
    static constexpr std::uint32_t kChunk = 16;
    static constexpr std::size_t kInline = 3 * sizeof(void*);

    struct Slot {
        alignas(void*) unsigned char storage[kInline];
        void (*call)(void*, Args...) = nullptr;
        void (*destroy)(void*) = nullptr;
        Connection* holder = nullptr;
        HandlerKey key;
        std::uint64_t addedAt = 0;
        std::uint64_t removedAt = kNever;
        std::uint32_t prev = kNone,
                      next = kNone;  // in the order added; next also links the free list
    };

    Slot& At(std::uint32_t i) { return chunks_[i / kChunk][i % kChunk]; }

    template <class F>
    std::uint32_t Link(F&& function) {
        using Fn = std::decay_t<F>;
        std::uint32_t i = Acquire();
        Slot& slot = At(i);
        if constexpr (sizeof(Fn) <= kInline && alignof(Fn) <= alignof(void*) &&
                      std::is_trivially_copyable_v<Fn>) {
            ::new (static_cast<void*>(slot.storage)) Fn(std::forward<F>(function));
            slot.call = [](void* storage, Args... args) {
                (*std::launder(static_cast<Fn*>(storage)))(args...);
            };
            slot.destroy = nullptr;
        } else {
            Fn* held = new Fn(std::forward<F>(function));
            std::memcpy(slot.storage, &held, sizeof(held));
            slot.call = [](void* storage, Args... args) {
                Fn* fn;
                std::memcpy(&fn, storage, sizeof(fn));
                (*fn)(args...);
            };
            slot.destroy = [](void* storage) {
                Fn* fn;
                std::memcpy(&fn, storage, sizeof(fn));
                delete fn;
            };
        }
        slot.holder = nullptr;
        slot.key = {};
        slot.addedAt = clock_;
        slot.removedAt = kNever;
        slot.next = kNone;
        slot.prev = tail_;
        if (tail_ != kNone)
            At(tail_).next = i;
        else
            head_ = i;
        tail_ = i;
        ++count_;
        return i;
    }

    std::uint32_t Acquire() {
        if (free_ != kNone) {
            std::uint32_t i = free_;
            free_ = At(i).next;
            return i;
        }
        if (used_ == chunks_.size() * kChunk) chunks_.push_back(std::make_unique<Slot[]>(kChunk));
        return used_++;
    }

    // Ends a handler: at once, or at the end of the invoke under way.
    void Unlink(std::uint32_t i) {
        Slot& slot = At(i);
        slot.holder = nullptr;
        slot.removedAt = clock_;
        --count_;
        if (depth_ > 0) {
            sweepNeeded_ = true;
            return;
        }
        Free(i);
    }
    void Free(std::uint32_t i) {
        Slot& slot = At(i);
        if (slot.prev != kNone)
            At(slot.prev).next = slot.next;
        else
            head_ = slot.next;
        if (slot.next != kNone)
            At(slot.next).prev = slot.prev;
        else
            tail_ = slot.prev;
        DestroyHandler(slot);
        slot.prev = kNone;
        slot.next = free_;
        free_ = i;
    }
    void Sweep() {
        if (!sweepNeeded_) return;
        sweepNeeded_ = false;
        for (std::uint32_t i = head_; i != kNone;) {
            std::uint32_t next = At(i).next;
            if (At(i).removedAt != kNever) Free(i);
            i = next;
        }
    }
    static void DestroyHandler(Slot& slot) {
        if (slot.destroy) slot.destroy(slot.storage);
        slot.destroy = nullptr;
        slot.call = nullptr;
    }

    void Release(std::uint32_t i) override { Unlink(i); }
    void Rehome(std::uint32_t i, Connection* holder) override { At(i).holder = holder; }

    std::vector<std::unique_ptr<Slot[]>> chunks_;
    std::uint32_t used_ = 0;  // slots ever handed out
    std::uint32_t head_ = kNone, tail_ = kNone, free_ = kNone;
    std::size_t count_ = 0;
    std::uint64_t clock_ = 0;  // moves on with every invoke
    int depth_ = 0;            // invokes under way (a handler may raise the event again)
    bool sweepNeeded_ = false;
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
