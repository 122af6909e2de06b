/*
 * Checks how graphics settings are read from and written to Lua tables, with two lists of cases
 * driving parameterised tests and some single tests for rules that span several calls. A load case
 * evaluates a Lua table, loads it, and compares the result with a second object brought to the
 * same state through setters. A save case goes the other way: setters run first, the written table
 * is turned into sorted text, and that table is loaded again to prove the round trip. The frame is
 * set before loading, because named alignments are placed from the frame size held at that moment.
 */
#include "engine/render/graphics/GraphicsSettings.h"

#include "GraphicsTestSupport.h"
#include "engine/core/lua/LuaState.h"
#include "engine/core/lua/LuaTableRef.h"
#include "engine/core/lua/LuaVar.h"
#include "tests/support/CaseName.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace
{

using GraphicsTesting::makeFrame;
using Tovan2::AnchorPoint;
using Tovan2::Color;
using Tovan2::GraphicsSettings;
using Tovan2::LuaVar;

// Lua descriptions hold degrees while the setters take radians: 90 * DEGREE is about 1.5708.
constexpr float DEGREE = 0.017453292f;

// The table as sorted "key=value" pairs; nested tables in braces.
std::string describe(const LuaVar& value)
{
    if (value.isTable())
    {
        // Lua gives no fixed order when a table is walked, so the pairs are gathered and sorted
        // before joining; the expected text can then be a plain literal.
        std::vector<std::string> pairs;
        for (auto it = value.begin(); it != value.end(); ++it)
            pairs.push_back(it.key().toString() + "=" + describe(it.value()));
        std::sort(pairs.begin(), pairs.end());
        std::string text = "{";
        for (const std::string& pair : pairs)
            text += (text.size() > 1 ? " " : "") + pair;
        return text + "}";
    }
    if (value.isNumber())
    {
        char buffer[32];
        // Six significant digits hide the noise of converting floats and radians, so -45 degrees
        // comes back as -45 and not as a long fraction.
        std::snprintf(buffer, sizeof buffer, "%.6g", value.toNumber());
        return buffer;
    }
    if (value.isBoolean())
        return value.toBool() ? "true" : "false";
    if (value.isString())
        return "'" + value.toString() + "'";
    return value.typeName();
}

class GraphicsLua : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_NE(host.getInterpreter(), nullptr); }
    // Runs after the LuaVar locals of the test body are gone, so a value left on the stack by a
    // load, a save or describe shows up here.
    void TearDown() override { EXPECT_EQ(lua_gettop(host.getInterpreter()), 0) << "Lua stack not restored"; }

    LuaVar table(const std::string& constructor) { return host.doString("return " + constructor); }

    std::string saved(GraphicsSettings& settings)
    {
        LuaVar out = host.newTable();
        settings.saveToLua(out);
        return describe(out);
    }

    Tovan2::LuaState host;
};

struct LoadCase
{
    const char* name;
    const char* description;
    // The same settings reached through the setters, from the same start.
    std::function<void(GraphicsSettings&)> expected;
};

// Found by argument-dependent lookup, so it must stay in the namespace of LoadCase; without it a
// failure prints the raw bytes of the struct.
void PrintTo(const LoadCase& c, std::ostream* os)
{
    *os << c.name;
}

void withFrame(GraphicsSettings& g)
{
    // Created once, so the loaded and the expected settings hold the very same frame. In 40 by 20
    // the centre is (20, 10).
    static const auto frame = makeFrame(40, 20);
    g.setImageFrame(frame);
}

// The colour keys apply in the order color32, alpha, color, and color leaves the alpha alone:
// 0xFFFF0000 gives opaque red, alpha 0.5 makes it half transparent, and 'blue' then yields (0, 0,
// 1, 0.5). Unnamed elements of a color32 table are read alpha first, so {0.5, 1, 0, 0} is half
// transparent red. Negative numbers wrap modulo 2^32, which turns -16711936 into 0xFF00FF00. In
// the flags case useAlpha = 0 is a number, not a boolean, and leaves its flag set.
const LoadCase loadCases[] = {
    {"empty", "{}", [](GraphicsSettings&) {}},
    {"color32 as a number", "{color32 = 0x80FF0000}",
     [](GraphicsSettings& g) { g.setColorWithAlpha(Color::fromColor32(0x80FF0000u)); }},
    {"alpha overrides the alpha of color32", "{color32 = 0xFFFF0000, alpha = 0.5}",
     [](GraphicsSettings& g) { g.setColorWithAlpha(Color(1, 0, 0, 0.5f)); }},
    {"color keeps the alpha of both", "{color32 = 0xFFFF0000, alpha = 0.5, color = 'blue'}",
     [](GraphicsSettings& g) { g.setColorWithAlpha(Color(0, 0, 1, 0.5f)); }},
    {"color alone keeps the alpha", "{color = {r = 0.5, a = 0.1}}",
     [](GraphicsSettings& g) { g.setColorWithAlpha(Color(0.5f, 1, 1, 1)); }},
    {"color32 as a table, packed value refreshed", "{color32 = {0.5, 1, 0, 0}}",
     [](GraphicsSettings& g) { g.setColorWithAlpha(Color(1, 0, 0, 0.5f)); }},
    {"color32 as a name", "{color32 = 'yellow', alpha = 0.25}",
     [](GraphicsSettings& g) { g.setColorWithAlpha(Color(1, 1, 0, 0.25f)); }},
    {"unknown colour name and wrong types", "{color32 = 'mauve', color = true, alpha = '0.5'}",
     [](GraphicsSettings&) {}},
    {"color32 above the sign bit", "{color32 = 4278190335}", // 0xFF0000FF
     [](GraphicsSettings& g) { g.setColorWithAlpha(Color(0, 0, 1, 1)); }},
    {"negative color wraps to 32 bits", "{alpha = 0.5, color = -16711936}", // 0xFF00FF00
     [](GraphicsSettings& g) { g.setColorWithAlpha(Color(0, 1, 0, 0.5f)); }},
    {"color32 that is not a number value", "{color32 = 0/0}",
     [](GraphicsSettings& g) { g.setColorWithAlpha(Color::fromColor32(0)); }},
    {"anchorPoint of another type hides anchor", "{anchorPoint = 4, anchor = 'center'}",
     [](GraphicsSettings&) {}},
    {"rotation in degrees", "{rotation = 90}", [](GraphicsSettings& g) { g.setRotation(90 * DEGREE); }},
    {"rotation as text is ignored", "{rotation = '90'}", [](GraphicsSettings&) {}},
    {"scale then scaleX then scaleY", "{scale = 2, scaleY = 3}",
     [](GraphicsSettings& g)
     {
         // scale fills both axes before the single-axis keys are read: (2, 2) first, then scaleY
         // makes it (2, 3).
         g.setScaleX(2);
         g.setScaleY(3);
     }},
    {"skews", "{skewX = 0.5, skewY = -0.25}",
     [](GraphicsSettings& g)
     {
         g.setSkewX(0.5f);
         g.setSkewY(-0.25f);
     }},
    {"anchor by name follows into the pivot", "{anchor = 'center'}",
     [](GraphicsSettings& g)
     {
         withFrame(g);
         g.setAnchor(AnchorPoint::Center);
     }},
    {"anchorPoint before anchor", "{anchorPoint = 'bottom', anchor = 'top'}",
     [](GraphicsSettings& g)
     {
         withFrame(g);
         // The value of anchorPoint wins and 'top' has no effect. The case with anchorPoint = 4
         // shows that even an unusable value hides anchor.
         g.setAnchor(AnchorPoint::Bottom);
     }},
    {"absolute anchor from elements", "{anchor = {3, 4}}", [](GraphicsSettings& g) { g.setAnchor(3, 4); }},
    {"unknown anchor name is ignored", "{anchor = 'middle'}", [](GraphicsSettings& g) { withFrame(g); }},
    {"pivot unlinks", "{anchor = 'bottomright', pivot = {x = 1, y = 2}}",
     [](GraphicsSettings& g)
     {
         withFrame(g);
         g.setAnchor(AnchorPoint::BottomRight);
         // Setting a pivot drops the link, so it stays at (1, 2) while the anchor sits in the
         // corner at (40, 20).
         g.setPivot(1, 2);
     }},
    {"pivotPoint with linkPivot after it", "{pivotPoint = 'center', pivot = 'left', linkPivot = true}",
     [](GraphicsSettings& g)
     {
         withFrame(g);
         g.setPivot(AnchorPoint::Center);
         // Has to come last, because setting the pivot clears the link. Linking by itself does not
         // move the pivot to the anchor, so it stays at the centre.
         g.setLinkPivot(true);
     }},
    {"tileRect", "{tileRect = {0, 0.5, w = 2, height = 3}}",
     [](GraphicsSettings& g) { g.setTileRect(0, 0.5f, 2, 3); }},
    {"flip both", "{flip = 'both'}",
     [](GraphicsSettings& g)
     {
         g.setFlipHorizontal(true);
         g.setFlipVertical(true);
     }},
    {"flip vertical", "{flip = 'vertical'}", [](GraphicsSettings& g) { g.setFlipVertical(true); }},
    {"unknown flip name", "{flip = 'sideways'}", [](GraphicsSettings&) {}},
    {"blend mode and draw mode", "{blendMode = 'copy_color', draw = 'lines'}",
     [](GraphicsSettings& g)
     {
         g.setBlendMode(GraphicsSettings::BlendCopyColor);
         g.setDrawMode(GraphicsSettings::DrawLines);
     }},
    {"unknown blend and draw names", "{blendMode = 'screen', draw = 1}", [](GraphicsSettings&) {}},
    {"flags", "{ignoreParentsAlpha = true, alphaChildren = false, roundPos = true, useAlpha = 0}",
     [](GraphicsSettings& g) { g.setFlags((0x2C00u | 0x2u | 0x8000u) & ~0x400u); }},
};

class GraphicsLuaLoad : public GraphicsLua, public ::testing::WithParamInterface<LoadCase>
{
};

TEST_P(GraphicsLuaLoad, ReadsEachKeyThroughItsSetter)
{
    const LoadCase& c = GetParam();
    GraphicsSettings loaded;
    withFrame(loaded);
    // New settings start out dirty. Building the matrices clears that, so the later check shows
    // that the load itself marks them, which it does even for an empty table.
    loaded.updateMatrix();
    loaded.loadFromLua(table(c.description));
    EXPECT_TRUE(loaded.isDirty());

    GraphicsSettings expected;
    withFrame(expected);
    c.expected(expected);
    GraphicsTesting::expectSameSettings(loaded, expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, GraphicsLuaLoad, ::testing::ValuesIn(loadCases), testsupport::NameField());

TEST_F(GraphicsLua, LoadingWhatIsNotATableChangesNothing)
{
    GraphicsSettings settings;
    settings.updateMatrix();
    settings.loadFromLua(table("'anchor'"));
    settings.loadFromLua(LuaVar());
    EXPECT_FALSE(settings.isDirty());
    GraphicsTesting::expectSameSettings(settings, GraphicsSettings());
}

TEST_F(GraphicsLua, ColourPrecedenceKeepsThePackedValueInStep)
{
    GraphicsSettings settings;
    settings.loadFromLua(table("{color32 = 0xFFFF0000, alpha = 0.5}"));
    EXPECT_EQ(settings.getColor(), Color(1, 0, 0, 0.5f));
    // The alpha byte is on top: 0.5 * 255 is 127.5, which rounds to 128, or 0x80, above the red
    // FF0000.
    EXPECT_EQ(settings.getColor().packed, 0x80FF0000u);
    // Loaded over the first result, not over defaults: with no alpha key the 0.5 set before
    // survives, and just the lower three bytes change.
    settings.loadFromLua(table("{color = {b = 1, r = 0, g = 0}}"));
    EXPECT_EQ(settings.getColor(), Color(0, 0, 1, 0.5f));
    EXPECT_EQ(settings.getColor().packed, 0x800000FFu);
}

struct SaveCase
{
    const char* name;
    std::function<void(GraphicsSettings&)> set;
    const char* saved;
};

void PrintTo(const SaveCase& c, std::ostream* os)
{
    *os << c.name;
}

// Settings at their default are left out. Equal scales collapse into one scale key, and colour
// channels equal to 1 are dropped: (1, 0.5, 0) becomes {b=0 g=0.5}. linkPivot=true goes along with
// the pivot of a linked pair, because reading a pivot clears the link and it would otherwise stay
// unlinked after loading.
const SaveCase saveCases[] = {
    {"defaults save nothing", [](GraphicsSettings&) {}, "{}"},
    {"scale on both axes", [](GraphicsSettings& g) { g.setScale(2); }, "{scale=2}"},
    {"scaleX only", [](GraphicsSettings& g) { g.setScaleX(2); }, "{scaleX=2}"},
    {"scaleY only", [](GraphicsSettings& g) { g.setScaleY(0.5f); }, "{scaleY=0.5}"},
    {"different scales",
     [](GraphicsSettings& g)
     {
         g.setScaleX(2);
         g.setScaleY(3);
     },
     "{scaleX=2 scaleY=3}"},
    {"skews", [](GraphicsSettings& g) { g.setSkewY(0.25f); }, "{skewY=0.25}"},
    {"rotation in degrees", [](GraphicsSettings& g) { g.setRotation(-45 * DEGREE); }, "{rotation=-45}"},
    {"aligned anchor follows into the pivot", [](GraphicsSettings& g) { g.setAnchor(AnchorPoint::Center); },
     "{anchor='center' linkPivot=true pivot='center'}"},
    {"absolute anchor", [](GraphicsSettings& g) { g.setAnchor(2.5f, 3); },
     "{anchor={x=2.5 y=3} linkPivot=true pivot={x=2.5 y=3}}"},
    {"anchor that does not round down",
     [](GraphicsSettings& g)
     {
         AnchorPoint point;
         point.type = AnchorPoint::Bottom;
         // The name of an alignment alone cannot carry this, so the anchor is saved as a table
         // with type and roundDown.
         point.roundDown = false;
         g.setAnchor(point);
     },
     "{anchor={roundDown=false type='bottom'} linkPivot=true pivot={roundDown=false type='bottom'}}"},
    {"unlinked pivot", [](GraphicsSettings& g) { g.setPivot(AnchorPoint::Right); }, "{pivot='right'}"},
    {"unlinked pivot at the top-left",
     [](GraphicsSettings& g)
     {
         g.setAnchor(AnchorPoint::Center);
         // Top-left is the default alignment but still has to be written: without the key a reload
         // would keep the link and the pivot would follow the anchor to the centre.
         g.setPivot(AnchorPoint::TopLeft);
     },
     "{anchor='center' pivot='topleft'}"},
    {"blend and draw modes",
     [](GraphicsSettings& g)
     {
         g.setBlendMode(GraphicsSettings::BlendBuffer);
         g.setDrawMode(GraphicsSettings::DrawColor);
     },
     "{blendMode='buffer' draw='color'}"},
    {"flags set and cleared", [](GraphicsSettings& g) { g.setFlags(0x1 | 0x4 | 0x200 | 0x8000 | 0x800); },
     "{alphaChildren=false colorChildren=true ignoreParentsColor=true ignoreParentsTransform=true "
     "roundPos=true useAlpha=false}"},
    {"alpha alone", [](GraphicsSettings& g) { g.setAlpha(0.5f); }, "{alpha=0.5}"},
    {"colour channels that are not 1", [](GraphicsSettings& g) { g.setColor(Color(1, 0.5f, 0)); },
     "{color={b=0 g=0.5}}"},
    {"colour and alpha", [](GraphicsSettings& g) { g.setColorWithAlpha(Color(0, 1, 1, 0.25f)); },
     "{alpha=0.25 color={a=0.25 r=0}}"},
    {"flip horizontal", [](GraphicsSettings& g) { g.setFlipHorizontal(true); }, "{flip='horizontal'}"},
    {"flip vertical", [](GraphicsSettings& g) { g.setFlipVertical(true); }, "{flip='vertical'}"},
    {"flip both",
     [](GraphicsSettings& g)
     {
         g.setFlipVertical(true);
         g.setFlipHorizontal(true);
     },
     "{flip='both'}"},
    {"tile rectangle and frame are not saved",
     [](GraphicsSettings& g)
     {
         g.setTileRect(1, 1, 2, 2);
         g.setImageFrame(makeFrame(4, 4, 1, 1));
     },
     "{}"},
};

class GraphicsLuaSave : public GraphicsLua, public ::testing::WithParamInterface<SaveCase>
{
};

TEST_P(GraphicsLuaSave, WritesOnlyWhatDiffersAndReadsBackTheSame)
{
    const SaveCase& c = GetParam();
    GraphicsSettings settings;
    withFrame(settings);
    c.set(settings);
    LuaVar out = host.newTable();
    settings.saveToLua(out);
    EXPECT_EQ(describe(out), c.saved);

    // What was saved loads back into the same settings (the tile and frame are not saved).
    GraphicsSettings reloaded;
    // The frame must be there before the load, or named alignments would not be placed in the same
    // 40 by 20 area as in the saved settings.
    withFrame(reloaded);
    reloaded.loadFromLua(out);
    reloaded.setTileRect(settings.getTileRect().x, settings.getTileRect().y, settings.getTileRect().width,
                         settings.getTileRect().height);
    reloaded.setImageFrame(settings.getImageFrame());
    GraphicsTesting::expectSameSettings(reloaded, settings);
}

INSTANTIATE_TEST_SUITE_P(Cases, GraphicsLuaSave, ::testing::ValuesIn(saveCases), testsupport::NameField());

TEST_F(GraphicsLua, SavingAddsToTheGivenTable)
{
    GraphicsSettings settings;
    settings.setScale(3);
    // The stale alpha of 0.1 survives although the settings hold 1, because default values are
    // skipped and not erased. For an exact picture of the settings, start from an empty table.
    LuaVar out = table("{name = 'kept', scale = 1, alpha = 0.1}");
    settings.saveToLua(out);
    EXPECT_EQ(describe(out), "{alpha=0.1 name='kept' scale=3}");

    // A nil handle becomes a table.
    LuaVar empty(&host);
    settings.saveToLua(empty);
    EXPECT_EQ(describe(empty), "{scale=3}");
}

TEST_F(GraphicsLua, RotationReadsDegreesAndKeepsRadians)
{
    GraphicsSettings settings;
    settings.loadFromLua(table("{rotation = 90}"));
    EXPECT_NEAR(settings.getRotation(), 1.5707963f, 1e-6f);
    LuaVar out = host.newTable();
    settings.saveToLua(out);
    EXPECT_NEAR(LuaVar(out["rotation"]).toNumber(), 90.0, 1e-5);

    GraphicsSettings again;
    again.loadFromLua(out);
    // Compared with a tolerance of a few float steps, since the value went from radians to degrees
    // and back.
    EXPECT_FLOAT_EQ(again.getRotation(), settings.getRotation());
}

TEST_F(GraphicsLua, ACentredLinkedPivotRoundTrips)
{
    GraphicsSettings settings;
    withFrame(settings);
    // Pivot at the centre, anchor still top-left: a linked pair may differ like this until the
    // next anchor change.
    settings.setPivot(AnchorPoint::Center);
    settings.setLinkPivot(true);
    EXPECT_EQ(saved(settings), "{linkPivot=true pivot='center'}");

    GraphicsSettings reloaded;
    withFrame(reloaded);
    LuaVar out = host.newTable();
    settings.saveToLua(out);
    reloaded.loadFromLua(out);
    EXPECT_EQ(reloaded.getPivot(), settings.getPivot());
    EXPECT_EQ(reloaded.getPivot().x, 20.0f);
    EXPECT_TRUE(reloaded.getLinkPivot());
    reloaded.setAnchor(AnchorPoint::Right);
    EXPECT_EQ(reloaded.getPivot().type, AnchorPoint::Right) << "linked again after loading";
}

} // namespace
