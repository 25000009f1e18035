#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

#include "platform/engine/Object.h"
#include "platform/engine/Ref.h"

namespace {

struct Thing final : engine::Object {
    int value = 0;
};

// A slot freed is the next one given out: a million objects made and destroyed one after the
// other all take the same slot, and no reference to one of them ever answers for a later one.
TEST(ObjectTableTest, AReusedSlotNeverAnswersForTheObjectItHeldBefore) {
    auto first = std::make_unique<Thing>();
    const engine::Ref<Thing> old(first.get());
    const std::uint32_t slot = first->objectSlot();
    first.reset();
    ASSERT_TRUE(old.empty());
    engine::Ref<Thing> previous;
    for (int i = 0; i < 1'000'000; ++i) {
        auto thing = std::make_unique<Thing>();
        ASSERT_EQ(thing->objectSlot(), slot) << "round " << i;
        const engine::Ref<Thing> ref(thing.get());
        ASSERT_EQ(ref.get(), thing.get());
        ASSERT_TRUE(thing->isAlive());
        ASSERT_TRUE(old.empty()) << "round " << i;
        ASSERT_TRUE(previous.empty()) << "round " << i;
        previous = ref;
        thing.reset();
        ASSERT_TRUE(ref.empty());
    }
}

// Many objects alive at once, destroyed and made again in a shuffled order: each reference reads
// its own object exactly while that object lives, whatever slot it had and whoever has it now.
TEST(ObjectTableTest, EveryReferenceReadsItsOwnObjectOnlyWhileItLives) {
    std::mt19937 random(7);
    std::vector<std::unique_ptr<Thing>> things;
    std::vector<engine::Ref<Thing>> refs;
    std::vector<Thing*> targets;  // what each reference was made for, by value only
    for (int round = 0; round < 20; ++round) {
        for (int i = 0; i < 500; ++i) {
            things.push_back(std::make_unique<Thing>());
            things.back()->value = static_cast<int>(refs.size());
            refs.emplace_back(things.back().get());
            targets.push_back(things.back().get());
        }
        std::shuffle(things.begin(), things.end(), random);
        things.resize(things.size() / 2);  // half of the living go
        std::vector<bool> living(refs.size(), false);
        for (const auto& t : things) living[static_cast<std::size_t>(t->value)] = true;
        for (std::size_t r = 0; r < refs.size(); ++r) {
            ASSERT_EQ(refs[r].get() != nullptr, living[r]) << "reference " << r << ", round " << round;
            if (living[r]) {
                ASSERT_EQ(refs[r].get(), targets[r]);
            }
        }
    }
}

// Copies and upcasts carry the handle; references compare by what they read.
TEST(ObjectTableTest, CopiesAndUpcastsReadTheSameAndEmptyOnesAreEqual) {
    auto thing = std::make_unique<Thing>();
    engine::Ref<Thing> a(thing.get());
    const engine::Ref<Thing> b = a;
    const engine::Ref<engine::Object> up(a);
    EXPECT_EQ(b.get(), thing.get());
    EXPECT_EQ(up.get(), thing.get());
    EXPECT_TRUE(a == b);
    thing.reset();
    EXPECT_TRUE(a.empty() && b.empty() && up.empty());
    EXPECT_TRUE(a == engine::Ref<Thing>());
    EXPECT_TRUE(a == nullptr);
    a.reset();
    EXPECT_FALSE(static_cast<bool>(a));
}

}  // namespace
