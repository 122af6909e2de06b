#pragma once
// The engine's drawable node: a node with drawing settings that shows one frame of an image on its
// own quad. It keeps an optional clip rectangle, tooltip text and command, and sizes its quad from
// the shown frame while autoSize is on. Dialogs, labels, widgets, scenes and every world object of
// the game derive from it.
//
// Quad space is node space shifted by the anchor: the anchor point of the sprite's box sits at the
// node's position, and rotation, scale and skew turn about the pivot. The quad is never null and
// always the sprite's own; the image, clip region and tooltip text may be shared with copies.
#include "engine/core/node/GameNode.h"
#include "engine/core/text/UTF8String.h"
#include "engine/render/graphics/GraphicsSettings.h"
#include "engine/scene/modifiers/kinds/iSpriteFrames.h"

#include <memory>
#include <string>

namespace Tovan2
{

class Image;
class ImageFrame;
class ModifierFrame;
class Quad;

class Sprite : public GameNode, public GraphicsSettings, public iSpriteFrames
{
public:
    // At (0, 0) without an image.
    Sprite();
    // At x, y showing the image's first frame.
    Sprite(float x, float y, std::shared_ptr<Image> image);
    // At x, y with a quad of that size and no image.
    Sprite(float x, float y, float width, float height);
    // Shares the other's clip region, image and tooltip, copies its quad and frame index; the
    // command is empty, autoSize on, and there is no frame animation.
    Sprite(const Sprite& other);
    Sprite& operator=(const Sprite&) = delete;
    // The frame animation goes with the sprite (the animation tree hears of the death).
    ~Sprite() override;

    // ---- node face ----

    // The property-file keys of a sprite after the node's.
    void loadFromProperties(const PropertyNode* node) override;
    // The node's keys, the drawing settings' keys, then the sprite's.
    void set(const LuaVar& description) override;
    // Node and drawing defaults, an empty quad, no clip, image or tooltip, frame 0, no command,
    // autoSize on, the frame animation removed.
    void reset() override;
    // The node's and the settings' keys, then "image", "currentFrame", "command", "autoSize" and
    // "tooltip" where they differ from the defaults.
    void saveToLua(LuaVar& table) override;

    const std::shared_ptr<ClipRegion>& getClipRegion() override { return m_clip; }
    // Hands the settings, the quad and the position to the context, which draws them.
    void draw(Graphics& graphics) override;

    float getX() const override { return GameNode::getX(); }
    float getY() const override { return GameNode::getY(); }
    // Each stores only a change, and then marks the transform dirty.
    void setX(float x) override;
    void setY(float y) override;
    // The quad's rectangle moved by the position; anchor and transform are not applied.
    Rectangle_t<float> getRect() const override;
    // A screen point in quad space (node space plus the anchor, then mirrored by the flips).
    Point_t<float> globalToLocal(float x, float y) override;
    // False when the sprite has no transform.
    bool getInverseLocalMatrix(Matrix3x3& matrix) override;
    // A quad-space point on the screen.
    Point_t<float> localToGlobal(float x, float y) override;
    bool getLocalMatrix(Matrix3x3& matrix) override;
    // The box of the quad under the matrix and the sprite's own transform; empty for an empty quad.
    BoundingBox getBounds(const Matrix3x3& matrix) override;
    // Whether the screen point falls on the quad (transparent pixels count as inside).
    bool isInside(float x, float y) override;
    bool hasTooltip() const override { return m_tooltip != nullptr; }
    // The node's animation keys, then the sprite's (alpha, colour, rotation, scale, skew, frames,
    // blink).
    void parseAnimation(std::shared_ptr<Modifier>& out, AnimTree* tree, const LuaVar& description,
                        int durationMs) override;

    // ---- operations added by the sprite ----

    // The box's left and top edges: the position minus the anchor.
    virtual float getLeft();
    virtual float getTop();
    virtual void setWidth(float width);
    virtual void setHeight(float height);
    // Sizes the quad (both at most 0.001 gives an empty quad) and re-places anchor and pivot in it.
    virtual void setSize(float width, float height);
    // Changes the anchor and moves the node so that the picture stays where it is on screen.
    virtual void relocateAnchor(int alignment);
    virtual void relocateAnchor(const AnchorPoint& anchor);
    // As relocateAnchor, and the direct children keep their screen places too.
    virtual void relocateAnchorWithChildren(const AnchorPoint& anchor);
    // Changes the pivot and moves the node so that the picture does not move.
    virtual void relocatePivot(int alignment);
    virtual void relocatePivot(const AnchorPoint& pivot);
    // An empty text removes the tooltip.
    virtual void setTooltip(const UTF8String& text);
    // Stores the index and shows that frame of the image (nothing for an index outside it);
    // neither clamped nor wrapped. Nothing happens for the index already stored.
    void setFrame(int frame) override;
    virtual const std::shared_ptr<Image>& getImage() const { return m_image; }
    // Shows the new image's first frame at index 0; nothing for the image already held.
    virtual void setImage(const std::shared_ptr<Image>& image);
    // Shows the frame; with autoSize the quad takes its size.
    virtual void setImageFrame(std::shared_ptr<ImageFrame> frame);

    // ---- drawing settings face ----

    // Placed inside the quad's box rather than the frame's.
    void setAnchor(int alignment) override;
    void setAnchor(const AnchorPoint& anchor) override;
    void setPivot(int alignment) override;
    void setPivot(const AnchorPoint& pivot) override;
    using GraphicsSettings::setAnchor;
    using GraphicsSettings::setPivot;

    // ---- frames of the frame animation ----

    // The image's frame count; 1 without an image.
    int getFrameCount() const override;
    int getFrame() const override { return m_currentFrame; }

    // ---- plain operations ----

    float getWidth() const;
    float getHeight() const;
    const std::shared_ptr<Quad>& getQuad() const { return m_quad; }
    // Makes the clip region exactly this rectangle (made on first use).
    void setClipRect(const Rectangle_t<float>& rect);
    void setClipRect(float x, float y, float width, float height);
    // Removes the clip: the sprite and its subtree are drawn whole again.
    void clearClip() { m_clip.reset(); }
    // Takes effect at the next change of frame; nothing is resized now.
    void setAutoSize(bool autoSize) { m_autoSize = autoSize; }
    bool getAutoSize() const { return m_autoSize; }
    // A copy of the tooltip text; empty without one.
    UTF8String getTooltip() const;
    const std::string& getCommand() const { return m_command; }
    void setCommand(const std::string& command) { m_command = command; }

    // Replaces the sprite's own frame animation by a looping one over the whole image, one frame
    // per frameTimeMs, added to the application's animation tree (when there is one).
    std::shared_ptr<ModifierFrame> newFrameAnimation(int frameTimeMs, int direction = 0);
    const std::shared_ptr<ModifierFrame>& getFrameAnimation() const { return m_frameAnimation; }

    // The node's text, then position, size and alpha.
    std::string toString() const override;

    // The class "Sprite" (base "GameNode", registered first when missing) with its methods.
    static void registerLuaClass(LuaState& host);

    // Makes sprites for the object factory.
    static std::shared_ptr<Factory> createFactory();

private:
    // The quad takes the frame's size; anchor and pivot are placed in the untrimmed picture.
    void sizeFromFrame();
    // Re-places anchor and pivot in a box of that size, marking the transform dirty.
    void updateAnchorAndPivot(float width, float height);
    void updateAnchorFor(AnchorPoint& point, float width, float height);
    // Moves the node by the change of the anchor since (oldX, oldY).
    void moveByAnchorChange(float oldX, float oldY);

    std::shared_ptr<Quad> m_quad;
    std::shared_ptr<ClipRegion> m_clip;
    int m_currentFrame = 0;
    std::shared_ptr<Image> m_image;
    std::shared_ptr<UTF8String> m_tooltip;
    std::string m_command;
    bool m_autoSize = true;
    std::shared_ptr<ModifierFrame> m_frameAnimation;
};

} // namespace Tovan2
