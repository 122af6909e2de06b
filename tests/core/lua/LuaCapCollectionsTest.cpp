// The rule of the heap's collections past its cap: a call is refused only on a collection's word
// that the scripts hold the heap past the cap, however long the collections take and whatever the
// clock says; the collections themselves stay spaced.
#include "engine/core/lua/LuaCapCollections.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

using CapStep = Tovan2::LuaCapCollections::Step;

struct CapRow
{
    const char* name;
    // The last collection: from 100 ms to `endedMs`, and whether it left the heap past the cap.
    uint64_t endedMs;
    bool leftPastCap;
    bool frameBegan;
    // Asked at the time, with the heap past half its margin or not.
    uint64_t nowMs;
    bool pastRestLimit;
    CapStep expected;
};

const CapRow kCapRows[] = {
    // Garbage found: while the next collection rests, the heap grows on into its margin...
    {"GarbageFoundRestingGoesOn", 300, false, false, 350, false, CapStep::GoOn},
    {"GarbageFoundRestingInANewFrameGoesOn", 300, false, true, 350, false, CapStep::GoOn},
    // ...and past half of it a collection runs, whatever the clock says.
    {"GarbageFoundPastTheRestLimitCollects", 300, false, false, 350, true, CapStep::Collect},
    {"GarbageFoundRestOverCollects", 300, false, false, 500, false, CapStep::Collect},
    // Held found: refused at once on that word until a new frame and the rest are over.
    {"HeldFoundSameFrameRefuses", 300, true, false, 900, false, CapStep::Refuse},
    {"HeldFoundRestingRefuses", 300, true, true, 350, true, CapStep::Refuse},
    {"HeldFoundNewFrameRestOverCollects", 300, true, true, 500, false, CapStep::Collect},
};

class LuaCapCollectionsRule : public ::testing::TestWithParam<CapRow>
{
};

TEST_P(LuaCapCollectionsRule, RefusesOnlyOnWhatACollectionFoundHeld)
{
    const CapRow& row = GetParam();
    Tovan2::LuaCapCollections collections;
    collections.frameBegins();
    ASSERT_EQ(collections.pastCap(100, false), CapStep::Collect);
    collections.collected(100, row.endedMs, row.leftPastCap);
    if (row.frameBegan)
        collections.frameBegins();
    EXPECT_EQ(collections.pastCap(row.nowMs, row.pastRestLimit), row.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, LuaCapCollectionsRule, ::testing::ValuesIn(kCapRows),
                         [](const ::testing::TestParamInfo<CapRow>& info)
                         { return std::string(info.param.name); });

} // namespace
