/*
 * Holds a drawable's attributes and derives a local matrix and its inverse from position, skew,
 * scale, rotation, anchor and pivot. Transform setters record a change in m_dirty, and
 * updateMatrix does the rebuild when hasTransform or applyTransform next asks. applyTransform
 * multiplies the result into the caller's matrix and then adds the shift that brings the anchor to
 * the local origin. The image frame feeds in twice: its size places aligned anchors and pivots,
 * and its offset becomes part of that shift.
 */
#include "engine/render/graphics/GraphicsSettings.h"

#include "engine/render/image/ImageFrame.h"

#include <cmath>
#include <utility>

namespace Tovan2
{

namespace
{

// Values within this distance of the identity's count as no transform.
constexpr float TRANSFORM_EPSILON = 0.001f;
// Two pi: a whole turn in radians, the unit m_rotation is kept in.
constexpr float FULL_TURN = 6.2831855f;

bool isAligned(int type)
{
    // Relies on the alignment types being contiguous from TopLeft to BottomRight, with Absolute
    // outside that range.
    return type >= AnchorPoint::TopLeft && type <= AnchorPoint::BottomRight;
}

// Equal as far as the anchor setters care: aligned points are derived from the frame, so only an
// absolute point's coordinates count.
bool sameAnchor(const AnchorPoint& a, const AnchorPoint& b)
{
    return a.type == b.type && (a.type != AnchorPoint::Absolute || (a.x == b.x && a.y == b.y));
}

} // namespace

// The order must follow eBlendMode, since saving indexes this table by mode and loading takes the
// found index as the mode.
const char* const GraphicsSettings::blendModeNames[] = {"blend",      "additive", "multiply", "copy",
                                                        "copy_color", "buffer",   nullptr};
const char* const GraphicsSettings::flipNames[] = {"none", "horizontal", "vertical", "both", nullptr};
const char* const GraphicsSettings::drawModeNames[] = {"image", "color", "lines", nullptr};

GraphicsSettings::GraphicsSettings() = default;

// The frame is shared with the other object, not duplicated. Starting dirty makes the first use
// rebuild the matrices with this object's own getX and getY.
GraphicsSettings::GraphicsSettings(const GraphicsSettings& other)
    : m_skewX(other.m_skewX), m_skewY(other.m_skewY), m_scaleX(other.m_scaleX), m_scaleY(other.m_scaleY),
      m_rotation(other.m_rotation), m_anchor(other.m_anchor), m_pivot(other.m_pivot),
      m_linkPivot(other.m_linkPivot), m_matrix(other.m_matrix), m_inverseMatrix(other.m_inverseMatrix),
      m_hasTransform(other.m_hasTransform), m_dirty(true), m_color(other.m_color),
      m_tileRect(other.m_tileRect), m_flip(other.m_flip), m_blendMode(other.m_blendMode),
      m_imageFrame(other.m_imageFrame), m_flags(other.m_flags), m_drawMode(other.m_drawMode)
{
}

GraphicsSettings::~GraphicsSettings() = default;

void GraphicsSettings::copyFrom(const GraphicsSettings& other)
{
    m_color = other.m_color;
    m_tileRect = other.m_tileRect;
    m_flip = other.m_flip;
    m_blendMode = other.m_blendMode;
    setImageFrame(other.m_imageFrame);
    m_skewX = other.m_skewX;
    m_skewY = other.m_skewY;
    m_scaleX = other.m_scaleX;
    m_scaleY = other.m_scaleY;
    m_rotation = other.m_rotation;
    // Coordinates come over as the other object had them; nothing is placed again in the frame's
    // size.
    m_anchor = other.m_anchor;
    m_pivot = other.m_pivot;
    m_linkPivot = other.m_linkPivot;
    m_flags = other.m_flags;
    m_drawMode = other.m_drawMode;
    m_dirty = true;
}

bool GraphicsSettings::resetSettings()
{
    m_skewX = 0.0f;
    m_skewY = 0.0f;
    m_scaleX = 1.0f;
    m_scaleY = 1.0f;
    m_rotation = 0.0f;
    m_anchor = AnchorPoint();
    m_pivot = AnchorPoint();
    m_linkPivot = true;
    m_matrix.setIdentity();
    m_inverseMatrix.setIdentity();
    m_hasTransform = false;
    m_color = Color::WHITE;
    m_tileRect = Rectangle_t<float>(0.0f, 0.0f, 1.0f, 1.0f);
    m_flip = FlipNone;
    m_blendMode = BlendNormal;
    m_imageFrame.reset();
    m_flags = DEFAULT_FLAGS;
    m_drawMode = DrawImage;
    m_dirty = true;
    return true;
}

void GraphicsSettings::setColor(const Color& color)
{
    m_color.takeRGB(color);
}

void GraphicsSettings::setColorWithAlpha(const Color& color)
{
    m_color = color;
}

void GraphicsSettings::setAlpha(float alpha)
{
    m_color.alpha = alpha;
    // The packed colour is derived from the channels, so it has to be refreshed after a direct
    // write to one of them.
    m_color.updateColor32();
}

void GraphicsSettings::setTileRect(float x, float y, float width, float height)
{
    m_tileRect = Rectangle_t<float>(x, y, width, height);
}

void GraphicsSettings::setFlipHorizontal(bool flip)
{
    // Changes one bit and keeps the other: clearing horizontal on FlipBoth gives 3 & ~1 = 2, which
    // is FlipVertical.
    m_flip = flip ? (m_flip | FlipHorizontal) : (m_flip & ~FlipHorizontal);
}

void GraphicsSettings::setFlipVertical(bool flip)
{
    m_flip = flip ? (m_flip | FlipVertical) : (m_flip & ~FlipVertical);
}

void GraphicsSettings::setBlendMode(int blendMode)
{
    m_blendMode = blendMode;
}

int GraphicsSettings::getFrameWidth() const
{
    return m_imageFrame ? m_imageFrame->getPixelRect().width : 0;
}

int GraphicsSettings::getFrameHeight() const
{
    return m_imageFrame ? m_imageFrame->getPixelRect().height : 0;
}

Point_t<float> GraphicsSettings::getFrameOffset() const
{
    return m_imageFrame ? m_imageFrame->getOffset() : Point_t<float>();
}

void GraphicsSettings::setImageFrame(std::shared_ptr<ImageFrame> frame)
{
    if (frame == m_imageFrame)
        return;
    // Both offsets are read before the move below, which replaces the old frame and empties the
    // parameter.
    const Point_t<float> oldOffset = getFrameOffset();
    const Point_t<float> newOffset = frame ? frame->getOffset() : Point_t<float>();
    if (newOffset != oldOffset)
        m_dirty = true;
    m_imageFrame = std::move(frame);
}

void GraphicsSettings::updateMatrix()
{
    if (!m_dirty)
        return;
    // These are virtual, so a derived class supplies its position here. It must call markDirty
    // when that position changes, or the early return above keeps the old matrices.
    const float x = getX();
    const float y = getY();
    // Scale is compared with 1 and the rest with 0. fmod drops whole turns, so a rotation of
    // 12.566371 (two turns) leaves about 0 and counts as none.
    m_hasTransform = std::fabs(x) > TRANSFORM_EPSILON || std::fabs(y) > TRANSFORM_EPSILON ||
                     std::fabs(m_skewX) > TRANSFORM_EPSILON || std::fabs(m_skewY) > TRANSFORM_EPSILON ||
                     std::fabs(m_scaleX - 1.0f) > TRANSFORM_EPSILON ||
                     std::fabs(m_scaleY - 1.0f) > TRANSFORM_EPSILON ||
                     std::fabs(std::fmod(m_rotation, FULL_TURN)) > TRANSFORM_EPSILON;
    if (m_hasTransform)
    {
        // Rotation, scale and skew turn about the pivot, measured from the anchor.
        const Point_t<float> offset(m_pivot.x - m_anchor.x, m_pivot.y - m_anchor.y);
        // With the pivot at (50, 20) and the anchor at (10, 20) the offset is (40, 0); when both
        // coincide it is (0, 0). Both calls need the same arguments to stay inverses of each
        // other.
        m_matrix.setLocalTransform(offset, x, y, m_rotation, m_scaleX, m_scaleY, m_skewX, m_skewY);
        m_inverseMatrix.setInverseLocalTransform(offset, x, y, m_rotation, m_scaleX, m_scaleY, m_skewX,
                                                 m_skewY);
    }
    else
    {
        m_matrix.setIdentity();
        m_inverseMatrix.setIdentity();
    }
    m_dirty = false;
}

bool GraphicsSettings::hasTransform()
{
    updateMatrix();
    return m_hasTransform;
}

bool GraphicsSettings::applyTransform(Matrix3x3& matrix)
{
    // Must come before m_matrix is read, because this call is what rebuilds it when dirty.
    const bool transformed = hasTransform();
    if (transformed)
        matrix.multiplyBy(m_matrix);
    const Point_t<float> frameOffset = getFrameOffset();
    // A frame offset of (2, 3) with the anchor at (10, 10) gives a shift of (-8, -7). It is worked
    // out on each call and is not part of m_matrix or its inverse.
    const float tx = frameOffset.x - m_anchor.x;
    const float ty = frameOffset.y - m_anchor.y;
    if (std::fabs(tx) > TRANSFORM_EPSILON || std::fabs(ty) > TRANSFORM_EPSILON)
    {
        // Multiplied in last, so a point is shifted by the anchor first and then goes through the
        // local transform.
        matrix.multiplyBy(Matrix3x3(1.0f, 0.0f, tx, 0.0f, 1.0f, ty, 0.0f, 0.0f, 1.0f));
        return true;
    }
    return transformed;
}

void GraphicsSettings::setSkewX(float skew)
{
    if (skew == m_skewX)
        return;
    m_skewX = skew;
    m_dirty = true;
}

void GraphicsSettings::setSkewY(float skew)
{
    if (skew == m_skewY)
        return;
    m_skewY = skew;
    m_dirty = true;
}

void GraphicsSettings::setScaleX(float scale)
{
    if (scale == m_scaleX)
        return;
    m_scaleX = scale;
    m_dirty = true;
}

void GraphicsSettings::setScaleY(float scale)
{
    if (scale == m_scaleY)
        return;
    m_scaleY = scale;
    m_dirty = true;
}

void GraphicsSettings::setScale(float scale)
{
    // Goes through the two virtual setters, so overrides of them also see a uniform scale.
    setScaleX(scale);
    setScaleY(scale);
}

void GraphicsSettings::setRotation(float rotation)
{
    if (rotation == m_rotation)
        return;
    m_rotation = rotation;
    m_dirty = true;
}

void GraphicsSettings::setAnchor(int alignment)
{
    if (!isAligned(alignment))
        return;
    // There is no test for an unchanged alignment, so repeating the call places the anchor again,
    // for example after a frame of another size was set.
    m_dirty = true;
    // Without a frame both sizes are 0, and the point is placed in an empty area.
    const float width = static_cast<float>(getFrameWidth());
    const float height = static_cast<float>(getFrameHeight());
    m_anchor.type = alignment;
    m_anchor.update(width, height);
    if (m_linkPivot)
    {
        m_pivot.type = alignment;
        m_pivot.update(width, height);
    }
}

void GraphicsSettings::setAnchor(const AnchorPoint& anchor)
{
    // An equal alignment returns here, before the placement below, even if the frame's size has
    // changed since.
    if (sameAnchor(anchor, m_anchor))
        return;
    m_dirty = true;
    m_anchor = anchor;
    // A point read from a description carries no coordinates for its alignment yet.
    m_anchor.update(static_cast<float>(getFrameWidth()), static_cast<float>(getFrameHeight()));
    if (m_linkPivot)
        m_pivot = m_anchor;
}

void GraphicsSettings::setAnchor(float x, float y)
{
    if (m_anchor.type == AnchorPoint::Absolute && m_anchor.x == x && m_anchor.y == y)
        return;
    m_dirty = true;
    m_anchor.type = AnchorPoint::Absolute;
    m_anchor.x = x;
    m_anchor.y = y;
    if (m_linkPivot)
    {
        m_pivot.type = AnchorPoint::Absolute;
        m_pivot.x = x;
        m_pivot.y = y;
    }
}

void GraphicsSettings::setPivot(int alignment)
{
    if (!isAligned(alignment))
        return;
    m_dirty = true;
    m_pivot.type = alignment;
    m_pivot.update(static_cast<float>(getFrameWidth()), static_cast<float>(getFrameHeight()));
    // Reached only for a valid alignment; an ignored value leaves the link as it was.
    m_linkPivot = false;
}

void GraphicsSettings::setPivot(const AnchorPoint& pivot)
{
    // A linked pivot goes on even when the point is equal, because the call still has to unlink
    // it.
    if (!m_linkPivot && sameAnchor(pivot, m_pivot))
        return;
    m_dirty = true;
    m_linkPivot = false;
    m_pivot = pivot;
    m_pivot.update(static_cast<float>(getFrameWidth()), static_cast<float>(getFrameHeight()));
}

void GraphicsSettings::setPivot(float x, float y)
{
    if (!m_linkPivot && m_pivot.type == AnchorPoint::Absolute && m_pivot.x == x && m_pivot.y == y)
        return;
    m_dirty = true;
    m_linkPivot = false;
    m_pivot.type = AnchorPoint::Absolute;
    m_pivot.x = x;
    m_pivot.y = y;
}

void GraphicsSettings::setLinkPivot(bool link)
{
    // Linking copies nothing by itself: the pivot keeps its place until an anchor setter next
    // stores a point.
    m_linkPivot = link;
}

void GraphicsSettings::setFlag(uint32_t mask, bool on)
{
    // The mask may hold several bits, which are set or cleared together.
    m_flags = on ? (m_flags | mask) : (m_flags & ~mask);
}

} // namespace Tovan2
