/*
 * Checks the matrices that GraphicsSettings derives from position, anchor, pivot, rotation, scale
 * and skew. One table of cases is compared with a product built factor by factor, and another
 * probes how close to the identity a setting may be and still count as no transform. Setters only
 * change values; hasTransform and applyTransform then work from matrices that match them. Two
 * single tests cover rebuilding after later changes and an anchor used without any other
 * transform.
 */
#include "engine/render/graphics/GraphicsSettings.h"

#include "GraphicsTestSupport.h"
#include "tests/support/CaseName.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

namespace
{

using GraphicsTesting::linear;
using GraphicsTesting::makeFrame;
using GraphicsTesting::PositionedSettings;
using GraphicsTesting::translation;
using Tovan2::AnchorPoint;
using Tovan2::Matrix3x3;

// One combination of settings. Rotation is in radians, since it goes straight into cos and sin.
// Bit 1 of flip mirrors horizontally and bit 2 vertically.
struct TransformCase
{
    const char* name;
    float x, y;
    int anchor; // an alignment, or 9 for the absolute point (ax, ay)
    float ax, ay;
    int pivot; // -1 linked to the anchor, an alignment, or 9 for (px, py)
    float px, py;
    float rotation, scaleX, scaleY, skewX, skewY;
    int flip;
    float frameOffsetX, frameOffsetY;
};

// GoogleTest finds this overload by argument type and prints the case's name in failure messages
// instead of its raw bytes.
void PrintTo(const TransformCase& c, std::ostream* os)
{
    *os << c.name;
}

// The frame the cases align in: 64 × 32.
const TransformCase transformCases[] = {
    {"position only", 10, 20, 0, 0, 0, -1, 0, 0, 0, 1, 1, 0, 0, 0, 0, 0},
    {"centre anchor, no transform", 0, 0, 4, 0, 0, -1, 0, 0, 0, 1, 1, 0, 0, 0, 0, 0},
    {"rotation about the linked centre", 100, 50, 4, 0, 0, -1, 0, 0, 0.6f, 1, 1, 0, 0, 0, 0, 0},
    {"rotation about another pivot", 100, 50, 0, 0, 0, 8, 0, 0, 1.2f, 1, 1, 0, 0, 0, 0, 0},
    {"scale about the bottom", 3, 4, 7, 0, 0, -1, 0, 0, 0, 2, 0.5f, 0, 0, 0, 0, 0},
    {"mirror by a negative scale", 0, 0, 4, 0, 0, -1, 0, 0, 0, -1, 1, 0, 0, 0, 0, 0},
    {"skew about an absolute pivot", -5, 7, 0, 0, 0, 9, 10, 6, 0, 1, 1, 0.3f, -0.2f, 0, 0, 0},
    {"everything", 12.5f, -8, 9, 6, 3, 5, 0, 0, -2.1f, 1.5f, 0.75f, 0.1f, 0.25f, 3, 2, 1.5f},
    {"flips leave the matrix alone", 7, 7, 4, 0, 0, -1, 0, 0, 0.4f, 2, 2, 0, 0, 3, 0, 0},
    {"frame offset only", 0, 0, 0, 0, 0, -1, 0, 0, 0, 1, 1, 0, 0, 0, 4, -3},
};

class GraphicsTransform : public ::testing::TestWithParam<TransformCase>
{
protected:
    void build(PositionedSettings& settings, const TransformCase& c)
    {
        // Alignments are measured in this 64 × 32 frame, so the centre anchor, 4, stands for the
        // point (32, 16).
        settings.setImageFrame(makeFrame(64, 32, c.frameOffsetX, c.frameOffsetY));
        if (c.anchor == AnchorPoint::Absolute)
            settings.setAnchor(c.ax, c.ay);
        else
            settings.setAnchor(c.anchor);
        // With -1 neither setter is called and the pivot stays linked to the anchor. The offset o
        // is then 0 and the image turns about its anchor.
        if (c.pivot == AnchorPoint::Absolute)
            settings.setPivot(c.px, c.py);
        else if (c.pivot >= 0)
            settings.setPivot(c.pivot);
        settings.setRotation(c.rotation);
        settings.setScaleX(c.scaleX);
        settings.setScaleY(c.scaleY);
        settings.setSkewX(c.skewX);
        settings.setSkewY(c.skewY);
        settings.setFlipHorizontal((c.flip & 1) != 0);
        settings.setFlipVertical((c.flip & 2) != 0);
        settings.setPosition(c.x, c.y);
    }
};

TEST_P(GraphicsTransform, AppliesTheStepByStepComposition)
{
    const TransformCase& c = GetParam();
    PositionedSettings settings;
    build(settings, c);
    // Read back from the settings, so that alignments arrive here as plain coordinates and the
    // same formula serves every case.
    const AnchorPoint anchor = settings.getAnchor();
    const AnchorPoint pivot = settings.getPivot();

    // The image point p lands at position + o + R·S·K·((p − anchor + frame offset) − o), o = pivot − anchor.
    const float ox = pivot.x - anchor.x;
    const float oy = pivot.y - anchor.y;
    // multiplyBy puts its argument on the right, so the factor added last acts on a point first.
    // For the rotation about the linked centre, the image point (32, 16) is moved to (0, 0) by the
    // last factor, is unaffected by the rotation and ends at (100, 50).
    Matrix3x3 expected = translation(c.x, c.y);
    expected.multiplyBy(translation(ox, oy));
    expected.multiplyBy(
        linear(std::cos(c.rotation), -std::sin(c.rotation), std::sin(c.rotation), std::cos(c.rotation)));
    expected.multiplyBy(linear(c.scaleX, 0, 0, c.scaleY));
    // Adds skewX · y to x and skewY · x to y. It follows the scale in the product, so points are
    // skewed before they are scaled.
    expected.multiplyBy(linear(1, c.skewX, c.skewY, 1));
    expected.multiplyBy(translation(-ox, -oy));
    expected.multiplyBy(translation(c.frameOffsetX - anchor.x, c.frameOffsetY - anchor.y));

    // Applied on top of a parent's matrix.
    const Matrix3x3 parent(2, 0, 1, 0, 3, -1, 0, 0, 1);
    // The parent scales x and y differently and also translates, so multiplying in the wrong order
    // would give a visibly different result.
    Matrix3x3 actual = parent;
    const bool applied = settings.applyTransform(actual);
    EXPECT_TRUE(applied);
    GraphicsTesting::expectMatrixNear(actual, Matrix3x3::multiply(parent, expected), 1e-3f);

    // The inverse undoes the local matrix.
    GraphicsTesting::expectMatrixNear(Matrix3x3::multiply(settings.getMatrix(), settings.getInverseMatrix()),
                                      Matrix3x3::IDENTITY, 1e-4f);

    // The pivot stays in place under rotation, scale and skew: only the position moves it.
    const auto placed = Matrix3x3::multiply(parent, expected)
                            .transformPoint(pivot.x - c.frameOffsetX, pivot.y - c.frameOffsetY);
    // Taking the frame offset off the pivot above cancels the offset in the composition. What
    // remains inside R·S·K is o − o = 0, so only position + o is left for the parent to map.
    const auto pivotTarget = parent.transformPoint(c.x + ox, c.y + oy);
    EXPECT_NEAR(placed.x, pivotTarget.x, 1e-3f);
    EXPECT_NEAR(placed.y, pivotTarget.y, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Cases, GraphicsTransform, ::testing::ValuesIn(transformCases),
                         testsupport::NameField());

// Settings near or away from the identity, with the answer expected from hasTransform.
struct IdentityCase
{
    const char* name;
    float x, y, rotation, scaleX, scaleY, skewX, skewY;
    bool transform;
};

void PrintTo(const IdentityCase& c, std::ostream* os)
{
    *os << c.name;
}

// Values on both sides of the 0.001 tolerance, varied in one property or pair at a time. Scale is
// measured by its distance from 1, so 0.998 is off by 0.002 and counts. Whole turns in either
// direction must count as no rotation even though 6.2831855f is only close to 2π.
const IdentityCase identityCases[] = {
    {"defaults", 0, 0, 0, 1, 1, 0, 0, false},
    {"position within 0.001", 0.0009f, -0.0009f, 0, 1, 1, 0, 0, false},
    {"x beyond 0.001", 0.002f, 0, 0, 1, 1, 0, 0, true},
    {"y beyond 0.001", 0, -0.002f, 0, 1, 1, 0, 0, true},
    {"scale within 0.001", 0, 0, 0, 1.0005f, 0.9995f, 0, 0, false},
    {"scaleX beyond 0.001", 0, 0, 0, 1.002f, 1, 0, 0, true},
    {"scaleY beyond 0.001", 0, 0, 0, 1, 0.998f, 0, 0, true},
    {"skew within 0.001", 0, 0, 0, 1, 1, 0.0005f, -0.0005f, false},
    {"skewX beyond 0.001", 0, 0, 0, 1, 1, 0.01f, 0, true},
    {"skewY beyond 0.001", 0, 0, 0, 1, 1, 0, -0.01f, true},
    {"a whole turn", 0, 0, 6.2831855f, 1, 1, 0, 0, false},
    {"two whole turns", 0, 0, 2 * 6.2831855f, 1, 1, 0, 0, false},
    {"a whole turn backwards", 0, 0, -6.2831855f, 1, 1, 0, 0, false},
    {"a tiny rotation", 0, 0, 0.0005f, 1, 1, 0, 0, false},
    {"a quarter turn", 0, 0, 1.5707964f, 1, 1, 0, 0, true},
};

class GraphicsIdentity : public ::testing::TestWithParam<IdentityCase>
{
};

TEST_P(GraphicsIdentity, NearIdentityCountsAsNoTransform)
{
    const IdentityCase& c = GetParam();
    PositionedSettings settings;
    settings.setPosition(c.x, c.y);
    settings.setRotation(c.rotation);
    settings.setScaleX(c.scaleX);
    settings.setScaleY(c.scaleY);
    settings.setSkewX(c.skewX);
    settings.setSkewY(c.skewY);
    EXPECT_EQ(settings.hasTransform(), c.transform);
    // hasTransform has just brought the matrices up to date, so asking for it also clears the
    // dirty state.
    EXPECT_FALSE(settings.isDirty());
    if (!c.transform)
    {
        // The tolerance is 0: values within the limit, such as a scale of 1.0005, are not carried
        // into the matrix but replaced by the exact identity.
        GraphicsTesting::expectMatrixNear(settings.getMatrix(), Matrix3x3::IDENTITY, 0.0f);
        GraphicsTesting::expectMatrixNear(settings.getInverseMatrix(), Matrix3x3::IDENTITY, 0.0f);
        // Nothing to apply: the matrix is left exactly as it was.
        Matrix3x3 matrix(2, 1, 5, 0, 2, 6, 0, 0, 1);
        EXPECT_FALSE(settings.applyTransform(matrix));
        GraphicsTesting::expectMatrixNear(matrix, Matrix3x3(2, 1, 5, 0, 2, 6, 0, 0, 1), 0.0f);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, GraphicsIdentity, ::testing::ValuesIn(identityCases),
                         testsupport::NameField());

TEST(GraphicsTransformRebuild, MatricesFollowChangesOnlyAfterTheyAreMarkedDirty)
{
    PositionedSettings settings;
    settings.setPosition(10, 0);
    ASSERT_TRUE(settings.hasTransform());
    // m2 holds the x translation and m0 the x scale. Each round changes values and then asks
    // hasTransform before it reads the matrix.
    EXPECT_EQ(settings.getMatrix().m2, 10.0f);

    settings.setScale(2);
    settings.setPosition(0, 0);
    EXPECT_TRUE(settings.hasTransform());
    EXPECT_EQ(settings.getMatrix().m0, 2.0f);
    EXPECT_EQ(settings.getMatrix().m2, 0.0f);

    // Back at the defaults, the matrix must return to the identity and not keep the scale of 2
    // from the previous rebuild.
    settings.setScale(1);
    EXPECT_FALSE(settings.hasTransform());
    GraphicsTesting::expectMatrixNear(settings.getMatrix(), Matrix3x3::IDENTITY, 0.0f);
}

TEST(GraphicsTransformAnchor, AnAnchorAloneIsATranslationNotATransform)
{
    GraphicsTesting::PositionedSettings settings;
    settings.setImageFrame(makeFrame(10, 10, 1, 1));
    settings.setAnchor(AnchorPoint::Center);
    // hasTransform ignores the anchor, so callers cannot use it to decide whether applyTransform
    // would change a matrix.
    EXPECT_FALSE(settings.hasTransform());
    Matrix3x3 matrix;
    EXPECT_TRUE(settings.applyTransform(matrix));
    // The centre of the 10 × 10 frame is 5 and the frame offset is 1, which gives 1 − 5 = −4 on
    // both axes.
    GraphicsTesting::expectMatrixNear(matrix, translation(-4, -4), 0.0f);

    // An anchor that the frame offset cancels leaves nothing to apply.
    settings.setAnchor(1.0005f, 0.9995f);
    Matrix3x3 untouched;
    // 1 − 1.0005 and 1 − 0.9995 both lie within 0.001 of 0, so the remaining shift is dropped and
    // the matrix stays exactly as it was.
    EXPECT_FALSE(settings.applyTransform(untouched));
    GraphicsTesting::expectMatrixNear(untouched, Matrix3x3::IDENTITY, 0.0f);
}

} // namespace
