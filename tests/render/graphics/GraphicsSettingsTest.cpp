/*
 * Pins down the defaults of the graphics settings, what the setters store, and when a call marks
 * the matrices as out of date. Tests of that state call updateMatrix to clear it, make a change,
 * and read isDirty before a call such as hasTransform clears it again. Skew, scale, rotation,
 * anchor, pivot and frame offset can mark the matrices, while colour, flip, tile, blend and flags
 * leave them alone. The anchor tests follow how alignments become positions in the frame and how
 * the pivot copies the anchor until it gets a place of its own. Copying is covered last.
 */
#include "engine/render/graphics/GraphicsSettings.h"

#include "GraphicsTestSupport.h"
#include "tests/support/CaseName.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

namespace
{

using GraphicsTesting::makeFrame;
using Tovan2::AnchorPoint;
using Tovan2::Color;
using Tovan2::GraphicsSettings;

TEST(GraphicsSettingsDefaults, NewAndResetSettingsHoldTheDefaults)
{
    GraphicsSettings fresh;
    EXPECT_EQ(fresh.getColor(), Color::WHITE);
    EXPECT_EQ(fresh.getColor().packed, 0xFFFFFFFFu);
    EXPECT_EQ(fresh.getSkewX(), 0.0f);
    EXPECT_EQ(fresh.getSkewY(), 0.0f);
    EXPECT_EQ(fresh.getScaleX(), 1.0f);
    EXPECT_EQ(fresh.getScaleY(), 1.0f);
    EXPECT_EQ(fresh.getRotation(), 0.0f);
    EXPECT_EQ(fresh.getAnchor(), AnchorPoint());
    EXPECT_EQ(fresh.getPivot(), AnchorPoint());
    EXPECT_TRUE(fresh.getAnchor().roundDown);
    EXPECT_TRUE(fresh.getLinkPivot());
    // Has to be read before hasTransform, which builds the matrices and so clears the state
    // checked here.
    EXPECT_TRUE(fresh.isDirty());
    EXPECT_EQ(fresh.getTileRect(), Tovan2::Rectangle_t<float>(0, 0, 1, 1));
    EXPECT_EQ(fresh.getFlip(), 0);
    EXPECT_EQ(fresh.getBlendMode(), 0);
    EXPECT_EQ(fresh.getDrawMode(), 0);
    EXPECT_EQ(fresh.getFlags(), 0x2C00u);
    EXPECT_EQ(fresh.getImageFrame(), nullptr);
    EXPECT_EQ(fresh.getFrameWidth(), 0);
    EXPECT_EQ(fresh.getFrameHeight(), 0);
    // The answer comes from freshly built matrices, which is why the next check finds the settings
    // clean.
    EXPECT_FALSE(fresh.hasTransform());
    EXPECT_FALSE(fresh.isDirty());

    GraphicsSettings changed;
    changed.setColorWithAlpha(Color(0.1f, 0.2f, 0.3f, 0.4f));
    changed.setScaleX(3);
    changed.setSkewY(0.5f);
    changed.setRotation(1);
    changed.setImageFrame(makeFrame(8, 8, 2, 2));
    changed.setAnchor(AnchorPoint::Center);
    // Also drops the link to the anchor, so reset has to restore that along with the position.
    changed.setPivot(5, 5);
    changed.setTileRect(1, 2, 3, 4);
    changed.setFlipVertical(true);
    changed.setBlendMode(GraphicsSettings::BlendAdditive);
    changed.setDrawMode(GraphicsSettings::DrawLines);
    changed.setFlags(0x7);
    // Builds the matrices with the changed values, so there is old content that must be gone after
    // the reset.
    EXPECT_TRUE(changed.hasTransform());
    EXPECT_TRUE(changed.reset());
    GraphicsTesting::expectSameSettings(changed, fresh);
    EXPECT_TRUE(changed.isDirty());
    EXPECT_FALSE(changed.hasTransform());
    // Read after hasTransform has rebuilt the matrix: the scale of 3 and the rotation of 1 are
    // gone, and m0 is back to 1.
    EXPECT_EQ(changed.getMatrix().m0, 1.0f);
}

// One setter call on settings whose matrices are clean.
struct SetterCase
{
    const char* name;
    std::function<void(GraphicsSettings&)> prepare; // before the matrices are cleaned
    std::function<void(GraphicsSettings&)> set;
    // True where the call changes something the matrices depend on, including the link between
    // anchor and pivot.
    bool marksDirty;
    // Checked even where no dirty mark is expected, so a setter that fails to store its value is
    // still noticed.
    std::function<bool(const GraphicsSettings&)> stored;
};

void PrintTo(const SetterCase& c, std::ostream* os)
{
    *os << c.name;
}

// Used where a case needs no preparation; calling an empty std::function instead would throw.
void none(GraphicsSettings&) {}

// Scaling both axes to 2 when only X is 2 still counts as a change, because Y moves from 1. An
// alignment of 12 is out of range and ignored. Setting the pivot to (3, 4) where it already is
// marks the matrices when it was linked, since the link is dropped, but not when it was unlinked.
// For frames the offset matters and the size does not: going from 4 by 4 to 9 by 7 at offset (1,
// 1) keeps the matrices. The RoundPos flag adds 0x8000 to the default 0x2C00, giving 0xAC00.
const SetterCase setterCases[] = {
    {"skewX changed", none, [](GraphicsSettings& g) { g.setSkewX(0.25f); }, true,
     [](const GraphicsSettings& g) { return g.getSkewX() == 0.25f; }},
    {"skewX same", none, [](GraphicsSettings& g) { g.setSkewX(0); }, false,
     [](const GraphicsSettings& g) { return g.getSkewX() == 0; }},
    {"skewY changed", none, [](GraphicsSettings& g) { g.setSkewY(-1); }, true,
     [](const GraphicsSettings& g) { return g.getSkewY() == -1; }},
    {"skewY same", [](GraphicsSettings& g) { g.setSkewY(2); }, [](GraphicsSettings& g) { g.setSkewY(2); },
     false, [](const GraphicsSettings& g) { return g.getSkewY() == 2; }},
    {"scaleX changed", none, [](GraphicsSettings& g) { g.setScaleX(-1); }, true,
     [](const GraphicsSettings& g) { return g.getScaleX() == -1 && g.getScaleY() == 1; }},
    {"scaleX same", none, [](GraphicsSettings& g) { g.setScaleX(1); }, false,
     [](const GraphicsSettings& g) { return g.getScaleX() == 1; }},
    {"scaleY changed", none, [](GraphicsSettings& g) { g.setScaleY(0.5f); }, true,
     [](const GraphicsSettings& g) { return g.getScaleY() == 0.5f && g.getScaleX() == 1; }},
    {"scaleY same", none, [](GraphicsSettings& g) { g.setScaleY(1); }, false,
     [](const GraphicsSettings& g) { return g.getScaleY() == 1; }},
    {"scale both", none, [](GraphicsSettings& g) { g.setScale(2); }, true,
     [](const GraphicsSettings& g) { return g.getScaleX() == 2 && g.getScaleY() == 2; }},
    {"scale same", [](GraphicsSettings& g) { g.setScale(2); }, [](GraphicsSettings& g) { g.setScale(2); },
     false, [](const GraphicsSettings& g) { return g.getScaleX() == 2 && g.getScaleY() == 2; }},
    {"scale to one of them", [](GraphicsSettings& g) { g.setScaleX(2); },
     [](GraphicsSettings& g) { g.setScale(2); }, true,
     [](const GraphicsSettings& g) { return g.getScaleX() == 2 && g.getScaleY() == 2; }},
    {"rotation changed", none, [](GraphicsSettings& g) { g.setRotation(0.5f); }, true,
     [](const GraphicsSettings& g) { return g.getRotation() == 0.5f; }},
    {"rotation same", [](GraphicsSettings& g) { g.setRotation(0.5f); },
     [](GraphicsSettings& g) { g.setRotation(0.5f); }, false,
     [](const GraphicsSettings& g) { return g.getRotation() == 0.5f; }},
    {"anchor by alignment", none, [](GraphicsSettings& g) { g.setAnchor(AnchorPoint::Bottom); }, true,
     [](const GraphicsSettings& g) { return g.getAnchor().type == AnchorPoint::Bottom; }},
    {"anchor alignment out of range", none, [](GraphicsSettings& g) { g.setAnchor(12); }, false,
     [](const GraphicsSettings& g) { return g.getAnchor().type == 0; }},
    {"anchor point, same type", none, [](GraphicsSettings& g) { g.setAnchor(AnchorPoint()); }, false,
     [](const GraphicsSettings& g) { return g.getAnchor().type == 0; }},
    {"anchor absolute changed", none, [](GraphicsSettings& g) { g.setAnchor(3, 4); }, true,
     [](const GraphicsSettings& g) { return g.getAnchor().type == 9 && g.getAnchor().x == 3; }},
    {"anchor absolute same", [](GraphicsSettings& g) { g.setAnchor(3, 4); },
     [](GraphicsSettings& g) { g.setAnchor(3, 4); }, false,
     [](const GraphicsSettings& g) { return g.getAnchor().y == 4; }},
    {"pivot absolute same while unlinked", [](GraphicsSettings& g) { g.setPivot(3, 4); },
     [](GraphicsSettings& g) { g.setPivot(3, 4); }, false,
     [](const GraphicsSettings& g) { return g.getPivot().x == 3 && !g.getLinkPivot(); }},
    {"pivot absolute same while linked", [](GraphicsSettings& g) { g.setAnchor(3, 4); },
     [](GraphicsSettings& g) { g.setPivot(3, 4); }, true,
     [](const GraphicsSettings& g) { return g.getPivot().x == 3 && !g.getLinkPivot(); }},
    {"frame with another offset", none, [](GraphicsSettings& g) { g.setImageFrame(makeFrame(4, 4, 1, 0)); },
     true, [](const GraphicsSettings& g) { return g.getFrameWidth() == 4; }},
    {"frame of another size only", [](GraphicsSettings& g) { g.setImageFrame(makeFrame(4, 4, 1, 1)); },
     [](GraphicsSettings& g) { g.setImageFrame(makeFrame(9, 7, 1, 1)); }, false,
     [](const GraphicsSettings& g) { return g.getFrameWidth() == 9 && g.getFrameHeight() == 7; }},
    {"frame dropped from an offset", [](GraphicsSettings& g) { g.setImageFrame(makeFrame(4, 4, 0, 2)); },
     [](GraphicsSettings& g) { g.setImageFrame(nullptr); }, true,
     [](const GraphicsSettings& g) { return g.getFrameWidth() == 0; }},
    {"colour", none, [](GraphicsSettings& g) { g.setColor(Color::RED); }, false,
     [](const GraphicsSettings& g) { return g.getColor() == Color::RED; }},
    {"alpha", none, [](GraphicsSettings& g) { g.setAlpha(0.5f); }, false,
     [](const GraphicsSettings& g) { return g.getAlpha() == 0.5f; }},
    {"flip", none, [](GraphicsSettings& g) { g.setFlipHorizontal(true); }, false,
     [](const GraphicsSettings& g) { return g.getFlip() == 1; }},
    {"tile", none, [](GraphicsSettings& g) { g.setTileRect(0, 0, 2, 2); }, false,
     [](const GraphicsSettings& g) { return g.getTileRect().width == 2; }},
    {"blend", none, [](GraphicsSettings& g) { g.setBlendMode(2); }, false,
     [](const GraphicsSettings& g) { return g.getBlendMode() == 2; }},
    {"flag", none, [](GraphicsSettings& g) { g.setFlag(GraphicsSettings::RoundPos, true); }, false,
     [](const GraphicsSettings& g) { return g.getFlags() == 0xAC00u; }},
};

class GraphicsSettingsSetter : public ::testing::TestWithParam<SetterCase>
{
};

TEST_P(GraphicsSettingsSetter, StoresAndMarksDirtyOnlyOnChange)
{
    const SetterCase& c = GetParam();
    GraphicsSettings settings;
    c.prepare(settings);
    // Must follow the preparation, whose setters may themselves leave the matrices dirty;
    // otherwise the mark could not be traced to the one call under test.
    settings.updateMatrix();
    ASSERT_FALSE(settings.isDirty());
    c.set(settings);
    EXPECT_EQ(settings.isDirty(), c.marksDirty);
    EXPECT_TRUE(c.stored(settings));
}

INSTANTIATE_TEST_SUITE_P(Cases, GraphicsSettingsSetter, ::testing::ValuesIn(setterCases),
                         testsupport::NameField());

TEST(GraphicsSettingsColor, ColorKeepsAlphaAndAlphaKeepsColourBothRepacking)
{
    GraphicsSettings settings;
    settings.setAlpha(0.5f);
    // 0.5 * 255 is 127.5, rounded to 128, so the top byte becomes 0x80 over the white FFFFFF.
    EXPECT_EQ(settings.getColor().packed, 0x80FFFFFFu);
    settings.setColor(Color(0.0f, 0.0f, 1.0f, 0.25f));
    EXPECT_EQ(settings.getColor(), Color(0.0f, 0.0f, 1.0f, 0.5f));
    EXPECT_EQ(settings.getColor().packed, 0x800000FFu);

    // As given, the packed value included.
    Color given(1.0f, 0.0f, 0.0f, 0.25f);
    // Deliberately out of step with the channels, so a setter that packs the colour again would be
    // caught: these channels would not give 0x12345678.
    given.packed = 0x12345678u;
    settings.setColorWithAlpha(given);
    EXPECT_EQ(settings.getColor(), given);
    EXPECT_EQ(settings.getColor().packed, 0x12345678u);
}

TEST(GraphicsSettingsFlip, EachSetterChangesOnlyItsBit)
{
    GraphicsSettings settings;
    settings.setFlipHorizontal(true);
    settings.setFlipVertical(true);
    // Horizontal counts 1 and vertical 2, so both make 3, and clearing the first leaves 2.
    EXPECT_EQ(settings.getFlip(), 3);
    settings.setFlipHorizontal(false);
    EXPECT_EQ(settings.getFlip(), 2);
    EXPECT_TRUE(settings.getFlipVertical());
    settings.setFlipVertical(false);
    EXPECT_EQ(settings.getFlip(), 0);
}

TEST(GraphicsSettingsAnchor, AlignmentsArePlacedInTheFrameAndTheLinkedPivotFollows)
{
    GraphicsSettings settings;
    // The width is odd so that rounding shows: half of 101 is 50.5, which becomes 50.
    settings.setImageFrame(makeFrame(101, 40));
    settings.setAnchor(AnchorPoint::BottomRight);
    EXPECT_EQ(settings.getAnchor().x, 101.0f);
    EXPECT_EQ(settings.getAnchor().y, 40.0f);
    EXPECT_EQ(settings.getPivot(), settings.getAnchor());

    settings.setAnchor(AnchorPoint::Center);
    EXPECT_EQ(settings.getAnchor().x, 50.0f) << "rounded down";
    EXPECT_EQ(settings.getAnchor().y, 20.0f);

    // A point from a description carries only its alignment; it is placed in the frame too.
    AnchorPoint unrounded;
    unrounded.type = AnchorPoint::Right;
    unrounded.roundDown = false;
    settings.setAnchor(unrounded);
    EXPECT_EQ(settings.getAnchor().x, 101.0f);
    EXPECT_EQ(settings.getAnchor().y, 20.0f);
    EXPECT_FALSE(settings.getAnchor().roundDown);
    EXPECT_EQ(settings.getPivot(), settings.getAnchor());

    // Absolute coordinates are taken as given: the fraction stays, and a value outside the frame
    // is accepted.
    settings.setAnchor(7.5f, -2.0f);
    EXPECT_EQ(settings.getPivot().type, AnchorPoint::Absolute);
    EXPECT_EQ(settings.getPivot().x, 7.5f);
    EXPECT_EQ(settings.getPivot().y, -2.0f);
}

TEST(GraphicsSettingsAnchor, AnUnlinkedPivotStaysWhenTheAnchorMoves)
{
    GraphicsSettings settings;
    settings.setImageFrame(makeFrame(20, 10));
    // Giving the pivot its own place drops the link, with no separate call to setLinkPivot.
    settings.setPivot(AnchorPoint::Center);
    EXPECT_FALSE(settings.getLinkPivot());
    EXPECT_EQ(settings.getPivot().x, 10.0f);
    EXPECT_EQ(settings.getPivot().y, 5.0f);

    // Goes through three forms of setAnchor, by alignment, by coordinates and by point, since each
    // one could copy into the pivot and has to respect the missing link.
    settings.setAnchor(AnchorPoint::BottomRight);
    settings.setAnchor(3, 3);
    AnchorPoint point;
    point.type = AnchorPoint::Top;
    settings.setAnchor(point);
    EXPECT_EQ(settings.getAnchor().x, 10.0f);
    EXPECT_EQ(settings.getPivot().type, AnchorPoint::Center);
    EXPECT_EQ(settings.getPivot().x, 10.0f);
    EXPECT_EQ(settings.getPivot().y, 5.0f);

    // Linked again, the next anchor change is copied.
    settings.setLinkPivot(true);
    // Left differs from the centre where the pivot was, so the equality below can come only from
    // copying.
    settings.setAnchor(AnchorPoint::Left);
    EXPECT_EQ(settings.getPivot(), settings.getAnchor());
}

TEST(GraphicsSettingsAnchor, AnAnchorPointOfTheSameAlignmentChangesNothing)
{
    GraphicsSettings settings;
    settings.setImageFrame(makeFrame(20, 10));
    settings.setAnchor(AnchorPoint::Center);
    // Clears the mark left by placing the anchor. The larger frame set next has the same offset,
    // so it does not bring the mark back.
    settings.updateMatrix();
    // The frame grows, but an anchor of the same alignment is not placed again.
    settings.setImageFrame(makeFrame(40, 40));
    AnchorPoint point;
    point.type = AnchorPoint::Center;
    point.x = 99;
    settings.setAnchor(point);
    EXPECT_FALSE(settings.isDirty());
    // Still half of the old width, 20 / 2, not of the new 40 and not the 99 from the point.
    EXPECT_EQ(settings.getAnchor().x, 10.0f);
    // Only the alignment setter places it in the new size.
    settings.setAnchor(AnchorPoint::Center);
    EXPECT_TRUE(settings.isDirty());
    // Half of 40. The alignment setter places the anchor even when that alignment is already set,
    // so it is the one to call after a frame changes size.
    EXPECT_EQ(settings.getAnchor().x, 20.0f);
}

TEST(GraphicsSettingsAnchor, TheSameAbsoluteAnchorTwiceMarksDirtyOnce)
{
    GraphicsSettings settings;
    settings.updateMatrix();
    settings.setAnchor(4, 5);
    EXPECT_TRUE(settings.isDirty());
    settings.updateMatrix();
    settings.setAnchor(4, 5);
    EXPECT_FALSE(settings.isDirty());
    // The form that takes a point must recognise equal coordinates too, not only the one that
    // takes two numbers.
    AnchorPoint same;
    same.type = AnchorPoint::Absolute;
    same.x = 4;
    same.y = 5;
    settings.setAnchor(same);
    EXPECT_FALSE(settings.isDirty());
}

TEST(GraphicsSettingsAnchor, ThePivotPointSetterUnlinksEvenWhenEqual)
{
    GraphicsSettings settings;
    settings.updateMatrix();
    // Equal to the pivot already held, but the link is dropped, and that alone marks the matrices.
    settings.setPivot(AnchorPoint());
    EXPECT_FALSE(settings.getLinkPivot());
    EXPECT_TRUE(settings.isDirty());
    settings.updateMatrix();
    // Now neither the value nor the link changes.
    settings.setPivot(AnchorPoint());
    EXPECT_FALSE(settings.isDirty());
}

TEST(GraphicsSettingsCopy, CopyFromTakesEverySettingButTheMatrices)
{
    GraphicsTesting::PositionedSettings source;
    source.setColorWithAlpha(Color(0.2f, 0.4f, 0.6f, 0.8f));
    source.setTileRect(0.5f, 0.5f, 2, 3);
    source.setFlipHorizontal(true);
    source.setBlendMode(GraphicsSettings::BlendMultiply);
    source.setImageFrame(makeFrame(30, 20, 1, 2));
    source.setSkewX(0.1f);
    source.setSkewY(0.2f);
    source.setScaleX(2);
    source.setScaleY(3);
    source.setRotation(0.7f);
    source.setAnchor(AnchorPoint::Center);
    source.setPivot(2, 2);
    // Linked, yet the pivot (2, 2) differs from the centred anchor at (15, 10). A copy that went
    // through setAnchor could overwrite the pivot, so both have to be taken over as they are.
    source.setLinkPivot(true);
    source.setFlags(0x8001);
    source.setDrawMode(GraphicsSettings::DrawColor);
    source.setPosition(10, 10);
    // Also builds the source matrices, so they hold a real transform that copyFrom must not carry
    // over.
    ASSERT_TRUE(source.hasTransform());

    GraphicsSettings target;
    // Cleans the target so that the dirty mark below can come only from copyFrom.
    target.updateMatrix();
    target.copyFrom(source);
    GraphicsTesting::expectSameSettings(target, source);
    EXPECT_TRUE(target.isDirty());
    EXPECT_EQ(target.getMatrix().m2, 0.0f) << "matrices are rebuilt on use, not copied";

    // Copying from itself leaves everything as it was.
    target.copyFrom(target);
    GraphicsTesting::expectSameSettings(target, source);
}

TEST(GraphicsSettingsCopy, TheCopyConstructorCopiesTheMatricesAndIsDirty)
{
    GraphicsTesting::PositionedSettings source;
    source.setPosition(5, 6);
    source.setRotation(1.0f);
    source.setImageFrame(makeFrame(3, 3));
    // Called before the copy is made, so that up-to-date matrices are there to be copied.
    ASSERT_TRUE(source.hasTransform());

    const GraphicsTesting::PositionedSettings copy(source);
    GraphicsTesting::expectSameSettings(copy, source);
    // Dirty although its matrices match those of the source, unlike the source itself, which
    // hasTransform left clean.
    EXPECT_TRUE(copy.isDirty());
    GraphicsTesting::expectMatrixNear(copy.getMatrix(), source.getMatrix(), 0.0f);
    GraphicsTesting::expectMatrixNear(copy.getInverseMatrix(), source.getInverseMatrix(), 0.0f);
    EXPECT_EQ(copy.getImageFrame(), source.getImageFrame()) << "the frame is shared";
}

} // namespace
