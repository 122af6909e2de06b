#pragma once
// The drawing attributes every drawable carries: colour and alpha, skew, scale and rotation, anchor
// and pivot, the image frame, flips, the texture tile, blend and draw modes, the inheritance flags,
// and the local matrix built from them. Sprites, labels, widgets and the drawing context derive
// from it.
//
// Transform setters store a value only when it changes and then mark the matrices dirty; the
// matrices are rebuilt on their next use. Colour, alpha, flip, tile, blend and flag changes leave
// the matrices alone.
#include "engine/core/geometry/AnchorPoint.h"
#include "engine/core/geometry/Color.h"
#include "engine/core/geometry/Matrix3x3.h"
#include "engine/core/geometry/Rectangle.h"

#include <cstdint>
#include <memory>

namespace Tovan2
{

class ImageFrame;
class LuaVar;

class GraphicsSettings
{
public:
    // The flag word. Which parent attributes the node ignores, which of its own it hands to its
    // children, and how it is drawn.
    enum eFlags : uint32_t
    {
        IgnoreParentsColor = 0x1,
        IgnoreParentsAlpha = 0x2,
        IgnoreParentsTransform = 0x4,
        ColorChildren = 0x200,
        AlphaChildren = 0x400,
        TransformChildren = 0x800,
        UseAlpha = 0x2000,
        RoundPos = 0x8000,
    };
    static constexpr uint32_t DEFAULT_FLAGS = AlphaChildren | TransformChildren | UseAlpha;

    enum eFlip : int
    {
        FlipNone = 0,
        FlipHorizontal = 1,
        FlipVertical = 2,
        FlipBoth = 3,
    };

    // The indices are shared with the renderer back ends; 6 and 7 are the renderer's own.
    enum eBlendMode : int
    {
        BlendNormal = 0,
        BlendAdditive,
        BlendMultiply,
        BlendCopy,
        BlendCopyColor,
        BlendBuffer,
    };

    enum eDrawMode : int
    {
        DrawImage = 0,
        DrawColor,
        DrawLines,
    };

    // Null-terminated name tables, indexed as the enumerations above.
    static const char* const blendModeNames[];
    static const char* const flipNames[];
    static const char* const drawModeNames[];

    GraphicsSettings();
    // Every field, the matrices included; the copy is dirty all the same.
    GraphicsSettings(const GraphicsSettings& other);
    // Assignment would bypass the frame and dirty rules; copyFrom is the operation for that.
    GraphicsSettings& operator=(const GraphicsSettings&) = delete;
    virtual ~GraphicsSettings();

    // Takes every setting of the other (the frame through setImageFrame) except the matrices,
    // which are rebuilt on use.
    virtual void copyFrom(const GraphicsSettings& other);
    // Every default, no frame, dirty. Answers true. Named apart from the node's reset, which a
    // drawable node overrides with another result type.
    virtual bool resetSettings();
    bool reset() { return resetSettings(); }
    // Reads the description keys; a key that is absent or of another type changes nothing.
    virtual void loadFromLua(const LuaVar& table);
    // Writes the keys whose values differ from the defaults.
    virtual void saveToLua(LuaVar& table);

    // Red, green and blue; the alpha stays.
    virtual void setColor(const Color& color);
    virtual const Color& getColor() const { return m_color; }
    // All four channels and the packed value, as given.
    virtual void setColorWithAlpha(const Color& color);
    virtual void setAlpha(float alpha);
    virtual void setTileRect(float x, float y, float width, float height);
    virtual void setFlipHorizontal(bool flip);
    virtual void setFlipVertical(bool flip);
    virtual void setBlendMode(int blendMode);

    virtual std::shared_ptr<ImageFrame> getImageFrame() const { return m_imageFrame; }
    // The frame's size in whole pixels; 0 without a frame.
    virtual int getFrameWidth() const;
    virtual int getFrameHeight() const;

    // Rebuilds the matrices when dirty. A transform whose every value lies within 0.001 of the
    // identity's gives identity matrices and counts as none.
    virtual void updateMatrix();
    virtual bool hasTransform();
    // matrix := matrix · local matrix (when there is a transform) · translation by the frame offset
    // minus the anchor (when that is not within 0.001 of zero). Answers whether anything was applied.
    virtual bool applyTransform(Matrix3x3& matrix);

    // The position the local matrix places the node at; the base stands at the origin.
    virtual float getX() const { return 0.0f; }
    virtual float getY() const { return 0.0f; }

    virtual void setSkewX(float skew);
    virtual void setSkewY(float skew);
    virtual void setScaleX(float scale);
    virtual void setScaleY(float scale);
    virtual void setScale(float scale);
    // Radians.
    virtual void setRotation(float rotation);

    // By alignment (0 to 8), placed inside the frame's size; other values are ignored. With the
    // pivot linked, the pivot gets the same alignment.
    virtual void setAnchor(int alignment);
    // Nothing happens when the type is the same (for an absolute point, also x and y). An aligned
    // point is placed inside the frame's size. With the pivot linked, the pivot becomes a copy.
    virtual void setAnchor(const AnchorPoint& anchor);
    // An absolute anchor; with the pivot linked, the pivot likewise.
    virtual void setAnchor(float x, float y);
    // The pivot setters unlink the pivot from the anchor.
    virtual void setPivot(int alignment);
    virtual void setPivot(const AnchorPoint& pivot);
    virtual void setPivot(float x, float y);

    virtual bool getLinkPivot() const { return m_linkPivot; }
    // While linked, every anchor change is copied to the pivot.
    virtual void setLinkPivot(bool link);

    // Holds the frame. A new frame whose offset differs from the old one's ((0, 0) for none) marks
    // dirty; a new size alone changes no anchor.
    void setImageFrame(std::shared_ptr<ImageFrame> frame);

    float getSkewX() const { return m_skewX; }
    float getSkewY() const { return m_skewY; }
    float getScaleX() const { return m_scaleX; }
    float getScaleY() const { return m_scaleY; }
    float getRotation() const { return m_rotation; }
    float getAlpha() const { return m_color.alpha; }
    const AnchorPoint& getAnchor() const { return m_anchor; }
    const AnchorPoint& getPivot() const { return m_pivot; }
    const Rectangle_t<float>& getTileRect() const { return m_tileRect; }
    int getFlip() const { return m_flip; }
    bool getFlipHorizontal() const { return (m_flip & FlipHorizontal) != 0; }
    bool getFlipVertical() const { return (m_flip & FlipVertical) != 0; }
    int getBlendMode() const { return m_blendMode; }
    int getDrawMode() const { return m_drawMode; }
    void setDrawMode(int drawMode) { m_drawMode = drawMode; }
    uint32_t getFlags() const { return m_flags; }
    void setFlags(uint32_t flags) { m_flags = flags; }
    bool hasFlag(uint32_t mask) const { return (m_flags & mask) != 0; }
    void setFlag(uint32_t mask, bool on);

    // The matrices as the last rebuild left them; call updateMatrix first.
    const Matrix3x3& getMatrix() const { return m_matrix; }
    const Matrix3x3& getInverseMatrix() const { return m_inverseMatrix; }
    bool isDirty() const { return m_dirty; }
    // For derived state the matrices depend on, such as a node's position.
    void markDirty() { m_dirty = true; }

protected:
    // The frame's drawing offset; (0, 0) without a frame.
    Point_t<float> getFrameOffset() const;

    float m_skewX = 0.0f;
    float m_skewY = 0.0f;
    float m_scaleX = 1.0f;
    float m_scaleY = 1.0f;
    float m_rotation = 0.0f;
    AnchorPoint m_anchor;
    AnchorPoint m_pivot;
    bool m_linkPivot = true;
    Matrix3x3 m_matrix;
    Matrix3x3 m_inverseMatrix;
    bool m_hasTransform = false;
    bool m_dirty = true;
    Color m_color;
    Rectangle_t<float> m_tileRect{0.0f, 0.0f, 1.0f, 1.0f};
    int m_flip = FlipNone;
    int m_blendMode = BlendNormal;
    std::shared_ptr<ImageFrame> m_imageFrame;
    uint32_t m_flags = DEFAULT_FLAGS;
    int m_drawMode = DrawImage;
};

} // namespace Tovan2
