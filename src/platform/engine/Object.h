#pragma once

#include <cstddef>
#include <memory>

namespace engine {

// Shared between an object and every Ref to it; flips to dead when the object is destroyed, so
// handles never dangle even after the memory is gone.
struct LifeToken {
    bool alive = true;
};

// Small blocks taken in the order they are asked for, from slabs of their own, so that the
// liveness tokens of objects made together (an entity tree built from a template) lie together:
// the checks a step makes of one character's entity, components and references then read a few
// neighbouring cache lines instead of one scattered allocation each. Thread-safe.
namespace token_pool {
void* allocate(std::size_t bytes);
void deallocate(void* block, std::size_t bytes) noexcept;
}  // namespace token_pool

template <class T>
struct TokenAllocator {
    using value_type = T;
    TokenAllocator() = default;
    template <class U>
    TokenAllocator(const TokenAllocator<U>&) {}  // NOLINT: rebinding, as allocators do
    T* allocate(std::size_t n) {
        static_assert(alignof(T) <= 8, "the pool's blocks are aligned to 8 bytes");
        return static_cast<T*>(token_pool::allocate(n * sizeof(T)));
    }
    void deallocate(T* p, std::size_t n) noexcept { token_pool::deallocate(p, n * sizeof(T)); }
    template <class U>
    bool operator==(const TokenAllocator<U>&) const { return true; }
};

// Base of entities and components: carries the liveness token that Ref<T> watches.
class Object {
public:
    Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() { token_->alive = false; }

    // Read from the object itself: the token lives in an allocation of its own, one more cache
    // line for every look at a live object (the frame looks at every component's several times).
    bool isAlive() const { return alive_; }
    const std::shared_ptr<const LifeToken> lifeToken() const { return token_; }

protected:
    void markDead() {
        token_->alive = false;
        alive_ = false;
    }

private:
    std::shared_ptr<LifeToken> token_ = std::allocate_shared<LifeToken>(TokenAllocator<LifeToken>{});
    bool alive_ = true;  // the token's flag, kept here too; they only ever change together
};

}  // namespace engine
