#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

#include "platform/engine/Object.h"
#include "platform/engine/Ref.h"

namespace {

using engine::token_pool::allocate;
using engine::token_pool::deallocate;

struct Block {
    unsigned char* at;
    std::size_t bytes;
};

// Blocks held at the same time never overlap, whatever their sizes, and each is aligned for a
// shared block of pointers and counters; each keeps what was written into it.
void checkHeld(const std::vector<Block>& held) {
    std::vector<Block> sorted = held;
    std::sort(sorted.begin(), sorted.end(), [](const Block& a, const Block& b) { return a.at < b.at; });
    for (std::size_t i = 0; i < sorted.size(); ++i) {
        ASSERT_EQ(reinterpret_cast<std::uintptr_t>(sorted[i].at) % 8, 0u);
        if (i + 1 < sorted.size()) {
            ASSERT_LE(sorted[i].at + sorted[i].bytes, sorted[i + 1].at);
        }
        for (std::size_t k = 0; k < sorted[i].bytes; ++k)
            ASSERT_EQ(sorted[i].at[k], static_cast<unsigned char>(sorted[i].bytes)) << "block overwritten";
    }
}

TEST(TokenPoolTest, BlocksOfEverySizeAreDistinctAlignedAndReusedOnceGivenBack) {
    std::vector<Block> held;
    for (int round = 0; round < 3; ++round) {
        for (std::size_t bytes = 1; bytes <= 100; ++bytes) {  // above 64 the heap serves
            auto* at = static_cast<unsigned char*>(allocate(bytes));
            std::memset(at, static_cast<int>(bytes), bytes);
            held.push_back({at, bytes});
        }
        checkHeld(held);
        // Give back every other one; the next round takes blocks again among the kept ones.
        std::vector<Block> kept;
        for (std::size_t i = 0; i < held.size(); ++i) {
            if (i % 2)
                deallocate(held[i].at, held[i].bytes);
            else
                kept.push_back(held[i]);
        }
        held = std::move(kept);
    }
    // A block given back is the next one handed out of its size.
    void* first = allocate(24);
    deallocate(first, 24);
    void* again = allocate(24);
    EXPECT_EQ(again, first);
    deallocate(again, 24);
    for (const Block& b : held) deallocate(b.at, b.bytes);
}

TEST(TokenPoolTest, ThreadsTakingAndGivingBackAtOnceNeverShareABlock) {
    std::vector<std::vector<Block>> perThread(4);
    std::vector<std::thread> threads;
    for (std::size_t t = 0; t < perThread.size(); ++t) {
        threads.emplace_back([&held = perThread[t], t] {
            for (int i = 0; i < 4000; ++i) {
                const std::size_t bytes = 8 + (i + t) % 4 * 8;
                auto* at = static_cast<unsigned char*>(allocate(bytes));
                std::memset(at, static_cast<int>(bytes), bytes);
                held.push_back({at, bytes});
                if (i % 3 == 0) {
                    deallocate(held.front().at, held.front().bytes);
                    held.erase(held.begin());
                }
            }
        });
    }
    for (std::thread& t : threads) t.join();
    std::vector<Block> all;
    for (const auto& held : perThread) all.insert(all.end(), held.begin(), held.end());
    checkHeld(all);
    for (const Block& b : all) deallocate(b.at, b.bytes);
}

// The liveness a Ref reads comes from the pooled token; an object's own flag agrees with it.
TEST(TokenPoolTest, RefsReadPooledTokensAsBeforeAndOutliveTheirObject) {
    struct Thing final : engine::Object {};
    engine::Ref<Thing> ref;
    {
        Thing thing;
        ref = engine::Ref<Thing>(&thing);
        EXPECT_TRUE(thing.isAlive());
        EXPECT_EQ(ref.get(), &thing);
    }
    EXPECT_TRUE(ref.empty());
}

}  // namespace
