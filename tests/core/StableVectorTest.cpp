/*
 * Checks that StableVector keeps elements at fixed addresses while it grows, keeps append order,
 * reuses its memory after a clear and destroys elements in index order. The typed tests run once
 * per element type, with Make turning an index into a value that can be recomputed for comparison.
 * The last test uses Tracked instead, whose destructor logs into the shared destroyed list.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/StableVector.h"

namespace
{
// Over-aligned, so a chunk's slots must honour the element's alignment.
struct alignas(32) Wide
{
    int value = 0;
    float padding[5] = {};
    bool operator==(const Wide& o) const { return value == o.value; }
};

// Declared without a body, so an element type added to ElementTypes needs its own specialisation
// to link.
template <typename T>
T Make(int i);
template <>
int Make<int>(int i)
{
    return i;
}
template <>
std::string Make<std::string>(int i)
{
    return "element number " + std::to_string(i);
}
template <>
Wide Make<Wide>(int i)
{
    return Wide{i};
}

// Small chunks, so a thousand appends cross many chunk boundaries.
template <typename T>
using SmallChunks = StableVector<T, 4>;

template <typename T>
class StableVectorTyped : public testing::Test
{
};
using ElementTypes = testing::Types<int, std::string, Wide>;
TYPED_TEST_SUITE(StableVectorTyped, ElementTypes);

// Destructions, in order, of the tracked elements.
std::vector<int> destroyed;

struct Tracked
{
    explicit Tracked(int v) : value(v) {}
    ~Tracked() { destroyed.push_back(value); }
    // With copying deleted, and so no move either, EmplaceBack has to construct the element in its
    // slot.
    Tracked(const Tracked&) = delete;
    Tracked& operator=(const Tracked&) = delete;
    int value;
};
} // namespace

TYPED_TEST(StableVectorTyped, ReferenceStaysValidAcrossAppends)
{
    SmallChunks<TypeParam> v;
    TypeParam& first = v.EmplaceBack(Make<TypeParam>(0));
    v.EmplaceBack(Make<TypeParam>(1));
    TypeParam& third = v.EmplaceBack(Make<TypeParam>(2));
    for (int i = 3; i < 1003; ++i) v.EmplaceBack(Make<TypeParam>(i));
    EXPECT_EQ(&first, &v[0]);
    EXPECT_EQ(&third, &v[2]);
    EXPECT_EQ(first, Make<TypeParam>(0));
    EXPECT_EQ(third, Make<TypeParam>(2));
    EXPECT_EQ(reinterpret_cast<uintptr_t>(&v[1002]) % alignof(TypeParam), 0u);
}

TYPED_TEST(StableVectorTyped, IndexOrderIsAppendOrder)
{
    SmallChunks<TypeParam> v;
    EXPECT_TRUE(v.Empty());
    for (int i = 0; i < 1000; ++i) v.EmplaceBack(Make<TypeParam>(i));
    ASSERT_EQ(v.Size(), 1000);
    for (int i = 0; i < 1000; ++i) EXPECT_EQ(v[i], Make<TypeParam>(i)) << "index " << i;
}

TYPED_TEST(StableVectorTyped, ClearKeepsCapacityAndMemory)
{
    SmallChunks<TypeParam> v;
    v.Reserve(10);
    // Capacity is expected to be exactly the reserved count, not rounded up to whole chunks.
    EXPECT_EQ(v.Capacity(), 10);
    for (int i = 0; i < 50; ++i) v.EmplaceBack(Make<TypeParam>(i));
    EXPECT_EQ(v.Capacity(), 50);
    const TypeParam* slot = &v[17];
    v.Clear();
    EXPECT_EQ(v.Size(), 0);
    EXPECT_EQ(v.Capacity(), 50);
    v.Reserve(20); // Never shrinks
    EXPECT_EQ(v.Capacity(), 50);

    // The same chunks serve the next fill.
    for (int i = 0; i < 18; ++i) v.EmplaceBack(Make<TypeParam>(100 + i));
    // Eighteen appends end at index 17, which now holds 100 + 17 = 117, so a leftover 17 would
    // fail the next check.
    EXPECT_EQ(&v[17], slot);
    EXPECT_EQ(v[17], Make<TypeParam>(117));
}

TEST(StableVector, ClearAndDestructionDestroyInIndexOrderOnce)
{
    destroyed.clear();
    {
        SmallChunks<Tracked> v;
        for (int i = 0; i < 10; ++i) v.EmplaceBack(i);
        v.Clear();
        EXPECT_EQ(destroyed, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
        // Emptied so that the check after the scope sees only what the vector's destructor
        // destroys; a second destruction of 0 to 9 would show up there.
        destroyed.clear();
        v.EmplaceBack(42);
        v.EmplaceBack(43);
    }
    EXPECT_EQ(destroyed, (std::vector<int>{42, 43}));
}
