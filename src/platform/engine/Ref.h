#pragma once

#include <memory>
#include <type_traits>

#include "platform/engine/Object.h"

namespace engine {

// The way to keep a reference to an entity or a component beyond one call: it reads as empty
// once its target has been destroyed (at the end of the frame the destruction was asked in).
template <class T>
class Ref final {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}  // NOLINT: empty reference from nullptr, like a pointer
    Ref(T* target) : ptr_(target), token_(target ? target->lifeToken() : nullptr) {}  // NOLINT
    Ref(T& target) : Ref(&target) {}                                               // NOLINT
    template <class U>
        requires std::is_convertible_v<U*, T*>
    Ref(const Ref<U>& other) : Ref(other.get()) {}  // NOLINT: upcast

    T* get() const { return token_ && token_->alive ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool empty() const { return get() == nullptr; }
    void reset() {
        ptr_ = nullptr;
        token_.reset();
    }

    // Two references are equal when they read the same target (two dead ones are both empty).
    template <class U>
    bool operator==(const Ref<U>& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }

private:
    T* ptr_ = nullptr;
    std::shared_ptr<const LifeToken> token_;
};

}  // namespace engine
