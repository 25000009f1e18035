#pragma once

#include <cstdint>

namespace engine {

// The liveness of every entity and component: a slot each in one table, with a generation that
// is bumped when the object is destroyed. A Ref<T> keeps its target's slot and the generation it
// had, and reads as empty once they differ; a freed slot is given to the next object made, whose
// generation is the new one, so a reused slot never answers for the object it held before. A
// slot whose generation would wrap round is never given out again. Main thread only, as every
// object is (no lock, no atomic).
class ObjectTable final {
public:
    static std::uint32_t generationOf(std::uint32_t slot) { return slots_[slot].generation; }
    // A slot for a new object: the last one freed, else a new one.
    static std::uint32_t take();
    // The object of the slot is gone: its generation moves on and the slot is free again.
    static void release(std::uint32_t slot);

private:
    struct Slot {
        std::uint32_t generation;
        std::uint32_t nextFree;  // while free: the next free slot, 0 for none
    };
    // Plain storage that is never freed: objects destroyed after main returns (a static world
    // of a test) still find the table.
    static inline Slot* slots_ = nullptr;
    static inline std::uint32_t size_ = 0;
    static inline std::uint32_t capacity_ = 0;
    static inline std::uint32_t firstFree_ = 0;  // 0: none (slot 0 is never given out)
};

// Base of entities and components: holds its slot in the object table, which Ref<T> watches.
class Object {
public:
    Object() : slot_(ObjectTable::take()), generation_(ObjectTable::generationOf(slot_)) {}
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() { markDead(); }

    // False once destroyed (the memory may still be there until the end of the frame).
    bool isAlive() const { return ObjectTable::generationOf(slot_) == generation_; }
    std::uint32_t objectSlot() const { return slot_; }
    std::uint32_t objectGeneration() const { return generation_; }

protected:
    void markDead() {
        if (isAlive()) ObjectTable::release(slot_);
    }

private:
    std::uint32_t slot_;
    std::uint32_t generation_;
};

}  // namespace engine
