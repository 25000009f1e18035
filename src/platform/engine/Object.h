#pragma once

#include <memory>

namespace engine {

// Shared between an object and every Ref to it; flips to dead when the object is destroyed, so
// handles never dangle even after the memory is gone.
struct LifeToken {
    bool alive = true;
};

// Base of entities and components: carries the liveness token that Ref<T> watches.
class Object {
public:
    Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() { token_->alive = false; }

    bool isAlive() const { return token_->alive; }
    const std::shared_ptr<const LifeToken> lifeToken() const { return token_; }

protected:
    void markDead() { token_->alive = false; }

private:
    std::shared_ptr<LifeToken> token_ = std::make_shared<LifeToken>();
};

}  // namespace engine
