#pragma once
// The particle kit's graphics device over the engine's renderer. The kit's buffers are plain
// memory; its textures are frames packed into shared 1024 × 1024 atlas textures; its quads become
// batches of the drawing context that an effect hands over while it draws, so particles go
// through the same renderer, transform stack, colour and blend modes as sprites.
//
// The device must be owned by a shared pointer for its textures to give their frames back.
#include <memory>
#include <mutex>
#include <vector>

#include "engine/core/object/BaseObject.h"
#include "platform/particles/KitGraphics.h"

namespace Tovan2
{

class Graphics;
class ImageData;
class ImageFrame;
class ParticleManager;
class Renderer;

class ParticleDevice : public BaseObject, public platform::particles::iGraphicsDevice
{
public:
    static constexpr int ATLAS_SIDE = 1024;
    // The settings flag that the kit's alpha-blend render state sets.
    static constexpr uint32_t ALPHA_BLEND_FLAG = 0x2000;

    // Neither is owned; both must outlive the device.
    ParticleDevice(ParticleManager* manager, Renderer* renderer);
    ~ParticleDevice() override;

    // The context the kit draws into, set by an effect around its draw; empty when none.
    void setGraphics(std::shared_ptr<Graphics> graphics);
    const std::shared_ptr<Graphics>& getGraphics() const { return m_graphics; }

    // State 0 sets or clears the alpha-blend flag of the context's settings.
    int setRenderState(int state, int value) override;
    // Maps the kit's blend state to the engine's blend mode of the context.
    int setBlendState(int type, int value) override;
    int createVertexBuffer(std::unique_ptr<platform::particles::iKitVertexBuffer>& out, int count,
                           int vertexSize, int format, int flags) override;
    int createIndexBuffer(std::unique_ptr<platform::particles::iKitIndexBuffer>& out, int count,
                          int flags) override;
    // Packs the bitmap into an atlas (red and blue exchanged, edges extended into a one-pixel
    // border); 0 for an empty bitmap, one wider or taller than 1022, or when no atlas can be made.
    int createTexture(std::unique_ptr<platform::particles::iKitTexture>& out,
                      const platform::particles::KitBitmap& bitmap, int flags) override;
    int createBitmap(std::unique_ptr<platform::particles::KitBitmap>& out, const uint32_t* pixels, int width,
                     int height, int format) override;
    int setTexture(int stage, platform::particles::iKitTexture* texture) override;
    // Appends the quads as one batch of the context; 0 when the context's buffers are full.
    int drawQuads(platform::particles::iKitVertexBuffer* buffer, int first, int count, int flags) override;

    // The engine blend mode for a kit blend state.
    static int mapBlendState(int type, int value);

    // Takes a texture's frame out of its atlas; an atlas left without frames goes.
    void releaseFrame(const std::shared_ptr<ImageFrame>& frame);

    int getAtlasCount() const;
    // The atlas texture of an index; empty when out of range.
    std::shared_ptr<ImageData> getAtlas(int index) const;
    const std::shared_ptr<ImageFrame>& getTexture() const { return m_texture; }
    ParticleManager* getManager() const { return m_manager; }

private:
    struct Atlas
    {
        std::shared_ptr<ImageData> imageData;
        std::vector<std::shared_ptr<ImageFrame>> frames;
    };

    // A free place for w × h in the atlas; false when it is full.
    static bool findPlace(const Atlas& atlas, int width, int height, int& x, int& y);
    std::shared_ptr<ImageFrame> place(int width, int height);
    bool isBlendEnabled() const;

    ParticleManager* m_manager;
    Renderer* m_renderer;
    std::shared_ptr<Graphics> m_graphics;
    std::shared_ptr<ImageFrame> m_texture;
    // The kit asked for no texture (rather than never naming one).
    bool m_noTexture = false;
    // Files may load (and make textures) on the resource loader thread and, at the same time, on
    // demand on another: held while a texture is placed and written.
    mutable std::mutex m_atlasMutex;
    std::vector<Atlas> m_atlases;
};

} // namespace Tovan2
