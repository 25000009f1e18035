#include "platform/engine/Object.h"

#include <mutex>
#include <new>
#include <vector>

namespace engine::token_pool {

namespace {
// Blocks up to this size come from the slabs (a token's shared block is 24 bytes); anything
// larger, or more strictly aligned than a pointer, from the heap as usual.
constexpr std::size_t kGranule = 8;  // every block is aligned to it
constexpr std::size_t kLargestBlock = 64;
constexpr std::size_t kClasses = kLargestBlock / kGranule;
constexpr std::size_t kSlabBytes = 64 * 1024;

struct FreeBlock {
    FreeBlock* next;
};

class Pool {
public:
    void* take(std::size_t bytes) {
        const std::size_t c = classOf(bytes);
        std::lock_guard lock(mutex_);
        if (FreeBlock* b = free_[c]) {
            free_[c] = b->next;
            return b;
        }
        const std::size_t size = (c + 1) * kGranule;
        if (left_ < size) {
            slabs_.push_back(static_cast<char*>(::operator new(kSlabBytes)));
            next_ = slabs_.back();
            left_ = kSlabBytes;
        }
        void* block = next_;
        next_ += size;
        left_ -= size;
        return block;
    }
    void give(void* block, std::size_t bytes) noexcept {
        const std::size_t c = classOf(bytes);
        std::lock_guard lock(mutex_);
        auto* b = static_cast<FreeBlock*>(block);
        b->next = free_[c];
        free_[c] = b;
    }

private:
    static std::size_t classOf(std::size_t bytes) { return (bytes + kGranule - 1) / kGranule - 1; }

    std::mutex mutex_;
    FreeBlock* free_[kClasses] = {};
    std::vector<char*> slabs_;  // kept for the life of the process
    char* next_ = nullptr;
    std::size_t left_ = 0;
};

// Never destroyed: tokens held by objects that outlive main's return still give their blocks back.
Pool& pool() {
    static Pool* p = new Pool;
    return *p;
}

bool pooled(std::size_t bytes) { return bytes > 0 && bytes <= kLargestBlock; }
}  // namespace

void* allocate(std::size_t bytes) {
    if (!pooled(bytes)) return ::operator new(bytes);
    return pool().take(bytes);
}

void deallocate(void* block, std::size_t bytes) noexcept {
    if (!block) return;
    if (!pooled(bytes)) {
        ::operator delete(block);
        return;
    }
    pool().give(block, bytes);
}

}  // namespace engine::token_pool
