#pragma once
// The engine's drawing device. It owns the vertex and index buffers every drawing context fills,
// the back buffer with the main drawing context, and the factories of textures and render-target
// images. The back ends (OpenGL, Direct3D 9, and a null one that records instead of drawing) live
// in sub-folders and supply the device steps; everything that does not depend on a device is here:
// texture limits and sizes, the dispatch of a batch to the device's primitives, render-target
// bookkeeping and the window messages that reset the device.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/containers/ROVodiru.h"
#include "engine/core/geometry/Color.h"
#include "engine/core/message/MessageSender.h"
#include "engine/core/object/BaseObject.h"

namespace Tovan2
{

struct BatchEntry;
class Graphics;
class Image;
class ImageData;
class ImageDataMemory;
class ImageManager;
class IndexBuffer;
class iRenderTarget;
class iRenderWindow;
class VertexBuffer;

class Renderer : public BaseObject, public iMessageListener
{
public:
    // Textures and render targets have sides of at most this many pixels.
    static constexpr int MAX_TEXTURE_SIDE = 1024;
    static constexpr int DEFAULT_VERTEX_CAPACITY = 40000;

    // The error codes of init and resetDevice. Every back end draws from this one set, so that one
    // table gives the text of any code whichever back end produced it.
    enum eError : int
    {
        ERROR_NONE = 0,
        ERROR_UNKNOWN = 1,
        ERROR_LIBRARY_MISSING = 2,
        ERROR_NO_WINDOW = 3,
        ERROR_NO_CREATE_FUNCTION = 4,
        ERROR_REINITIALISATION = 5,
        ERROR_CREATE_OBJECT = 6,
        ERROR_NO_ADAPTER = 7,
        ERROR_DISPLAY_MODE = 8,
        ERROR_NO_HARDWARE = 9,
        ERROR_TEXTURE_SIZE = 10,
        ERROR_NO_FITTING_MODE = 11,
        ERROR_ADAPTER_ID = 12,
        ERROR_CREATE_DEVICE = 13,
        ERROR_NULL_DEVICE = 14,
        // The OpenGL back end's own failures.
        ERROR_NO_PIXEL_FORMAT = 15,
        ERROR_NO_CONTEXT = 16,
        ERROR_EXTENSIONS = 17,
        ERROR_OPENGL_VERSION = 18,
    };

    // Flags of clear.
    enum eClearFlags : int
    {
        CLEAR_COLOR = 1,
        CLEAR_DEPTH = 2,
    };

    // How a texture stage combines the texture with the vertex colour.
    enum eTextureStage : int
    {
        // No texture: the vertex colour alone.
        TEXTURE_STAGE_DIFFUSE,
        // An alpha mask: the vertex colour, with alpha the texture's times the vertex's.
        TEXTURE_STAGE_ALPHA_MASK,
        // Texture times vertex colour, all four channels.
        TEXTURE_STAGE_MODULATE,
    };

    // The device primitive a batch is drawn as.
    enum ePrimitive : int
    {
        // Index count / 3 triangles from the index range, vertices within the vertex range.
        PRIMITIVE_INDEXED_TRIANGLES,
        // Vertex count − 2 triangles of the vertex range.
        PRIMITIVE_TRIANGLE_STRIP,
        PRIMITIVE_TRIANGLE_FAN,
        // Vertex count / 2 separate lines.
        PRIMITIVE_LINES,
        // Vertex count − 1 connected lines.
        PRIMITIVE_LINE_STRIP,
        PRIMITIVE_NONE,
    };

    // Neither is owned; both must outlive the renderer. Either may be null.
    Renderer(ImageManager* imageManager, iRenderWindow* window);
    ~Renderer() override;

    // Creates the device, the back buffer with the main context and the buffers. An error code.
    virtual int init() = 0;
    // Makes the device again after a loss or a change of display. An error code.
    virtual int resetDevice() = 0;
    // The view covers this size instead of the window's (while drawing into an image).
    virtual void setFixedViewSize(int width, int height) = 0;
    virtual void clearFixedViewSize() = 0;
    virtual bool beginScene() = 0;
    // True when the scene was carried out and may be presented.
    virtual bool endScene() = 0;
    virtual void present() = 0;
    virtual int reinitialise();
    // The loss recorded so far.
    virtual bool isDeviceLost();
    // Asks the device and records a loss.
    virtual bool checkDeviceLost();
    // Records a loss, as when a buffer lock failed.
    virtual void setDeviceLost();
    // With a target: the back buffer, and a new main context over it. With none: both go.
    virtual void setBackBuffer(const std::shared_ptr<iRenderTarget>& target);
    // Selects a row of the blend table; an index without a row leaves the factors as they are.
    virtual void setBlendMode(int index) = 0;
    virtual void setBlendEnabled(bool enabled) = 0;
    // Where batches go from now on; the view follows the target's size (the window's for the back
    // buffer). Back ends call this base form after selecting the device target.
    virtual void setRenderTarget(const std::shared_ptr<iRenderTarget>& target);
    // The texture of the next draws. Stamps its last use on the image manager's clock at every
    // selection, so that a render target drawn every frame never counts as unused. Back ends call
    // this base form after binding.
    virtual void setTexture(const std::shared_ptr<ImageData>& imageData);
    // CLEAR_COLOR clears the current target to the colour; CLEAR_DEPTH the depth buffer, if any.
    virtual void clear(const Color& color, int flags) = 0;
    // Carries out one batch: a clear, or the blend state, the texture stage and the texture, then
    // the primitive through drawPrimitive. Nothing while the device is lost, for a batch whose
    // texture is locked (being written) and for a batch whose ranges leave the buffers.
    virtual void drawBatch(const BatchEntry& batch);
    // A texture of the size with a fitted texture size, cleared to transparent white when asked;
    // empty when a side is below 1 or above MAX_TEXTURE_SIDE, or the device refuses. Safe on the
    // resource loader thread as long as makeImageData is.
    virtual std::shared_ptr<ImageData> createImageData(const std::string& name, int width, int height,
                                                       bool clear);
    // A texture that takes over the pixels of `staged` (a picture cut on the loader thread) without
    // copying them; empty, with `staged` untouched, where the back end cannot do that or its
    // textures need another size. The caller then copies into a createImageData texture.
    std::shared_ptr<ImageData> takeImageData(ImageDataMemory& staged);
    // A texture that is also a render target (an iRenderTarget), with or without alpha; refused
    // as createImageData.
    virtual std::shared_ptr<ImageData> createRenderTarget(const std::string& name, int width, int height,
                                                          bool alpha, bool clear);
    // An image of one frame over createImageData; empty when that refuses.
    std::shared_ptr<Image> createImage(const std::string& name, int width, int height, bool clear);
    // An image of one frame over createRenderTarget with alpha and without clearing.
    std::shared_ptr<Image> createRenderImage(const std::string& name, int width, int height);
    // A copy of the back buffer's pixels; empty where the back end cannot read it.
    virtual std::shared_ptr<ImageData> getBackBufferImage();
    // Runs once per batch after its vertices are written: a back end that draws from its own
    // vertex form converts the batch's range here.
    virtual void prepareBatch(const BatchEntry& batch);
    virtual void evictResources();
    // Passes a cursor change to the window (or shows it on the device).
    virtual void updateCursor();
    virtual void updateProjection() = 0;

    // Window messages reset the device or update the cursor.
    void onMessage(const Message& message) override;

    // Both sides within 1 … MAX_TEXTURE_SIDE.
    bool fitsTexture(int width, int height) const;
    // The texture size the device needs for an image: square and/or powers of two as required.
    void fitTextureSize(int& width, int& height) const;
    // Drops the buffers, the back buffer, the main context, the current target and texture.
    virtual void releaseResources();
    // The text of an init or reset error code of any back end.
    static const char* getErrorText(int code);

    // The device primitive of a batch; PRIMITIVE_NONE for a clear or an unknown form.
    static ePrimitive primitiveOf(const BatchEntry& batch);
    // The stage a texture (or none) is drawn with.
    static eTextureStage textureStageOf(const ImageData* texture);

    bool isInitialised() const { return m_initialised; }
    bool hasSeparateBlend() const { return m_separateBlend; }
    bool getVerticalSync() const { return m_verticalSync; }
    void setVerticalSync(bool on) { m_verticalSync = on; }
    bool needsPowerOfTwoTextures() const { return m_powerOfTwoTextures; }
    bool needsSquareTextures() const { return m_squareTextures; }
    bool isWideScreenContent() const { return m_wideScreenContent; }
    void setWideScreenContent(bool on) { m_wideScreenContent = on; }
    bool getAlwaysPad() const { return m_alwaysPad; }
    void setAlwaysPad(bool on) { m_alwaysPad = on; }
    bool hasZBuffer() const { return m_zBuffer; }
    void setZBuffer(bool on) { m_zBuffer = on; }
    int getMaxTextureWidth() const { return m_maxTextureWidth; }
    int getMaxTextureHeight() const { return m_maxTextureHeight; }
    int getVertexCapacity() const { return m_vertexCapacity; }
    // Takes effect at init; at least 4, at most what 16-bit indices reach.
    void setVertexCapacity(int capacity);

    const std::shared_ptr<iRenderTarget>& getBackBuffer() const { return m_backBuffer; }
    const std::shared_ptr<Graphics>& getMainContext() const { return m_mainContext; }
    // The contexts whose frames are open, innermost last: nested frames (render targets drawn in
    // the middle of the main frame) share this renderer's one pair of buffers.
    ROVodiru<Graphics*>& getActiveContexts() { return m_activeContexts; }
    int getActiveContextCount() const { return m_activeContexts.size(); }
    const std::shared_ptr<iRenderTarget>& getCurrentRenderTarget() const { return m_currentRenderTarget; }
    const std::shared_ptr<ImageData>& getCurrentTexture() const { return m_currentTexture; }
    VertexBuffer* getVertexBuffer() const { return m_vertexBuffer.get(); }
    IndexBuffer* getIndexBuffer() const { return m_indexBuffer.get(); }
    ImageManager* getImageManager() const { return m_imageManager; }
    iRenderWindow* getWindow() const { return m_window; }
    // The window's view size; 0 without a window.
    int getWindowViewWidth() const;
    int getWindowViewHeight() const;
    // The image manager's clock in milliseconds; 0 without one. Main thread only.
    int64_t getClockTime() const;
    // The clock as the image manager's last frame read it: the creation stamp of textures, which
    // the resource loader thread makes too.
    int64_t getCreationTime() const;

protected:
    // The device steps of the back ends.

    // Image data of the back end's kind with the image and the fitted texture size; registered
    // with the image manager where the back end keeps its textures there. Empty on failure.
    virtual std::shared_ptr<ImageData> makeImageData(const std::string& name, int width, int height,
                                                     int textureWidth, int textureHeight) = 0;
    // Image data of the back end's kind over the pixels of `staged`, whose size is already a
    // texture size; registered as makeImageData registers. Empty where the back end cannot.
    virtual std::shared_ptr<ImageData> makeImageDataFrom(ImageDataMemory& staged);
    // Render-target image data (also an iRenderTarget, its self-pointer set).
    virtual std::shared_ptr<ImageData> makeRenderTarget(const std::string& name, int width, int height,
                                                        int textureWidth, int textureHeight, bool alpha) = 0;
    // Only called when the mode changes.
    virtual void setTextureStage(eTextureStage stage) = 0;
    // Draws the batch's range as the primitive, with the state drawBatch has set.
    virtual void drawPrimitive(ePrimitive primitive, const BatchEntry& batch) = 0;

    // The buffers every context fills: the vertex buffer of the vertex capacity, the index buffer
    // of 3/2 of it.
    void setBuffers(std::shared_ptr<VertexBuffer> vertexBuffer, std::shared_ptr<IndexBuffer> indexBuffer);
    int getIndexCapacity() const { return m_vertexCapacity / 2 * 3; }
    // Lists image data with the image manager (a plain texture, or a render target).
    void registerImageData(const std::shared_ptr<ImageData>& imageData, bool isTexture);
    // Forgets the stage mode, so that the next batch sets it again (after a device reset).
    void forgetTextureStage() { m_textureStageKnown = false; }

    bool m_initialised = false;
    bool m_separateBlend = true;
    bool m_verticalSync = true;
    bool m_powerOfTwoTextures = false;
    bool m_squareTextures = false;
    bool m_wideScreenContent = false;
    bool m_alwaysPad = true;
    bool m_zBuffer = false;
    bool m_deviceLost = false;
    int m_maxTextureWidth = MAX_TEXTURE_SIDE;
    int m_maxTextureHeight = MAX_TEXTURE_SIDE;
    int m_vertexCapacity = DEFAULT_VERTEX_CAPACITY;

private:
    bool isBatchInRange(const BatchEntry& batch) const;

    ImageManager* m_imageManager;
    iRenderWindow* m_window;
    std::shared_ptr<iRenderTarget> m_backBuffer;
    std::shared_ptr<VertexBuffer> m_vertexBuffer;
    std::shared_ptr<IndexBuffer> m_indexBuffer;
    std::shared_ptr<iRenderTarget> m_currentRenderTarget;
    std::shared_ptr<ImageData> m_currentTexture;
    // Before the main context, which leaves it when it dies.
    ROVodiru<Graphics*> m_activeContexts;
    std::shared_ptr<Graphics> m_mainContext;
    eTextureStage m_textureStage = TEXTURE_STAGE_DIFFUSE;
    bool m_textureStageKnown = false;
};

} // namespace Tovan2
