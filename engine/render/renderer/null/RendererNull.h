#pragma once
// The null back end: a renderer without a device that records every device call instead of
// drawing (the way a dummy video driver stands in for a display). Tests read the record to see
// what a frame drew; benchmarks measure the engine's side of drawing without a device's. The record
// holds one frame: a present ends it, and the next frame's first scene or call starts a new one,
// so a headless game running for hours keeps no more than its last frame's calls.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/geometry/Color.h"
#include "engine/render/graphics/BatchEntry.h"
#include "engine/render/image/VertexBuffer.h"
#include "engine/render/renderer/BlendTable.h"
#include "engine/render/renderer/Renderer.h"

namespace Tovan2
{

class BufferNull;
class IndexBufferNull;
class VertexBufferNull;

// One device call: a clear of the current target, or one primitive with the state it drew with.
struct RecordedCall
{
    enum eType
    {
        TYPE_CLEAR,
        TYPE_DRAW,
    };

    eType type = TYPE_DRAW;
    // Where it went; identity only.
    const iRenderTarget* target = nullptr;
    // Clears.
    Color color;
    int clearFlags = 0;
    // Draws.
    Renderer::ePrimitive primitive = Renderer::PRIMITIVE_NONE;
    int firstVertex = 0;
    int vertexCount = 0;
    int firstIndex = 0;
    int indexCount = 0;
    const ImageData* texture = nullptr;
    int blendMode = 0;
    bool blendEnabled = false;
    Renderer::eTextureStage stage = Renderer::TEXTURE_STAGE_DIFFUSE;
    // With geometry kept: the vertex range and the index range as the device read them.
    std::vector<BufferVertex> vertices;
    std::vector<uint16_t> indices;
};

class RendererNull : public Renderer
{
public:
    RendererNull(ImageManager* imageManager, iRenderWindow* window);
    ~RendererNull() override;

    // A back buffer of the window's view size, the buffers; the result set by setInitResult.
    int init() override;
    // Clears the recorded loss; the result set by setResetResult.
    int resetDevice() override;
    void setFixedViewSize(int width, int height) override;
    void clearFixedViewSize() override;
    bool beginScene() override;
    // False while the device is lost or when told to fail.
    bool endScene() override;
    void present() override;
    void setBlendMode(int index) override;
    void setBlendEnabled(bool enabled) override;
    // Makes a dropped device copy again, as a device does when a texture is used.
    void setTexture(const std::shared_ptr<ImageData>& imageData) override;
    void clear(const Color& color, int flags) override;
    // A render target named "BackBuffer" of the back buffer's size.
    std::shared_ptr<ImageData> getBackBufferImage() override;
    void updateProjection() override;

    // The calls since the last present's frame ended: the frame being drawn, or the one presented
    // last until the next one begins.
    const std::vector<RecordedCall>& getCalls() const { return m_calls; }
    int getDrawCallCount() const;
    void clearRecord() { m_calls.clear(); }
    // Copy each call's vertex and index ranges into the record (on by default).
    void setKeepGeometry(bool keep) { m_keepGeometry = keep; }

    int getBeginSceneCount() const { return m_beginScenes; }
    int getEndSceneCount() const { return m_endScenes; }
    int getPresentCount() const { return m_presents; }
    int getResetCount() const { return m_resets; }
    // The view's size: the fixed size while set, else the window's.
    int getViewWidth() const;
    int getViewHeight() const;
    bool hasFixedViewSize() const { return m_fixedView; }
    const BlendTableRow* getBlendRow() const { return m_blendRow; }
    bool isBlendEnabled() const { return m_blendEnabled; }
    eTextureStage getTextureStage() const { return m_stage; }

    void setInitResult(int code) { m_initResult = code; }
    void setResetResult(int code) { m_resetResult = code; }
    void setFailBeginScene(bool fail) { m_failBeginScene = fail; }
    void setFailEndScene(bool fail) { m_failEndScene = fail; }
    void setTextureRules(bool powerOfTwo, bool square)
    {
        m_powerOfTwoTextures = powerOfTwo;
        m_squareTextures = square;
    }

    BufferNull* getBackBufferNull() const;
    VertexBufferNull* getVertexBufferNull() const;
    IndexBufferNull* getIndexBufferNull() const;

protected:
    // Registered with the image manager, as the Direct3D back end registers its textures.
    std::shared_ptr<ImageData> makeImageData(const std::string& name, int width, int height, int textureWidth,
                                             int textureHeight) override;
    std::shared_ptr<ImageData> makeRenderTarget(const std::string& name, int width, int height,
                                                int textureWidth, int textureHeight, bool alpha) override;
    void setTextureStage(eTextureStage stage) override;
    void drawPrimitive(ePrimitive primitive, const BatchEntry& batch) override;

private:
    // A frame presented before this call is over: its record goes.
    void startFrameRecord();

    std::vector<RecordedCall> m_calls;
    bool m_presented = false;
    bool m_keepGeometry = true;
    int m_beginScenes = 0;
    int m_endScenes = 0;
    int m_presents = 0;
    int m_resets = 0;
    bool m_fixedView = false;
    int m_fixedWidth = 0;
    int m_fixedHeight = 0;
    const BlendTableRow* m_blendRow = nullptr;
    bool m_blendEnabled = true;
    eTextureStage m_stage = TEXTURE_STAGE_DIFFUSE;
    int m_initResult = ERROR_NONE;
    int m_resetResult = ERROR_NONE;
    bool m_failBeginScene = false;
    bool m_failEndScene = false;
};

} // namespace Tovan2
