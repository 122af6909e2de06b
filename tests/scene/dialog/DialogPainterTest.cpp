/*
 * Checks a dialog painter on three fronts: rounding a requested size to what its pictures can
 * fill, reading descriptions from Lua or property nodes, and painting a nine-slice picture pixel
 * by pixel. The sizing and Lua tests run from tables of cases, where an entry's name also becomes
 * the test's name. Pictures are registered under names in the section "art", the painter is given
 * that section and a list of names, and the names turn into images when a slot is first asked for.
 * The painting tests fill pictures with colours that encode slot and position, so a wrong tile,
 * offset or drawing order shows up as a wrong pixel.
 */
#include "engine/scene/dialog/DialogPainter.h"

#include "engine/core/lua/LuaTableRef.h"
#include "engine/core/property/PropertyNode.h"
#include "engine/core/property/PropertyValue.h"
#include "engine/core/property/PropertyVector.h"
#include "engine/render/renderer/null/ImageDataNull.h"
#include "tests/scene/dialog/DialogTestSupport.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace dialogtest
{
namespace
{

// Picture sizes per slot, 0 × 0 for an empty slot; the names are "s0" to "s8".
struct SlotSizes
{
    // Both arrays are indexed by slot number, and an entry of one belongs with the same entry of
    // the other.
    int width[9];
    int height[9];
};

// One sizing case, giving for width and height the size asked for and the size the painter must
// answer. The two directions are independent, so one case can cover a different rule in each.
struct FitCase
{
    const char* name;
    SlotSizes sizes;
    // Sizes are floats because a request that meets no tile passes through with its fraction: 19.5
    // stays 19.5.
    float requestedWidth;
    float width;
    float requestedHeight;
    float height;
};

// GoogleTest finds this overload through the argument's namespace and prints the case's name in
// failure messages instead of the raw bytes of the struct.
void PrintTo(const FitCase& c, std::ostream* os)
{
    *os << c.name;
}

class PainterFit : public PainterTest, public ::testing::WithParamInterface<FitCase>
{
};

// The fixed part of a width is the wider left corner plus the wider right corner, or the side
// edges where there are no corners; the rest is rounded up to whole tiles. For corners of 16 and
// 16 and a tile of 8, a request of 100 leaves 68, which takes 9 tiles: 32 + 72 = 104. The top edge
// gives the horizontal tile, then the bottom edge, then the centre; heights work alike with the
// side edges as tiles. With corners 10 over 12 and 6 over 9 the fixed part is 21, and 30 becomes
// 21 + 2 * 8 = 37.
TEST_P(PainterFit, RoundsUpToCornersPlusWholeEdgeTiles)
{
    const FitCase& c = GetParam();
    DialogPainter painter;
    ROVodiru<std::string> names;
    for (int slot = 0; slot < 9; ++slot)
    {
        const std::string name = "s" + std::to_string(slot);
        // The width alone decides whether a slot is filled, so a case must set both sizes of an
        // empty slot to 0. An empty name is still pushed, because a name's place in the list is
        // its slot number, and leaving one out would shift the slots after it.
        if (c.sizes.width[slot] > 0)
            addPicture(name, c.sizes.width[slot], c.sizes.height[slot], solid(0xFF808080u));
        names.pushBack(c.sizes.width[slot] > 0 ? name : std::string());
    }
    painter.setSection("art");
    painter.setImageNames(names);
    EXPECT_FLOAT_EQ(painter.fitWidth(c.requestedWidth), c.width);
    EXPECT_FLOAT_EQ(painter.fitHeight(c.requestedHeight), c.height);
}

// Slots: 0 top-left, 1 top, 2 top-right, 3 left, 4 centre, 5 right, 6 bottom-left, 7 bottom,
// 8 bottom-right.
const FitCase kFitCases[] = {
    {"CornersAndEightPixelEdges",
     {{16, 8, 16, 4, 0, 4, 16, 8, 16}, {16, 6, 16, 5, 0, 5, 16, 6, 16}},
     100,
     104,
     100,
     102},
    {"NoImagesKeepTheRequest",
     {{0, 0, 0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0, 0, 0}},
     100,
     100,
     37.5f,
     37.5f},
    {"ExactFitStays",
     {{16, 8, 16, 4, 0, 4, 16, 8, 16}, {16, 6, 16, 5, 0, 5, 16, 6, 16}},
     104,
     104,
     32 + 7 * 5,
     32 + 7 * 5},
    {"BelowTheCornersGivesTheCorners",
     {{16, 8, 16, 4, 0, 4, 16, 8, 16}, {16, 6, 16, 5, 0, 5, 16, 6, 16}},
     20,
     32,
     1,
     32},
    {"LargerCornerOfEachSideCounts",
     {{10, 8, 6, 0, 0, 0, 12, 0, 9}, {7, 4, 9, 0, 0, 0, 3, 0, 2}},
     30,
     37,
     20,
     20},
    {"WithoutCornersTheSideEdgesAreFixed",
     {{0, 2, 0, 5, 0, 7, 0, 2, 0}, {0, 3, 0, 10, 0, 10, 0, 4, 0}},
     30,
     30,
     30,
     37},
    {"BottomEdgeAndCentreStandInAsTiles",
     {{4, 0, 4, 0, 5, 0, 4, 6, 4}, {4, 0, 4, 0, 9, 0, 4, 3, 4}},
     19,
     20,
     19,
     26},
    {"NoTileMeansNoRounding", {{4, 0, 4, 0, 0, 0, 4, 0, 4}, {4, 0, 4, 0, 0, 0, 4, 0, 4}}, 19.5f, 19.5f, 7, 8},
};

// The generator turns the case name into the test name, so names in the table must be unique and
// made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Cases, PainterFit, ::testing::ValuesIn(kFitCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- descriptions ----

struct LuaCase
{
    const char* name;
    // A Lua table expression; the test puts "return " in front of it and runs it as a chunk.
    const char* description;
    // Expected colours are packed as alpha, red, green, blue from the highest byte down.
    uint32_t clearColor;
    uint32_t centerColor;
    bool centerImages;
    bool hasBounds;
    // Compared only when hasBounds is set; the other cases leave it empty. The order is left,
    // right, top, bottom, the same as in the plain array form in Lua.
    DialogPainter::Bounds bounds;
};

void PrintTo(const LuaCase& c, std::ostream* os)
{
    *os << c.name;
}

class PainterFromLua : public PainterTest, public ::testing::WithParamInterface<LuaCase>
{
};

// A colour's own alpha is dropped: 0x20FF0000 reads as 0xFFFF0000, and the centre's alpha comes
// from centerAlpha, where 0.5 gives 0x80. For bounds, a table wins over offset keys of the
// description itself. Inside that table a numeric offset key wins over the array entry, and a side
// with neither is 0, so {offsetTop = 3, offsetLeft = 'x', 7, 9, 11, 13} gives left 7, right 9, top
// 3, bottom 13.
TEST_P(PainterFromLua, ReadsColoursFlagsAndBounds)
{
    const LuaCase& c = GetParam();
    DialogPainter painter;
    painter.loadFromLua(run(std::string("return ") + c.description));
    EXPECT_EQ(painter.getClearColor().packed, c.clearColor);
    EXPECT_EQ(painter.getCenterColor().packed, c.centerColor);
    EXPECT_EQ(painter.getCenterImages(), c.centerImages);
    // This has to stop the test on a mismatch, since the lines below dereference the optional.
    ASSERT_EQ(painter.getBounds().has_value(), c.hasBounds);
    if (c.hasBounds)
    {
        EXPECT_EQ(painter.getBounds()->left, c.bounds.left);
        EXPECT_EQ(painter.getBounds()->right, c.bounds.right);
        EXPECT_EQ(painter.getBounds()->top, c.bounds.top);
        EXPECT_EQ(painter.getBounds()->bottom, c.bounds.bottom);
    }
}

// The last cases pin down the fallback: a bounds value that is not a table is ignored in favour of
// the offset keys, but if the first offset present is not a number, no bounds are set, even when a
// later one is valid.
const LuaCase kLuaCases[] = {
    {"Defaults", "{}", 0xFF000000u, 0xFF000000u, false, false, {}},
    {"ColoursTakeOnlyRedGreenBlue",
     "{clearColor = 0x20FF0000, centerColor = 'cyan'}",
     0xFFFF0000u,
     0xFF00FFFFu,
     false,
     false,
     {}},
    {"CentreAlphaOnItsOwnKey",
     "{centerColor = {r = 1, g = 0, b = 0, a = 0}, centerAlpha = 0.5}",
     0xFF000000u,
     0x80FF0000u,
     false,
     false,
     {}},
    {"UnknownColourNameChangesNothing",
     "{clearColor = 'mauve', centerImages = true}",
     0xFF000000u,
     0xFF000000u,
     true,
     false,
     {}},
    {"BoundsAsPlainArray",
     "{bounds = {10, 12, 8, 6}}",
     0xFF000000u,
     0xFF000000u,
     false,
     true,
     {10, 12, 8, 6}},
    {"BoundsByKeysWithArrayFallBack",
     "{bounds = {offsetTop = 3, offsetLeft = 'x', 7, 9, 11, 13}}",
     0xFF000000u,
     0xFF000000u,
     false,
     true,
     {7, 9, 3, 13}},
    {"BoundsMissingEverywhereAreZero",
     "{bounds = {offsetRight = 4}}",
     0xFF000000u,
     0xFF000000u,
     false,
     true,
     {0, 4, 0, 0}},
    {"OffsetsOfTheDescriptionItself",
     "{offsetBottom = 5, offsetLeft = 2}",
     0xFF000000u,
     0xFF000000u,
     false,
     true,
     {2, 0, 0, 5}},
    {"FirstPresentOffsetMustBeANumber",
     "{offsetLeft = 'wide', offsetRight = 3}",
     0xFF000000u,
     0xFF000000u,
     false,
     false,
     {}},
    {"BoundsOtherThanATableFallBackToOffsets",
     "{bounds = 3, offsetTop = 1}",
     0xFF000000u,
     0xFF000000u,
     false,
     true,
     {0, 0, 1, 0}},
};

INSTANTIATE_TEST_SUITE_P(Cases, PainterFromLua, ::testing::ValuesIn(kLuaCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PainterTest, LuaDescriptionNamesSectionAndImagesInOrder)
{
    addPicture("corner", 3, 2, solid(0xFF112233u));
    addPicture("edge", 5, 4, solid(0xFF445566u));
    DialogPainter painter;
    painter.loadFromLua(run("return {section = 'art', images = {'corner', 'edge', '', 'nothere'}}"));
    ASSERT_EQ(painter.getImageNames().size(), 4);
    EXPECT_EQ(painter.getSection(), "art");
    // Reading the description only stores the names. The first slot query below resolves them, so
    // pictures have to be registered before that query and not before the load.
    EXPECT_FALSE(painter.areImagesLoaded());
    EXPECT_EQ(painter.getSlotWidth(0), 3);
    EXPECT_EQ(painter.getSlotHeight(1), 4);
    EXPECT_TRUE(painter.areImagesLoaded());
    // An empty name and an unknown one leave their slots empty; beyond the list there is nothing.
    EXPECT_EQ(painter.getImage(2), nullptr);
    EXPECT_EQ(painter.getImage(3), nullptr);
    EXPECT_EQ(painter.getImage(4), nullptr);
    // An index below zero is answered with null, just like one past the end of the list.
    EXPECT_EQ(painter.getImage(-1), nullptr);
}

TEST_F(PainterTest, ChangingTheSectionResolvesTheImagesAgain)
{
    addPicture("corner", 3, 2, solid(0xFF112233u));
    // The second section holds no pictures, so 'corner' cannot be found there and the first lookup
    // settles on null.
    auto other = std::make_shared<ResourceSection>("other");
    resources->addSection(other);
    DialogPainter painter;
    painter.loadFromLua(run("return {section = 'other', images = {'corner'}}"));
    EXPECT_EQ(painter.getImage(0), nullptr);
    // Cleared by hand so that the check below proves the second load set the flag, rather than
    // finding it left over from the start.
    painter.setDirty(false);
    // The description names no images, so the list from the first load stays. That slot 0 then
    // finds a picture shows both that the names were kept and that the earlier null was not.
    painter.loadFromLua(run("return {section = 'art'}"));
    EXPECT_TRUE(painter.isDirty());
    EXPECT_FALSE(painter.areImagesLoaded());
    EXPECT_NE(painter.getImage(0), nullptr);
}

// Property nodes carry their values as text and use all-lower-case keys, unlike the mixed case of
// the Lua form. The colour rules are the same: "0x00336699" becomes opaque, and yellow with a
// centre alpha of 0.25 becomes 0x40FFFF00.
TEST_F(PainterTest, PropertiesReadTheLowerCaseKeys)
{
    PropertyNode node("painter", "DialogPainter");
    node.add(std::make_shared<PropertyValue>("section", "String", "art"));
    PropertyVectorPtr images = node.addVector("images");
    // List entries have no key; their order gives the slot. The empty one in the middle must keep
    // its place, which is why "c" is expected at index 2.
    images->add(std::make_shared<PropertyValue>("", "String", "a"));
    images->add(std::make_shared<PropertyValue>("", "String", ""));
    images->add(std::make_shared<PropertyValue>("", "String", "c"));
    node.add(std::make_shared<PropertyValue>("clearcolor", "String", "0x00336699"));
    node.add(std::make_shared<PropertyValue>("centercolor", "String", "yellow"));
    node.add(std::make_shared<PropertyValue>("centeralpha", "Float", "0.25"));
    node.add(std::make_shared<PropertyValue>("centerimages", "Integer", "1"));
    node.add(std::make_shared<PropertyValue>("offsettop", "Integer", "7"));

    DialogPainter painter;
    painter.loadFromProperties(&node);
    EXPECT_EQ(painter.getSection(), "art");
    ASSERT_EQ(painter.getImageNames().size(), 3);
    EXPECT_EQ(painter.getImageNames()[2], "c");
    EXPECT_EQ(painter.getClearColor().packed, 0xFF336699u);
    EXPECT_EQ(painter.getCenterColor().packed, 0x40FFFF00u);
    EXPECT_TRUE(painter.getCenterImages());
    ASSERT_TRUE(painter.getBounds().has_value());
    EXPECT_EQ(painter.getBounds()->top, 7);
    EXPECT_EQ(painter.getBounds()->left, 0);

    // Without any offset key a load keeps the bounds it had.
    PropertyNode plain("painter", "DialogPainter");
    painter.loadFromProperties(&plain);
    EXPECT_TRUE(painter.getBounds().has_value());
}

TEST_F(PainterTest, FactoryMakesPaintersOfTheirLuaClass)
{
    // The shared pointer owns the painter for the length of the test; the cast pointer below only
    // borrows it.
    std::shared_ptr<BaseObject> object = factory->createObjectFromLua(
        run("return {class = 'DialogPainter', section = 'art', bounds = {1, 2, 3, 4}}"));
    auto* painter = dynamic_cast<DialogPainter*>(object.get());
    ASSERT_NE(painter, nullptr);
    EXPECT_EQ(painter->getSection(), "art");
    EXPECT_EQ(painter->getBounds()->bottom, 4);
    // The painter's Lua table goes onto the stack and lua_setglobal pops it again, so the stack is
    // left balanced while the script can reach the table by name.
    painter->getLuaTable().push();
    lua_setglobal(L, "painter");
    EXPECT_TRUE(run("return getmetatable(painter) == getClass('DialogPainter')").toBool());
    EXPECT_TRUE(run("return getClass('DialogPainter').__base == getClass('AbstractPainter')").toBool());
    // Drops the global so that the Lua state no longer refers to this painter's table.
    run("painter = nil");
}

// ---- painting ----

// Every pixel of a slot's picture tells the slot and the position inside the picture, in steps
// wide enough to stay apart under the blend's rounding.
uint32_t slotPixel(int slot, int x, int y)
{
    // Red holds the slot, green the column and blue the row. The largest picture used here is 24
    // pixels a side, so a position reaches at most 23 * 10 = 230 and never spills into the next
    // channel. Slot 8 at (23, 23) is 0xFFAAE6E6.
    return 0xFF000000u | uint32_t(slot * 20 + 10) << 16 | uint32_t(x * 10) << 8 | uint32_t(y * 10);
}

// Opaque pixels blend in as copies, except that a pixel blended on its own (the last of a row of
// odd width) may come out one step short in a channel.
::testing::AssertionResult nearlyEqual(uint32_t actual, uint32_t expected)
{
    // Red, green and blue may differ by one step either way; alpha, at shift 24, must match
    // exactly.
    for (int shift = 0; shift < 32; shift += 8)
    {
        const int a = int((actual >> shift) & 0xFF), e = int((expected >> shift) & 0xFF);
        if (a - e > 1 || e - a > 1 || (shift == 24 && a != e))
            return ::testing::AssertionFailure() << std::hex << actual << ", expected " << expected;
    }
    return ::testing::AssertionSuccess();
}

class PainterPaint : public PainterTest
{
protected:
    // Nine pictures: corners w × h, edges and centre of their own sizes.
    void addNineSlice(int corner, int edgeLength, int edgeThickness, int centre)
    {
        // The side edges are the top and bottom edges turned: slots 1 and 7 are edgeLength wide
        // and edgeThickness high, slots 3 and 5 the other way round. Both arrays are in slot order
        // and must be changed together.
        const int widths[9] = {corner,        edgeLength, corner,     edgeThickness, centre,
                               edgeThickness, corner,     edgeLength, corner};
        const int heights[9] = {corner,     edgeThickness, corner,        edgeLength, centre,
                                edgeLength, corner,        edgeThickness, corner};
        for (int slot = 0; slot < 9; ++slot)
            addPicture("s" + std::to_string(slot), widths[slot], heights[slot],
                       [slot](int x, int y) { return slotPixel(slot, x, y); });
    }

    // Names the pictures of the listed slots and leaves the others empty, so one set of nine
    // pictures serves for painting with any selection. Pictures must already be registered as "s0"
    // to "s8".
    void useSlots(DialogPainter& painter, const std::vector<int>& slots)
    {
        ROVodiru<std::string> names;
        for (int slot = 0; slot < 9; ++slot)
            names.pushBack(std::find(slots.begin(), slots.end(), slot) != slots.end()
                               ? "s" + std::to_string(slot)
                               : std::string());
        painter.setSection("art");
        painter.setImageNames(names);
    }
};

// With opaque pictures each pixel shows the last piece that covers it: corners over edges over
// the centre, each repeated from its rectangle's top-left corner.
TEST_F(PainterPaint, CornersStayUnscaledWhileEdgesAndCentreTile)
{
    // Four different sizes, so that mixing up two of them moves some pixel.
    const int corner = 4, length = 3, thickness = 2, centre = 5;
    addNineSlice(corner, length, thickness, centre);
    DialogPainter painter;
    useSlots(painter, {0, 1, 2, 3, 4, 5, 6, 7, 8});
    // Between the corners lie 15 columns and 9 rows, which are 5 and 3 edge tiles. The centre
    // starts at the edge thickness and covers 19 by 13 pixels, so its 5-pixel tiles are cut to 4
    // columns at the right and 3 rows at the bottom.
    const int W = 23, H = 17;
    std::shared_ptr<Image> image = plainImage(W, H);
    ASSERT_TRUE(painter.paint(image->getFirstFrame()));
    EXPECT_FALSE(painter.isDirty());

    // Works out a pixel from the topmost piece down, so the order of the tests mirrors the
    // painting order in reverse. Once the corners are ruled out, a pixel in a side edge lies
    // between row 4 and row 12, so the subtraction before the modulo cannot go negative. Pixel (0,
    // 5), for example, is slot 3 at column 0, row (5 - 4) % 3 = 1.
    auto expected = [&](int x, int y) -> uint32_t
    {
        const bool left = x < corner, right = x >= W - corner, top = y < corner, bottom = y >= H - corner;
        if (left && top)
            return slotPixel(0, x, y);
        if (right && top)
            return slotPixel(2, x - (W - corner), y);
        if (left && bottom)
            return slotPixel(6, x, y - (H - corner));
        if (right && bottom)
            return slotPixel(8, x - (W - corner), y - (H - corner));
        if (x < thickness)
            return slotPixel(3, x, (y - corner) % length);
        if (x >= W - thickness)
            return slotPixel(5, x - (W - thickness), (y - corner) % length);
        if (y < thickness)
            return slotPixel(1, (x - corner) % length, y);
        if (y >= H - thickness)
            return slotPixel(7, (x - corner) % length, y - (H - thickness));
        return slotPixel(4, (x - thickness) % centre, (y - thickness) % centre);
    };
    // The counter goes up only for a mismatch, because the && skips it otherwise. The first five
    // are reported one by one and the rest just counted, which keeps a badly broken picture from
    // flooding the log.
    int wrong = 0;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            if (!nearlyEqual(pixelAt(*image, x, y), expected(x, y)) && wrong++ < 5)
                ADD_FAILURE() << "pixel (" << x << ", " << y << ") "
                              << nearlyEqual(pixelAt(*image, x, y), expected(x, y)).message();
    EXPECT_EQ(wrong, 0);
    // Spot checks of the picture: the bottom-right corner's last pixel, a cut edge tile.
    EXPECT_TRUE(nearlyEqual(pixelAt(*image, W - 1, H - 1), slotPixel(8, corner - 1, corner - 1)));
    EXPECT_TRUE(
        nearlyEqual(pixelAt(*image, W - corner - 1, 0), slotPixel(1, (W - 2 * corner - 1) % length, 0)));
}

TEST_F(PainterPaint, CentredTilesOverhangBothSidesEqually)
{
    // Blue runs from 10 to 80 across the picture, so a pixel tells its column. With the first tile
    // starting at -2, x = 0 shows column 2 and x = 19 shows column 21 % 8 = 5. The picture is one
    // pixel high, and checking row 1 of the target also covers the repeat downwards.
    addPicture("column", 8, 1, [](int x, int) { return 0xFF000000u | uint32_t(x * 10 + 10); });
    DialogPainter painter;
    painter.loadFromLua(
        run("return {section = 'art', images = {'', '', '', '', 'column'}, centerImages = true}"));
    std::shared_ptr<Image> image = plainImage(20, 2);
    ASSERT_TRUE(painter.paint(image->getFirstFrame()));
    // Three tiles of 8 cover 20 pixels with 4 to spare: the first starts 2 pixels to the left.
    for (int x = 0; x < 20; ++x)
        EXPECT_TRUE(nearlyEqual(pixelAt(*image, x, 1), 0xFF000000u | uint32_t((x + 2) % 8 * 10 + 10)))
            << "x " << x;
}

// Without borders or bounds the inner rectangle is the whole target. Neither 7 nor 5 is a multiple
// of 3, so tiles are cut at the right and the bottom: pixel (6, 4) shows the picture's pixel (0,
// 1), which is 20.
TEST_F(PainterPaint, OnlyACentreImageTilesTheWholeTarget)
{
    addPicture("dots", 3, 3, [](int x, int y) { return 0xFF000000u | uint32_t(x * 3 + y + 1) * 10; });
    DialogPainter painter;
    painter.loadFromLua(run("return {section = 'art', images = {'', '', '', '', 'dots'}}"));
    std::shared_ptr<Image> image = plainImage(7, 5);
    ASSERT_TRUE(painter.paint(image->getFirstFrame()));
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x)
            EXPECT_TRUE(
                nearlyEqual(pixelAt(*image, x, y), 0xFF000000u | uint32_t((x % 3) * 3 + y % 3 + 1) * 10));
}

// Translucent edges blend over the centre colour and keep the larger alpha; what no piece covers
// stays the clear colour, fully transparent.
TEST_F(PainterPaint, EdgesBlendOverTheCentreAndGapsStayClear)
{
    addPicture("top", 2, 2, solid(0x80FF0000u));
    DialogPainter painter;
    // The bounds leave 3 pixels left, 3 right, 1 above and 3 below, so on the 10 by 8 target the
    // centre colour fills columns 3 to 6 and rows 1 to 4. The edge picture is two rows high and
    // straddles that border, which gives one row over the clear colour and one over the centre.
    painter.loadFromLua(run("return {section = 'art', images = {'', 'top'}, clearColor = 0x00FF00,"
                            " centerColor = 0x0000FF, bounds = {3, 3, 1, 3}}"));
    std::shared_ptr<Image> image = plainImage(10, 8);
    ASSERT_TRUE(painter.paint(image->getFirstFrame()));
    // Alpha 0x80 blends with the weight 127 / 256. Row 0 lies above the inner rectangle: the edge
    // over the clear colour takes the edge's alpha.
    EXPECT_EQ(pixelAt(*image, 4, 0), 0x807E8000u);
    // Row 1 is inside: the edge over the opaque centre keeps alpha 255.
    EXPECT_EQ(pixelAt(*image, 4, 1), 0xFF7E0080u);
    EXPECT_EQ(pixelAt(*image, 5, 3), 0xFF0000FFu);
    // Left of the inner rectangle nothing was painted.
    EXPECT_EQ(pixelAt(*image, 1, 4), 0x0000FF00u);
    EXPECT_EQ(pixelAt(*image, 9, 7), 0x0000FF00u);
}

TEST_F(PainterPaint, BordersWiderThanTheTargetLeaveItClear)
{
    addNineSlice(24, 4, 24, 4);
    DialogPainter painter;
    // Nine empty names, so the pictures just added stay out of the first paint. Bounds of 20 on
    // both sides of a 16-pixel target leave no inner rectangle, and no white centre may appear.
    painter.loadFromLua(run("return {section = 'art', images = {'', '', '', '', '', '', '', '', ''},"
                            " clearColor = 0x123456, centerColor = 0xFFFFFF, bounds = {20, 20, 20, 20}}"));
    std::shared_ptr<Image> image = plainImage(16, 16);
    ASSERT_TRUE(painter.paint(image->getFirstFrame()));
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            ASSERT_EQ(pixelAt(*image, x, y), 0x00123456u) << x << ", " << y;

    // Corners larger than the target are cut at all its edges; the last one drawn, bottom-right,
    // starts 8 pixels up and left of it and covers it all.
    useSlots(painter, {0, 1, 2, 3, 5, 6, 7, 8});
    ASSERT_TRUE(painter.paint(image->getFirstFrame()));
    EXPECT_TRUE(nearlyEqual(pixelAt(*image, 15, 15), slotPixel(8, 23, 23)));
    EXPECT_TRUE(nearlyEqual(pixelAt(*image, 0, 0), slotPixel(8, 8, 8)));
}

TEST_F(PainterPaint, ExtremeBoundsPaintOnlyInsideTheTarget)
{
    addPicture("dot", 1, 1, solid(0xFF010203u));
    DialogPainter painter;
    // These offsets are one above the smallest 32-bit int, so the inner rectangle reaches about
    // two billion pixels beyond the target on each side. The sum of two of them does not fit an
    // int, and walking over the one-pixel tiles of the uncut rectangle would not end in reasonable
    // time.
    painter.loadFromLua(run("return {section = 'art', images = {'', '', '', '', 'dot'},"
                            " bounds = {-2147483647, -2147483647, -2147483647, -2147483647}}"));
    std::shared_ptr<Image> image = plainImage(4, 4);
    ASSERT_TRUE(painter.paint(image->getFirstFrame()));
    EXPECT_TRUE(nearlyEqual(pixelAt(*image, 3, 3), 0xFF010203u));
}

// Three ways to fail: no frame, a frame without image data, and a render target that cannot begin
// its frame. The painter never paints successfully here, so the single check at the end covers the
// three together; a paint that succeeds clears the flag.
TEST_F(PainterPaint, FailedPaintsLeaveThePainterDirty)
{
    DialogPainter painter;
    EXPECT_FALSE(painter.paint(nullptr));
    const auto noData = std::make_shared<ImageFrame>(PointF(), Rectangle_t<int>(0, 0, 4, 4), nullptr);
    EXPECT_FALSE(painter.paint(noData));
    // A render target whose frame cannot begin: the renderer has no buffers before init.
    std::shared_ptr<Image> target = renderer.createRenderImage("target", 4, 4);
    ASSERT_NE(target, nullptr);
    EXPECT_FALSE(painter.paint(target->getFirstFrame()));
    EXPECT_TRUE(painter.isDirty());
}

} // namespace
} // namespace dialogtest
