#pragma once
// A texture with a CPU-side view of its 32-bit ARGB pixels (alpha in the top byte). The pixel
// (x, y) of locked data lies at pixels() + y · pitch + 4x. Each back end adds its kind: the
// OpenGL one keeps the pixels in memory, the Direct3D one reaches them through a device lock.
// Created by the renderer, possibly on the resource loader thread, so no kind may touch a
// device in its constructor.
#include <cstdint>
#include <string>

#include "engine/render/image/Lockable.h"

namespace Tovan2
{

class ImageData;

// Where image data is registered (the image manager); told when a registered one goes away,
// possibly from the loader thread, so implementations guard their lists.
class iImageDataRegistry
{
public:
    virtual ~iImageDataRegistry() = default;
    virtual void unregisterImageData(ImageData* imageData) = 0;
};

class ImageData : public Lockable
{
public:
    static constexpr int BYTES_PER_PIXEL = 4;

    // The image size and the size of its texture (the image size fitted to the device's rules).
    ImageData(const std::string& name, int width, int height, int textureWidth, int textureHeight);
    // Unregisters from the image manager it was registered with.
    ~ImageData() override;

    // Drops the device copy; any lock is gone with it.
    virtual void invalidate();
    // Makes the device copy again; true when it now exists.
    virtual bool revalidate();
    // Releases every device object (at shutdown).
    virtual void releaseDevice();
    virtual bool hasPixels() const;
    // The pixel data: always for kinds that keep their pixels in memory, while locked for others.
    virtual uint8_t* pixels();

    const std::string& getName() const { return m_name; }
    int getWidth() const { return m_width; }
    int getHeight() const { return m_height; }
    int getTextureWidth() const { return m_textureWidth; }
    int getTextureHeight() const { return m_textureHeight; }
    int getBytesPerPixel() const { return BYTES_PER_PIXEL; }
    int getPitch() const { return m_pitch; }

    bool isLockedDataValid() const { return m_lockedDataValid; }
    void setLockedDataValid(bool valid) { m_lockedDataValid = valid; }
    // True for plain textures, false for render targets.
    bool isManagedTexture() const { return m_managedTexture; }
    bool isLost() const { return m_lost; }
    // The image has meaningful alpha.
    bool hasAlpha() const { return m_alpha; }
    void setAlpha(bool alpha) { m_alpha = alpha; }
    // The texture gives only alpha; colour comes from the vertices.
    bool isAlphaMask() const { return m_alphaMask; }
    void setAlphaMask(bool alphaMask) { m_alphaMask = alphaMask; }
    // The image manager's clock at creation and at each selection as texture.
    int64_t getLastUse() const { return m_lastUse; }
    void setLastUse(int64_t time) { m_lastUse = time; }

    iImageDataRegistry* getImageManager() const { return m_imageManager; }
    // Records where the image data has been registered; the registry itself does the registering.
    void setImageManager(iImageDataRegistry* registry) { m_imageManager = registry; }

protected:
    void setPitch(int pitch) { m_pitch = pitch; }
    void setManagedTexture(bool managed) { m_managedTexture = managed; }
    void setLost(bool lost) { m_lost = lost; }

private:
    std::string m_name;
    int m_width;
    int m_height;
    int m_textureWidth;
    int m_textureHeight;
    int m_pitch = 0;
    bool m_lockedDataValid = false;
    bool m_managedTexture = true;
    bool m_lost = false;
    bool m_alpha = true;
    bool m_alphaMask = false;
    int64_t m_lastUse = 0;
    iImageDataRegistry* m_imageManager = nullptr;
};

} // namespace Tovan2
