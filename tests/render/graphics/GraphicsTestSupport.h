/*
 * Builds inputs for tests of GraphicsSettings and Matrix3x3 and compares the results. Both matrix
 * builders fill the rows in order and expect column vectors, which puts a translation in the third
 * column, elements m2 and m5. The comparing helpers use EXPECT macros, so a mismatch is recorded
 * and the remaining values are still checked.
 */
#pragma once
// Shared pieces of the drawing-settings tests: settings that stand at a position of their own,
// frames without pixels, and matrix comparison.
#include "engine/core/geometry/Matrix3x3.h"
#include "engine/render/graphics/GraphicsSettings.h"
#include "engine/render/image/ImageFrame.h"

#include <gtest/gtest.h>

#include <memory>

namespace GraphicsTesting
{

// Settings whose transform places them at a position, as a node's do.
class PositionedSettings : public Tovan2::GraphicsSettings
{
public:
    float getX() const override { return m_x; }
    float getY() const override { return m_y; }
    void setPosition(float x, float y)
    {
        // Setting the same position again leaves the settings unmarked, so a test can tell a real
        // move from a repeated one. The comparison is exact; the smallest change counts.
        if (x == m_x && y == m_y)
            return;
        m_x = x;
        m_y = y;
        // Has to follow a move, because the base class can see the position only through the
        // virtual getters and would not notice the new values by itself.
        markDirty();
    }

private:
    float m_x = 0.0f;
    float m_y = 0.0f;
};

// A frame of the given size and drawing offset over no pixels.
inline std::shared_ptr<Tovan2::ImageFrame> makeFrame(int width, int height, float offsetX = 0.0f,
                                                     float offsetY = 0.0f)
{
    return std::make_shared<Tovan2::ImageFrame>(Tovan2::Point_t<float>(offsetX, offsetY),
                                                Tovan2::Rectangle_t<int>(0, 0, width, height), nullptr);
}

inline Tovan2::Matrix3x3 translation(float x, float y)
{
    return Tovan2::Matrix3x3(1, 0, x, 0, 1, y, 0, 0, 1);
}

// Maps (x, y) to (a·x + b·y, c·x + d·y) without moving the origin.
inline Tovan2::Matrix3x3 linear(float a, float b, float c, float d)
{
    return Tovan2::Matrix3x3(a, b, 0, c, d, 0, 0, 0, 1);
}

inline void expectMatrixNear(const Tovan2::Matrix3x3& actual, const Tovan2::Matrix3x3& expected,
                             float tolerance)
{
    // Copied into arrays so that one loop can compare the elements and name the one that differs.
    const float a[9] = {actual.m0, actual.m1, actual.m2, actual.m3, actual.m4,
                        actual.m5, actual.m6, actual.m7, actual.m8};
    const float e[9] = {expected.m0, expected.m1, expected.m2, expected.m3, expected.m4,
                        expected.m5, expected.m6, expected.m7, expected.m8};
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(a[i], e[i], tolerance) << "element m" << i;
}

// Every setting that a description or a copy can carry.
inline void expectSameSettings(const Tovan2::GraphicsSettings& actual,
                               const Tovan2::GraphicsSettings& expected)
{
    // Position is not among the values compared, so settings that stand at different places can
    // still pass.
    EXPECT_EQ(actual.getColor(), expected.getColor());
    EXPECT_EQ(actual.getColor().packed, expected.getColor().packed);
    EXPECT_FLOAT_EQ(actual.getSkewX(), expected.getSkewX());
    EXPECT_FLOAT_EQ(actual.getSkewY(), expected.getSkewY());
    EXPECT_FLOAT_EQ(actual.getScaleX(), expected.getScaleX());
    EXPECT_FLOAT_EQ(actual.getScaleY(), expected.getScaleY());
    // Rotation gets a fixed tolerance of 1e-6, while the other floats may differ by no more than
    // four units in the last place.
    EXPECT_NEAR(actual.getRotation(), expected.getRotation(), 1e-6f);
    EXPECT_EQ(actual.getAnchor(), expected.getAnchor());
    EXPECT_EQ(actual.getPivot(), expected.getPivot());
    EXPECT_EQ(actual.getLinkPivot(), expected.getLinkPivot());
    EXPECT_EQ(actual.getTileRect(), expected.getTileRect());
    EXPECT_EQ(actual.getFlip(), expected.getFlip());
    EXPECT_EQ(actual.getBlendMode(), expected.getBlendMode());
    EXPECT_EQ(actual.getDrawMode(), expected.getDrawMode());
    EXPECT_EQ(actual.getFlags(), expected.getFlags());
    EXPECT_EQ(actual.getImageFrame(), expected.getImageFrame());
}

} // namespace GraphicsTesting
