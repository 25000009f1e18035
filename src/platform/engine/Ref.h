#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "platform/engine/Object.h"

namespace engine {

// The way to keep a reference to an entity or a component beyond one call: it reads as empty
// once its target has been destroyed (at the end of the frame the destruction was asked in).
// Its target's slot in the object table and the generation it had (see ObjectTable): copying it
// is copying three words, reading it one look at the table.
template <class T>
class Ref final {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}  // NOLINT: empty reference from nullptr, like a pointer
    Ref(T* target)  // NOLINT: from a pointer, like a pointer
        : ptr_(target), slot_(target ? target->objectSlot() : 0), generation_(target ? target->objectGeneration() : 0) {}
    Ref(T& target) : Ref(&target) {}                                               // NOLINT
    template <class U>
        requires std::is_convertible_v<U*, T*>
    Ref(const Ref<U>& other) : Ref(other.get()) {}  // NOLINT: upcast

    T* get() const { return ptr_ && ObjectTable::generationOf(slot_) == generation_ ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool empty() const { return get() == nullptr; }
    void reset() {
        ptr_ = nullptr;
        slot_ = 0;
        generation_ = 0;
    }

    // Two references are equal when they read the same target (two dead ones are both empty).
    template <class U>
    bool operator==(const Ref<U>& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }

private:
    T* ptr_ = nullptr;
    std::uint32_t slot_ = 0;
    std::uint32_t generation_ = 0;
};

}  // namespace engine
