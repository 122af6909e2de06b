/*
 * Checks a growable array whose elements have to be moved by their constructors, not by copying
 * bytes. Arrays of int pin down the capacity rules. Arrays of Tracked, together with a fixture
 * that resets its counters and inspects them afterwards, reveal elements that were leaked,
 * destroyed twice or relocated. Erasing is checked for the order of what remains, the returned
 * position and whether the buffer was exchanged.
 */
#include "engine/core/containers/ROVodiru.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace
{

using Tovan2::ROVodiru;

// Counts live instances and notices an instance that was relocated by a byte copy: its self
// pointer no longer matches its address when it is used or destroyed.
struct Tracked
{
    static int live;
    static int misplaced;
    int value;
    // Set by the constructors to the new object's own address and never taken over from the
    // source, so it differs from this only after a byte copy.
    const Tracked* self;

    Tracked(int v) : value(v), self(this) { ++live; }
    Tracked(const Tracked& o) : value(o.value), self(this)
    {
        o.check();
        ++live;
    }
    // The source stays a live instance until its own destructor runs, so a move counts one more.
    // Declaring this constructor also leaves the type without assignment: a container can shift
    // elements only by constructing and destroying them.
    Tracked(Tracked&& o) noexcept : value(o.value), self(this)
    {
        o.check();
        ++live;
    }
    ~Tracked()
    {
        check();
        --live;
    }
    void check() const
    {
        if (self != this)
            ++misplaced;
    }
    // Compares the value alone, so a temporary Tracked(4) finds a stored element with value 4.
    bool operator==(const Tracked& o) const { return value == o.value; }
};
int Tracked::live = 0;
int Tracked::misplaced = 0;

class ROVodiruTracked : public testing::Test
{
protected:
    void SetUp() override { Tracked::live = Tracked::misplaced = 0; }
    // Runs after the arrays of the test body are gone. A positive count then means a leak, a
    // negative one a double destruction.
    void TearDown() override
    {
        EXPECT_EQ(Tracked::live, 0);
        EXPECT_EQ(Tracked::misplaced, 0);
    }
};

std::vector<int> values(const ROVodiru<Tracked>& v)
{
    std::vector<int> out;
    for (const Tracked& t : v)
        out.push_back(t.value);
    return out;
}

// The temporaries are destroyed at once, so afterwards just the n stored elements are live.
void fill(ROVodiru<Tracked>& v, int n)
{
    for (int i = 0; i < n; ++i)
        v.pushBack(Tracked(i));
}

// The first growth goes to 16 at least, and later ones double. After reserve(5) the sixth push
// gives 16, since doubling to 10 would stay below that minimum; after reserve(40) the 41st gives
// 80.
TEST(ROVodiru, GrowthFrom16ByDoubling)
{
    const struct
    {
        int reserved; // -1: none
        int pushes;
        int capacity;
    } cases[] = {{-1, 0, 0},   {-1, 1, 16}, {-1, 16, 16}, {-1, 17, 32},
                 {-1, 33, 64}, {5, 5, 5},   {5, 6, 16},   {40, 41, 80}};
    for (const auto& c : cases)
    {
        ROVodiru<int> v;
        if (c.reserved >= 0)
            v.reserve(c.reserved);
        // The returned pointer must lead to the new element even when this push has just moved the
        // array to a larger buffer.
        for (int i = 0; i < c.pushes; ++i)
            EXPECT_EQ(*v.pushBack(i), i);
        EXPECT_EQ(v.capacity(), c.capacity) << c.reserved << " " << c.pushes;
        EXPECT_EQ(v.size(), c.pushes);
        for (int i = 0; i < c.pushes; ++i)
            EXPECT_EQ(v[i], i);
    }
}

TEST(ROVodiru, ReserveIsExactButKeepsElements)
{
    ROVodiru<int> v;
    for (int i = 0; i < 10; ++i)
        v.pushBack(i);
    v.reserve(100);
    EXPECT_EQ(v.capacity(), 100);
    // Reserving less than the capacity shrinks it, but never below the elements held: 3 is asked
    // for, 10 remain.
    v.reserve(3);
    EXPECT_EQ(v.capacity(), 10);
    ASSERT_EQ(v.size(), 10);
    EXPECT_EQ(v[9], 9);
}

TEST_F(ROVodiruTracked, PushBackOfOwnElementWhileGrowing)
{
    ROVodiru<Tracked> v;
    fill(v, 16);
    // The array is full, so this push replaces the buffer in which its own argument lives. The
    // element must be copied before the old buffer is released.
    v.pushBack(v[3]);
    EXPECT_EQ(v.capacity(), 32);
    EXPECT_EQ(v[16].value, 3);
}

TEST_F(ROVodiruTracked, EraseEmptyRangeChangesNothing)
{
    ROVodiru<Tracked> v;
    fill(v, 4);
    Tracked* data = v.data();
    EXPECT_EQ(v.erase(data + 2, data + 2), data + 2);
    // A range whose end lies before its start is treated as empty too, and the first pointer comes
    // back.
    EXPECT_EQ(v.erase(data + 3, data + 1), data + 3);
    EXPECT_EQ(v.data(), data);
    EXPECT_EQ(values(v), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(Tracked::live, 4);
}

// The buffer is exchanged in the row that erases from the front with a tail longer than the gap:
// 15 elements against a gap of 1. With 0..8 the tail of 8 fits the gap and stays in the old
// buffer, as do the other rows.
TEST_F(ROVodiruTracked, EraseDestroysAndCloses)
{
    const struct
    {
        int first, last;
        std::vector<int> left;
        bool freshBuffer;
    } cases[] = {
        {0, 1, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}, true}, // front: swapped buffer
        {0, 8, {8, 9, 10, 11, 12, 13, 14, 15}, false},                     // tail no longer than gap
        {3, 5, {0, 1, 2, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}, false},   // overlapping shift
        {10, 16, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, false},                   // at the end
        {0, 16, {}, false},
    };
    for (const auto& c : cases)
    {
        ROVodiru<Tracked> v;
        fill(v, 16);
        Tracked* oldData = v.data();
        Tracked* at = v.erase(oldData + c.first, oldData + c.last);
        EXPECT_EQ(values(v), c.left) << c.first << ".." << c.last;
        // The result is relative to the current buffer, so a caller must go on with it and not
        // with a pointer taken before the erase.
        EXPECT_EQ(at, v.data() + c.first);
        EXPECT_EQ(v.data() != oldData, c.freshBuffer);
        EXPECT_EQ(v.capacity(), 16);
        EXPECT_EQ(Tracked::live, static_cast<int>(c.left.size()));
    }
}

TEST_F(ROVodiruTracked, FindAndRemove)
{
    ROVodiru<Tracked> v;
    for (int x : {4, 7, 4, 9})
        v.pushBack(Tracked(x));
    EXPECT_EQ(v.find(Tracked(4)), v.data());
    EXPECT_EQ(v.find(Tracked(5)), v.end());
    // Removes the first match and leaves the second 4 in place. A value that is not found, like
    // the 5 below, changes nothing.
    v.remove(Tracked(4));
    EXPECT_EQ(values(v), (std::vector<int>{7, 4, 9}));
    v.remove(Tracked(5));
    // The argument is an element of the array itself, here the 9, and must stay readable until the
    // search is done.
    v.remove(v[2]);
    EXPECT_EQ(values(v), (std::vector<int>{7, 4}));
}

// Self-referencing small strings and counted pointers break under byte relocation.
TEST(ROVodiru, StringsAndSharedPointersSurviveGrowthAndErase)
{
    auto shared = std::make_shared<int>(5);
    {
        ROVodiru<std::string> strings;
        ROVodiru<std::shared_ptr<int>> pointers;
        for (int i = 0; i < 40; ++i)
        {
            // Odd entries are short texts, which common string implementations keep inside the
            // object; even ones have 41 characters and live on the heap.
            strings.pushBack(i % 2 ? std::to_string(i) : std::string(40, char('a' + i % 26)) + "!");
            pointers.pushBack(shared);
        }
        EXPECT_EQ(shared.use_count(), 41);
        strings.erase(strings.data(), strings.data() + 1);
        // After the front erase the strings start at entry 1, so this takes entries 3, 4 and 5.
        // Left are 1, 2, 6, 7 and so on to 39: 36 strings, and with the outer pointer 37 counts.
        strings.erase(strings.data() + 2, strings.data() + 5);
        pointers.erase(pointers.data(), pointers.data() + 1);
        pointers.erase(pointers.data() + 2, pointers.data() + 5);
        EXPECT_EQ(shared.use_count(), 37);
        ASSERT_EQ(strings.size(), 36);
        EXPECT_EQ(strings[0], "1");
        EXPECT_EQ(strings[1], std::string(40, 'c') + "!");
        EXPECT_EQ(strings[2], std::string(40, 'g') + "!");
        EXPECT_EQ(strings[3], "7");
        EXPECT_EQ(strings[35], "39");
        for (const auto& p : pointers)
            EXPECT_EQ(*p, 5);
    }
    EXPECT_EQ(shared.use_count(), 1);
}

TEST_F(ROVodiruTracked, MoveLeavesSourceEmpty)
{
    ROVodiru<Tracked> a;
    fill(a, 3);
    ROVodiru<Tracked> b(std::move(a));
    EXPECT_EQ(a.size(), 0);
    EXPECT_EQ(a.data(), nullptr);
    ROVodiru<Tracked> c;
    fill(c, 1);
    // The element c held before must be destroyed, which leaves the three taken over as the only
    // live ones.
    c = std::move(b);
    EXPECT_EQ(values(c), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(Tracked::live, 3);
}

} // namespace
