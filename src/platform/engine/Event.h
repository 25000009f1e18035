#pragma once

#include <atomic>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

// Token handed back by Event::subscribe; pass it to unsubscribe.
struct Subscription {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
};

// The holder of an event's handler list, swapped whole: std::atomic<std::shared_ptr> where the
// standard library has it; the browser build's (libc++ 13) has only the older free functions on
// a shared_ptr, which do the same.
#ifdef __cpp_lib_atomic_shared_ptr
template <class T>
using AtomicSharedPtr = std::atomic<std::shared_ptr<T>>;
#else
template <class T>
class AtomicSharedPtr final {
public:
    AtomicSharedPtr(std::shared_ptr<T> value) : value_(std::move(value)) {}
    std::shared_ptr<T> load() const { return std::atomic_load(&value_); }
    bool compare_exchange_weak(std::shared_ptr<T>& expected, std::shared_ptr<T> desired) {
        return std::atomic_compare_exchange_weak(&value_, &expected, std::move(desired));
    }

private:
    std::shared_ptr<T> value_;
};
#endif

template <class... Args>
class ScopedSubscription;

// Multicast event. Handlers run synchronously in subscription order over a snapshot of the
// handler list, so a handler may subscribe or unsubscribe (itself or others) while it runs: the
// change applies from the next raise. The list is copy-on-write and swapped with a
// compare-and-swap, so subscription is safe against concurrent subscription.
template <class... Args>
class Event final {
public:
    using Handler = std::function<void(Args...)>;

    Event() : handlers_(std::make_shared<const List>()) {}
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    Subscription subscribe(Handler handler) {
        const std::uint64_t id = nextId_.fetch_add(1) + 1;
        update([&](List& list) { list.push_back(Entry{id, nullptr, {}, handler}); });
        return Subscription{id};
    }

    // Member handler: unsubscribe(obj, method) removes it again. The same pair may be
    // subscribed more than once; each unsubscribe removes the most recent one.
    template <class T, class R>
    Subscription subscribe(T* obj, R (T::*method)(Args...)) {
        const std::uint64_t id = nextId_.fetch_add(1) + 1;
        Entry e{id, obj, keyOf(method), [obj, method](Args... args) { (obj->*method)(args...); }};
        update([&](List& list) { list.push_back(std::move(e)); });
        return Subscription{id};
    }

    // The usual way to listen: the handler stays subscribed for as long as the returned object
    // lives. Held as a member of the listener, it ends with the listener, so a listener that is
    // gone is never called; and it is harmless when the event goes first (a button destroyed
    // before the screen that listened to it). subscribe and unsubscribe remain for the rare
    // listener whose subscription outlives it on purpose.
    [[nodiscard]] ScopedSubscription<Args...> listen(Handler handler);
    template <class T, class R>
    [[nodiscard]] ScopedSubscription<Args...> listen(T* obj, R (T::*method)(Args...));

    void unsubscribe(Subscription token) {
        if (!token) return;
        update([&](List& list) { std::erase_if(list, [&](const Entry& e) { return e.id == token.id; }); });
    }

    template <class T, class R>
    void unsubscribe(T* obj, R (T::*method)(Args...)) {
        const MethodKey key = keyOf(method);
        update([&](List& list) {
            for (auto it = list.rbegin(); it != list.rend(); ++it) {
                if (it->owner == obj && it->method == key) {
                    list.erase(std::next(it).base());
                    return;
                }
            }
        });
    }

    void raise(Args... args) const {
        const std::shared_ptr<const List> snapshot = handlers_.load();
        for (const Entry& e : *snapshot) e.handler(args...);
    }

    std::size_t handlerCount() const { return handlers_.load()->size(); }
    void clear() {
        update([](List& list) { list.clear(); });
    }

private:
    using MethodKey = std::vector<unsigned char>;
    struct Entry {
        std::uint64_t id;
        const void* owner;
        MethodKey method;
        Handler handler;
    };
    using List = std::vector<Entry>;

    template <class M>
    static MethodKey keyOf(M method) {
        MethodKey key(sizeof(M));
        std::memcpy(key.data(), &method, sizeof(M));
        return key;
    }

    template <class F>
    void update(F&& change) {
        std::shared_ptr<const List> current = handlers_.load();
        for (;;) {
            auto next = std::make_shared<List>(*current);
            change(*next);
            if (handlers_.compare_exchange_weak(current, std::shared_ptr<const List>(std::move(next)))) return;
        }
    }

    friend class ScopedSubscription<Args...>;
    // Lives as long as the event: a scoped subscription watches it to know whether the event is
    // still there to unsubscribe from. Made at the first scoped subscription only.
    std::weak_ptr<const char> lifetime() {
        std::shared_ptr<const char> life = life_.load();
        while (!life) {
            auto made = std::make_shared<const char>('\0');
            if (life_.compare_exchange_weak(life, made)) return made;
        }
        return life;
    }

    AtomicSharedPtr<const List> handlers_;
    std::atomic<std::uint64_t> nextId_{0};
    AtomicSharedPtr<const char> life_{nullptr};
};

// Unsubscribes on destruction, so a listener that dies is never called again; does nothing when
// the event has gone first. Event::listen hands one back.
template <class... Args>
class ScopedSubscription final {
public:
    ScopedSubscription() = default;
    ScopedSubscription(Event<Args...>& event, Subscription token)
        : event_(&event), life_(event.lifetime()), token_(token) {}
    ~ScopedSubscription() { reset(); }
    ScopedSubscription(ScopedSubscription&& o) noexcept
        : event_(std::exchange(o.event_, nullptr)), life_(std::move(o.life_)), token_(o.token_) {}
    ScopedSubscription& operator=(ScopedSubscription&& o) noexcept {
        if (this != &o) {
            reset();
            event_ = std::exchange(o.event_, nullptr);
            life_ = std::move(o.life_);
            token_ = o.token_;
        }
        return *this;
    }
    // Unsubscribes now (a listener that stops listening before it goes).
    void reset() {
        if (event_ && !life_.expired()) event_->unsubscribe(token_);
        event_ = nullptr;
        life_.reset();
    }
    bool active() const { return event_ != nullptr && !life_.expired(); }

private:
    Event<Args...>* event_ = nullptr;
    std::weak_ptr<const char> life_;
    Subscription token_{};
};

template <class... Args>
ScopedSubscription<Args...> Event<Args...>::listen(Handler handler) {
    return ScopedSubscription<Args...>(*this, subscribe(std::move(handler)));
}

template <class... Args>
template <class T, class R>
ScopedSubscription<Args...> Event<Args...>::listen(T* obj, R (T::*method)(Args...)) {
    return ScopedSubscription<Args...>(*this, subscribe(obj, method));
}

}  // namespace engine
