/*
 * Checks how an anchor turns an alignment type and a box size into a point, and how alignment
 * types translate to and from names. update() overwrites x and y for the nine box alignments and
 * leaves them alone for Absolute and for unknown types, so what they held before the call matters
 * only in those cases.
 */
#include "engine/core/geometry/AnchorPoint.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

using Tovan2::AnchorPoint;

TEST(AnchorPoint, DefaultIsTopLeftRoundedDown)
{
    const AnchorPoint a;
    EXPECT_EQ(a.type, AnchorPoint::TopLeft);
    EXPECT_EQ(a.x, 0.0f);
    EXPECT_EQ(a.y, 0.0f);
    EXPECT_TRUE(a.roundDown);
}

TEST(AnchorPoint, UpdatePlacesEveryAlignmentInTheBox)
{
    // The odd box size of 5 by 3 makes rounding visible: the centre is 2.5, 1.5 and becomes 2, 1
    // with roundDown. Absolute keeps 7.5, -1.5 even with roundDown set, so rounding applies only
    // to computed positions.
    const struct
    {
        int type;
        bool roundDown;
        float x, y;
    } cases[] = {
        {AnchorPoint::TopLeft, true, 0, 0},          {AnchorPoint::Top, true, 2, 0},
        {AnchorPoint::TopRight, true, 5, 0},         {AnchorPoint::Left, true, 0, 1},
        {AnchorPoint::Center, true, 2, 1},           {AnchorPoint::Right, true, 5, 1},
        {AnchorPoint::BottomLeft, true, 0, 3},       {AnchorPoint::Bottom, true, 2, 3},
        {AnchorPoint::BottomRight, true, 5, 3},      {AnchorPoint::Center, false, 2.5f, 1.5f},
        {AnchorPoint::Bottom, false, 2.5f, 3},       {AnchorPoint::Absolute, true, 7.5f, -1.5f},
        {AnchorPoint::Absolute, false, 7.5f, -1.5f},
    };
    for (const auto& c : cases)
    {
        AnchorPoint a;
        a.type = c.type;
        a.roundDown = c.roundDown;
        // Starting values that no box alignment yields, so a coordinate that update() failed to
        // write would show.
        a.x = 7.5f;
        a.y = -1.5f;
        a.update(5, 3);
        EXPECT_EQ(a.x, c.x) << "type " << c.type << " roundDown " << c.roundDown;
        EXPECT_EQ(a.y, c.y) << "type " << c.type << " roundDown " << c.roundDown;
    }
}

TEST(AnchorPoint, RoundingFloorsTowardsNegativeInfinity)
{
    AnchorPoint a;
    a.type = AnchorPoint::Center;
    // Half of -5 is -2.5, which floors to -3, whereas a plain cast to int would give -2. Likewise
    // -1.5 becomes -2.
    a.update(-5, -3);
    EXPECT_EQ(a.x, -3.0f);
    EXPECT_EQ(a.y, -2.0f);
}

TEST(AnchorPoint, UnknownTypesAreLeftAlone)
{
    for (int type : {-1, 10, 1000})
    {
        AnchorPoint a;
        a.type = type;
        a.x = 1.5f;
        a.y = 2.5f;
        a.update(100, 100);
        EXPECT_EQ(a.x, 1.5f);
        EXPECT_EQ(a.y, 2.5f);
    }
}

TEST(AnchorPoint, NamesMapToTypesBothWays)
{
    // The position in this list is the type's number, from 0 for "topleft" to 8 for "bottomright",
    // so reordering the types breaks the test.
    const char* names[] = {"topleft", "top",        "topright", "left",       "center",
                           "right",   "bottomleft", "bottom",   "bottomright"};
    for (int type = 0; type < 9; ++type)
    {
        EXPECT_STREQ(AnchorPoint::typeName(type), names[type]);
        EXPECT_EQ(AnchorPoint::typeFromName(names[type]), type);
    }
    // Absolute has no name in either direction: this gives null, and "absolute" below gives -1.
    // Code that prints a type name must allow for null.
    EXPECT_EQ(AnchorPoint::typeName(AnchorPoint::Absolute), nullptr);
    EXPECT_EQ(AnchorPoint::typeName(-1), nullptr);
    // Matching is exact, including case. The -1 for an unknown name is itself a type that update()
    // ignores.
    for (const char* unknown : {"", "Center", "centre", "absolute", "middle"})
        EXPECT_EQ(AnchorPoint::typeFromName(unknown), -1) << unknown;
}

} // namespace
