/*
 * Keeps a node's position, its quad and its anchor and pivot in step, so that drawing, hit tests
 * and coordinate conversions agree. Size changes re-place both points and mark the transform
 * dirty. A new image goes through setImageFrame, which under autoSize resizes the quad from the
 * frame. The relocate methods change a point first and then move the node by the difference, so
 * they must read the old values beforehand.
 */
#include "engine/scene/sprite/Sprite.h"

#include "engine/core/geometry/Quad.h"
#include "engine/core/system/FloatToInt.h"
#include "engine/core/text/TextFormat.h"
#include "engine/render/clip/Fans.h"
#include "engine/render/graphics/Graphics.h"
#include "engine/render/image/ImageFrame.h"
#include "engine/render/images/Image.h"
#include "engine/scene/modifiers/kinds/ModifierFrame.h"

#include <climits>
#include <cmath>
#include <utility>

namespace Tovan2
{

namespace
{

// Sizes at or below this on both axes make an empty quad.
constexpr float kEmptySize = 0.001f;

// Whole numbers inside the int range print as integers.
bool isWholeInt(float value)
{
    // The limit is the largest float below 2^31, so the later cast to int cannot overflow. NaN
    // fails the first comparison and infinity the second; both then print as floats.
    return value == std::trunc(value) && std::fabs(value) < 2147483520.0f;
}

// Sizes print truncated; beyond the int range they are held at its ends.
int truncatedSize(float value)
{
    return checkedFloatToInt<int>(value);
}

// Relies on the alignment constants being contiguous from TopLeft to BottomRight.
bool isAlignment(int type)
{
    return type >= AnchorPoint::TopLeft && type <= AnchorPoint::BottomRight;
}

} // namespace

Sprite::Sprite() : m_quad(std::make_shared<Quad>())
{
    setLuaClass("Sprite");
}

// Virtual calls made in a constructor resolve to Sprite's own versions, so a derived class's
// setImage or setSize does not run here.
Sprite::Sprite(float x, float y, std::shared_ptr<Image> image) : m_quad(std::make_shared<Quad>())
{
    setX(x);
    setY(y);
    setImage(image);
    setLuaClass("Sprite");
}

Sprite::Sprite(float x, float y, float width, float height) : m_quad(std::make_shared<Quad>())
{
    setX(x);
    setY(y);
    setSize(width, height);
    setLuaClass("Sprite");
}

// The quad is copied deeply because setSize changes it in place; a shared one would resize both
// sprites.
Sprite::Sprite(const Sprite& other)
    : GameNode(other), GraphicsSettings(other), iSpriteFrames(),
      m_quad(std::make_shared<Quad>(*other.m_quad)), m_clip(other.m_clip),
      m_currentFrame(other.m_currentFrame), m_image(other.m_image), m_tooltip(other.m_tooltip)
{
    setLuaClass("Sprite");
}

Sprite::~Sprite()
{
    // The animation is shared, so dropping the pointer alone would leave other holders with one
    // that still counts as running.
    if (m_frameAnimation)
        m_frameAnimation->setRemoved(true);
}

void Sprite::draw(Graphics& graphics)
{
    graphics.setSprite(*this, m_quad);
    graphics.draw();
}

void Sprite::setX(float x)
{
    if (x == GameNode::getX())
        return;
    GameNode::setX(x);
    markDirty();
}

void Sprite::setY(float y)
{
    if (y == GameNode::getY())
        return;
    GameNode::setY(y);
    markDirty();
}

Rectangle_t<float> Sprite::getRect() const
{
    const Rectangle_t<float>& quad = m_quad->getRect();
    return Rectangle_t<float>(quad.x + getX(), quad.y + getY(), quad.width, quad.height);
}

Point_t<float> Sprite::globalToLocal(float x, float y)
{
    // The anchor is added before mirroring, because the flips mirror within the quad's box. With
    // width 100 and anchor x 50, node x -20 becomes 30, and flipped 70.
    Point_t<float> point = GameNode::globalToLocal(x, y);
    point.x += m_anchor.x;
    point.y += m_anchor.y;
    if (getFlipHorizontal())
        point.x = getWidth() - point.x;
    if (getFlipVertical())
        point.y = getHeight() - point.y;
    return point;
}

bool Sprite::getInverseLocalMatrix(Matrix3x3& matrix)
{
    if (!hasTransform())
        return false;
    matrix = getInverseMatrix();
    return true;
}

Point_t<float> Sprite::localToGlobal(float x, float y)
{
    // Undoes globalToLocal in reverse order: flipped x 70 of width 100 becomes 30, and less the
    // anchor's 50 gives node x -20.
    if (getFlipHorizontal())
        x = getWidth() - x;
    if (getFlipVertical())
        y = getHeight() - y;
    return GameNode::localToGlobal(x - m_anchor.x, y - m_anchor.y);
}

bool Sprite::getLocalMatrix(Matrix3x3& matrix)
{
    // On false the caller's matrix is left unwritten.
    if (!hasTransform())
        return false;
    matrix = getMatrix();
    return true;
}

BoundingBox Sprite::getBounds(const Matrix3x3& matrix)
{
    BoundingBox box;
    if (getWidth() <= 0.0f || getHeight() <= 0.0f)
        return box;
    // A copy is transformed, so the sprite's own quad stays in its untransformed space.
    Quad quad(*m_quad);
    Matrix3x3 transform(matrix);
    // The given matrix counts even when the sprite has no transform of its own: a child at its
    // parent's origin still stands where its parent stands.
    applyTransform(transform);
    quad.transform(transform);
    const Rectangle_t<float>& bounds = quad.getBounds();
    // Taking the minimum and maximum of both edges keeps the box ordered even for a negative
    // extent: x 10 with width -4 gives 6 to 10.
    box.minX = std::fmin(bounds.x, bounds.x + bounds.width);
    box.maxX = std::fmax(bounds.x, bounds.x + bounds.width);
    box.minY = std::fmin(bounds.y, bounds.y + bounds.height);
    box.maxY = std::fmax(bounds.y, bounds.y + bounds.height);
    return box;
}

bool Sprite::isInside(float x, float y)
{
    // One axis without extent is enough to fail the test, although setSize keeps such a quad: 50
    // by 0 is stored but never hit.
    if (getWidth() <= 0.0f || getHeight() <= 0.0f)
        return false;
    return m_quad->contains(globalToLocal(x, y));
}

float Sprite::getLeft()
{
    return getX() - m_anchor.x;
}

float Sprite::getTop()
{
    return getY() - m_anchor.y;
}

void Sprite::setWidth(float width)
{
    // Goes through the virtual setSize, so an override there also sees changes of a single side.
    setSize(width, getHeight());
}

void Sprite::setHeight(float height)
{
    setSize(getWidth(), height);
}

void Sprite::setSize(float width, float height)
{
    if (width == getWidth() && height == getHeight())
        return;
    if (width > kEmptySize || height > kEmptySize)
        m_quad->setRect(Rectangle_t<float>(0.0f, 0.0f, width, height));
    else
        m_quad = std::make_shared<Quad>();
    // Read back from the quad, since the arguments no longer apply when a tiny size was replaced
    // by an empty quad.
    updateAnchorAndPivot(getWidth(), getHeight());
}

void Sprite::updateAnchorFor(AnchorPoint& point, float width, float height)
{
    point.update(width, height);
    markDirty();
}

void Sprite::updateAnchorAndPivot(float width, float height)
{
    updateAnchorFor(m_anchor, width, height);
    updateAnchorFor(m_pivot, width, height);
}

// Sets the quad directly instead of calling setSize, because the quad and the anchor box differ
// for trimmed frames. A 60 by 40 frame with offset (2, 5) gets a 60 by 40 quad, but its anchor and
// pivot are placed in a box of 64 by 50.
void Sprite::sizeFromFrame()
{
    if (!m_imageFrame)
    {
        setSize(0.0f, 0.0f);
        return;
    }
    const Rectangle_t<int>& pixels = m_imageFrame->getPixelRect();
    const Point_t<float>& offset = m_imageFrame->getOffset();
    const float width = static_cast<float>(pixels.width);
    const float height = static_cast<float>(pixels.height);
    m_quad->setRect(Rectangle_t<float>(0.0f, 0.0f, width, height));
    // The anchor box is the untrimmed picture, trimmed equally on both sides.
    updateAnchorAndPivot(width + 2.0f * offset.x, height + 2.0f * offset.y);
}

void Sprite::setAnchor(int alignment)
{
    if (!isAlignment(alignment))
        return;
    GraphicsSettings::setAnchor(alignment);
    // Uses the quad's current size; under autoSize the next change of frame places the point again
    // in the untrimmed box.
    updateAnchorFor(m_anchor, getWidth(), getHeight());
    if (m_linkPivot)
        updateAnchorFor(m_pivot, getWidth(), getHeight());
}

void Sprite::setAnchor(const AnchorPoint& anchor)
{
    GraphicsSettings::setAnchor(anchor);
    updateAnchorFor(m_anchor, getWidth(), getHeight());
    if (m_linkPivot)
        updateAnchorFor(m_pivot, getWidth(), getHeight());
}

void Sprite::setPivot(int alignment)
{
    if (!isAlignment(alignment))
        return;
    GraphicsSettings::setPivot(alignment);
    updateAnchorFor(m_pivot, getWidth(), getHeight());
}

void Sprite::setPivot(const AnchorPoint& pivot)
{
    GraphicsSettings::setPivot(pivot);
    updateAnchorFor(m_pivot, getWidth(), getHeight());
}

void Sprite::moveByAnchorChange(float oldX, float oldY)
{
    setX(getX() + m_anchor.x - oldX);
    setY(getY() + m_anchor.y - oldY);
}

// The old offsets are saved first because setAnchor overwrites them. At x 100, an anchor going
// from 0 to 50 moves the node to 150, so the left edge stays at 100. An invalid alignment changes
// no offset and so moves nothing.
void Sprite::relocateAnchor(int alignment)
{
    const float oldX = m_anchor.x;
    const float oldY = m_anchor.y;
    setAnchor(alignment);
    moveByAnchorChange(oldX, oldY);
}

void Sprite::relocateAnchor(const AnchorPoint& anchor)
{
    const float oldX = m_anchor.x;
    const float oldY = m_anchor.y;
    setAnchor(anchor);
    moveByAnchorChange(oldX, oldY);
}

void Sprite::relocateAnchorWithChildren(const AnchorPoint& anchor)
{
    const float oldX = m_anchor.x;
    const float oldY = m_anchor.y;
    relocateAnchor(anchor);
    const float dx = m_anchor.x - oldX;
    const float dy = m_anchor.y - oldY;
    // Children are placed relative to this node, so its shift is taken off each. If the node moved
    // from 100 to 150, a child at 10 goes to -40 and still stands at 110.
    for (GameNode* child = firstChild(); child; child = child->getSibling())
    {
        child->setX(child->getX() - dx);
        child->setY(child->getY() - dy);
    }
}

void Sprite::relocatePivot(int alignment)
{
    if (!isAlignment(alignment))
        return;
    // Only the type is filled in; setPivot works out the offsets from the quad's size.
    AnchorPoint pivot;
    pivot.type = alignment;
    relocatePivot(pivot);
}

void Sprite::relocatePivot(const AnchorPoint& pivot)
{
    // The matrix may be stale, so it is rebuilt before its translation is read, and again after
    // the pivot changes. The difference goes into the position: a translation going from 30 to 45
    // lowers x by 15.
    updateMatrix();
    const float tx = getMatrix().m2;
    const float ty = getMatrix().m5;
    setPivot(pivot);
    updateMatrix();
    setLocation(getX() + tx - getMatrix().m2, getY() + ty - getMatrix().m5);
}

void Sprite::setTooltip(const UTF8String& text)
{
    if (text.str().empty())
    {
        m_tooltip.reset();
        return;
    }
    // The text may be shared with copies of this sprite; they keep theirs.
    if (m_tooltip && m_tooltip.use_count() == 1)
        *m_tooltip = text;
    else
        m_tooltip = std::make_shared<UTF8String>(text);
}

UTF8String Sprite::getTooltip() const
{
    return m_tooltip ? *m_tooltip : UTF8String();
}

void Sprite::setFrame(int frame)
{
    if (frame == m_currentFrame)
        return;
    // The index is stored even without an image. If the image gives no frame for it, autoSize
    // shrinks the quad to empty.
    m_currentFrame = frame;
    if (m_image)
        setImageFrame(m_image->getFrame(frame));
}

int Sprite::getFrameCount() const
{
    return m_image ? m_image->getFrameCount() : 1;
}

void Sprite::setImage(const std::shared_ptr<Image>& image)
{
    if (image == m_image)
        return;
    m_image = image;
    // The first frame is shown directly because setFrame(0) below returns early when the index is
    // already 0.
    setImageFrame(m_image ? m_image->getFirstFrame() : nullptr);
    // Needed here as well, since setImageFrame skips the sizing when the new image's first frame
    // is the one already shown.
    if (m_autoSize)
        sizeFromFrame();
    setFrame(0);
}

void Sprite::setImageFrame(std::shared_ptr<ImageFrame> frame)
{
    if (frame == m_imageFrame)
        return;
    // The base class must store the frame before sizeFromFrame, which reads m_imageFrame.
    GraphicsSettings::setImageFrame(std::move(frame));
    if (m_autoSize)
        sizeFromFrame();
}

float Sprite::getWidth() const
{
    return m_quad->getRect().width;
}

float Sprite::getHeight() const
{
    return m_quad->getRect().height;
}

void Sprite::setClipRect(const Rectangle_t<float>& rect)
{
    // The region may be shared with copies of this sprite, or held by a drawing in progress.
    if (!m_clip || m_clip.use_count() > 1)
        m_clip = std::make_shared<ClipRegion>();
    m_clip->setRect(rect);
}

void Sprite::setClipRect(float x, float y, float width, float height)
{
    setClipRect(Rectangle_t<float>(x, y, width, height));
}

std::string Sprite::toString() const
{
    const float x = getX();
    const float y = getY();
    const int width = truncatedSize(getWidth());
    const int height = truncatedSize(getHeight());
    const double alpha = getAlpha();
    // Both coordinates must be whole for the integer form. At (12, 7.5) with size 64.9 by 32 and
    // alpha 1 the added text is "12.0,7.5 64x32 a=1.0 ".
    if (isWholeInt(x) && isWholeInt(y))
        return GameNode::toString() + formatString("%d,%d %dx%d %s=%.1f ", static_cast<int>(x),
                                                   static_cast<int>(y), width, height, "a", alpha);
    return GameNode::toString() + formatString("%.1f,%.1f %dx%d %s=%.1f ", static_cast<double>(x),
                                               static_cast<double>(y), width, height, "a", alpha);
}

void Sprite::reset()
{
    GameNode::reset();
    resetSettings();
    // Cleared in place, which keeps the pointer non-null for the methods that use it unchecked.
    m_quad->clear();
    m_clip.reset();
    m_image.reset();
    m_tooltip.reset();
    m_currentFrame = 0;
    m_command.clear();
    m_autoSize = true;
    if (m_frameAnimation)
    {
        // Marked as removed before the pointer is dropped, for the same reason as in the
        // destructor.
        m_frameAnimation->setRemoved(true);
        m_frameAnimation.reset();
    }
}

} // namespace Tovan2
