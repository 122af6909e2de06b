#pragma once
// The per-frame drawing context. It takes the drawing settings of one sprite at a time, turns them
// into vertices and indices in the renderer's locked vertex and index buffers, and records them as
// batches that go to the renderer at the end of the frame, equal neighbours merged into one draw.
// While the scene graph is walked it keeps the colour, clip and transform stacks of the parents.
//
// The renderer's main context draws into the back buffer; images that are render targets get
// contexts of their own, which may run a frame in the middle of the main one. A process-wide stack
// of active contexts lets those frames nest over the one pair of buffers: the innermost frame must
// end first.
#include <memory>

#include "engine/core/containers/ROVodiru.h"
#include "engine/core/geometry/Color.h"
#include "engine/core/geometry/Matrix3x3.h"
#include "engine/core/geometry/Quad.h"
#include "engine/core/geometry/Rectangle.h"
#include "engine/core/object/BaseObject.h"
#include "engine/render/clip/ClipOutput.h"
#include "engine/render/clip/Clipping.h"
#include "engine/render/graphics/BatchEntry.h"
#include "engine/render/graphics/GraphicsSettings.h"
#include "engine/render/image/VertexBuffer.h"

namespace Tovan2
{

class ImageFrame;
class iRenderTarget;
class Renderer;

class Graphics : public GraphicsSettings, public BaseObject
{
public:
    static constexpr int INITIAL_BATCH_ENTRIES = 20;
    static constexpr int BATCH_LIST_GROWTH = 100;
    // How far beyond the frame the root clip region reaches: quads that stick out of the frame by
    // less than this are drawn without being cut.
    static constexpr float ROOT_REGION_MARGIN = 1024.0f;

    // The renderer must outlive the context.
    Graphics(Renderer* renderer, std::shared_ptr<iRenderTarget> target);
    // Leaves the active contexts when destroyed in the middle of a frame.
    ~Graphics() override;

    // Starts a frame: the outermost frame locks the renderer's buffers, discarding what they held.
    // False when a lock fails (the renderer is then told its device is lost).
    bool beginFrame();
    // Ends the frame and draws its batches into the render target. True when they were drawn and
    // the frame may be presented; false when nothing was drawn or the scene failed.
    bool endFrame();
    bool isInFrame() const { return m_inFrame; }

    // Takes the sprite's settings, its quad (shared, not owned) and its position.
    void setSprite(const GraphicsSettings& sprite, const std::shared_ptr<Quad>& quad);
    // The settings and their position.
    void copyFrom(const GraphicsSettings& other) override;
    void copySettings(const GraphicsSettings& other) { copyFrom(other); }
    // The settings' defaults and the origin.
    bool resetSettings() override;
    void setQuad(const std::shared_ptr<Quad>& quad);
    // Reuses the quad the context made for itself, or makes one.
    void setRect(const Rectangle_t<float>& rect);
    const std::shared_ptr<Quad>& getSourceQuad() const { return m_sourceQuad; }

    float getX() const override { return m_x; }
    float getY() const override { return m_y; }

    // The settings' colour times the inherited one, except for what the settings ignore.
    Color getDrawColor() const;
    // out := the parents' transform (unless ignored), then the settings' own step; roundPos puts
    // the translation on whole pixels. True when any transform applies.
    virtual bool getTransform(Matrix3x3& out);
    // The source quad on the screen; false (out cleared) without one.
    bool getScreenQuad(Quad& out);

    void pushColor(const Color& color);
    void pushColorRGB(float red, float green, float blue);
    void pushAlpha(float alpha);
    void pushTransform(const Matrix3x3& matrix);
    void pushTranslation(float x, float y);
    // Both map the region by the current transform and intersect it with the current clip, except
    // that the root region (the frame and a wide margin) is not intersected.
    void pushClipRect(const Rectangle_t<float>& rect);
    void pushClip(const FansF& region);
    // Popping an empty stack does nothing; the root clip region is never popped.
    void popColor();
    void popTransform();
    void popClip();

    int getColorDepth() const { return m_colorStack.size(); }
    int getTransformDepth() const { return m_transformStack.size(); }
    int getClipDepth() const { return m_clipStack.size(); }
    const FansF& getClipTop() const { return *m_clipStack[m_clipStack.size() - 1]; }
    const Rectangle_t<float>& getFrameRect() const { return m_frameRect; }

    // Draws by the settings' draw mode: the image frame on the quad, a filled quad, or its outline.
    void draw();
    // Draws as if the position were moved by (dx, dy).
    void drawOffset(float dx, float dy);
    // The screen quad filled with the draw colour.
    void drawColorRect();
    // A rectangle in the drawn node's coordinates filled with the draw colour.
    void fillRect(const Rectangle_t<float>& rect);
    // The outline of the screen quad, on its inner pixels.
    void drawLines();
    void drawLine(float x1, float y1, float x2, float y2);
    // Clears the render target to the draw colour at this point of the frame.
    void clear();
    // One quad as two triangles; without a frame untextured.
    void drawTexturedQuad(const Quad& quad, const ImageFrame* frame, bool blendEnabled);
    // The polygons of a clip output as triangle fans.
    void drawClippedPolygon(const ClipOutput& output, const ImageFrame* frame, bool blendEnabled);
    // Reserves vertices and indices in the locked buffers. When they are full, the frame's batches
    // so far are drawn and the buffers emptied first (drawAndEmptyBuffers); null (nothing
    // reserved) when they are not locked, or still too full. The entry holds until the next
    // reservation.
    BatchEntry* allocBatch(int vertices, int indices);
    // Hands the recorded batches to the renderer, merging neighbours of equal state.
    void flushBatches();

    int getBatchCount() const { return m_batchCount; }
    const BatchEntry& getBatch(int index) const { return m_batches[index]; }
    const std::shared_ptr<iRenderTarget>& getRenderTarget() const { return m_target; }
    Renderer* getRenderer() const { return m_renderer; }

private:
    void pushRegion(const std::shared_ptr<FansF>& region);
    void drawImage();
    // Clips the work quad as decided and draws what is left; mask selects the attributes kept.
    void drawWorkQuad(int decision, int attributes, const ImageFrame* frame, bool blendEnabled);
    bool mapWorkQuad();
    BatchEntry* allocLines(int vertices, int strip);
    // A batch of separate triangles, textured by the frame's image data when there is a frame.
    BatchEntry* allocTriangles(int vertices, int indices, const ImageFrame* frame, bool blendEnabled);
    void writeLineVertex(BufferVertex& out, float x, float y, uint32_t color) const;
    void leaveActiveContexts();
    void releaseBatchTextures();
    // Draws the recorded batches to the target in a scene of their own; false when the scene failed.
    bool drawBatchesToTarget();
    // The buffers cannot take the draw: when this is the only frame open, its batches so far are
    // drawn and the buffers locked again empty. False when it cannot (a frame open around it, no
    // batches, a draw larger than the empty buffers, a lost device).
    bool drawAndEmptyBuffers(int vertices, int indices);

    std::shared_ptr<iRenderTarget> m_target;
    Renderer* m_renderer;
    ROVodiru<std::shared_ptr<FansF>> m_clipStack;
    ROVodiru<Matrix3x3> m_transformStack;
    ROVodiru<Color> m_colorStack;
    Rectangle_t<float> m_frameRect;
    Quad m_workQuad;
    ClipOutput m_clipOutput;
    std::shared_ptr<Quad> m_sourceQuad;
    bool m_ownQuad = false;
    ROVodiru<BatchEntry> m_batches;
    int m_batchCount = 0;
    // Draws refused this frame because a buffer was full; logged once when the frame ends.
    int m_droppedDraws = 0;
    bool m_inFrame = false;
    // Listed among the active contexts (a frame that began with its buffers locked).
    bool m_active = false;
    float m_x = 0.0f;
    float m_y = 0.0f;
};

} // namespace Tovan2
