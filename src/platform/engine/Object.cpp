#include "platform/engine/Object.h"

#include <cstdlib>
#include <new>

namespace engine {

namespace {
constexpr std::uint32_t kRetired = 0xFFFFFFFFu;  // a generation no Ref is ever given
}  // namespace

std::uint32_t ObjectTable::take() {
    if (firstFree_ != 0) {
        const std::uint32_t slot = firstFree_;
        firstFree_ = slots_[slot].nextFree;
        return slot;
    }
    if (size_ == 0) size_ = 1;  // slot 0 stays unused: a free list of 0 is an empty one
    if (size_ == capacity_ || !slots_) {
        const std::uint32_t grown = capacity_ == 0 ? 1024 : capacity_ * 2;
        void* more = std::realloc(slots_, sizeof(Slot) * grown);
        if (!more) throw std::bad_alloc();
        slots_ = static_cast<Slot*>(more);
        capacity_ = grown;
    }
    slots_[size_] = {1, 0};
    return size_++;
}

void ObjectTable::release(std::uint32_t slot) {
    Slot& s = slots_[slot];
    ++s.generation;
    if (s.generation == kRetired) return;  // worn out: never given out again
    s.nextFree = firstFree_;
    firstFree_ = slot;
}

}  // namespace engine
