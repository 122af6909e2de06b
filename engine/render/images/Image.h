#pragma once
// A list of frames, each a rectangle of a texture: what image resources, sprites and fonts draw.
#include "engine/core/object/BaseObject.h"

#include <memory>
#include <vector>

namespace Tovan2
{

class ImageData;
class ImageFrame;

class Graphics;

class Image : public BaseObject
{
public:
    explicit Image(std::vector<std::shared_ptr<ImageFrame>> frames);
    // frames frames cut from the image data in columns columns, row after row, each
    // width / columns wide and height / rows high (by the image size, not the texture size).
    Image(const std::shared_ptr<ImageData>& imageData, int frames, int columns);
    ~Image() override;

    // Frame 0, or empty when there is none.
    std::shared_ptr<ImageFrame> getFirstFrame() const;
    // Empty when the index is negative or not below the frame count.
    std::shared_ptr<ImageFrame> getFrame(int index) const;
    int getFrameCount() const { return static_cast<int>(m_frames.size()); }
    const std::vector<std::shared_ptr<ImageFrame>>& getFrames() const { return m_frames; }

    // Locks the first frame's image data for writing; false without a frame or when it fails.
    bool lockPixels();
    bool unlockPixels();

    // A drawing context that draws into the first frame's image data when that is a render target
    // (an image made by the renderer's createRenderImage). Otherwise, or without a frame, a context
    // with no renderer, whose frames never begin: it draws nothing anywhere.
    std::shared_ptr<Graphics> createGraphics() const;

private:
    std::vector<std::shared_ptr<ImageFrame>> m_frames;
};

// Plays an image's frames one after the other (animated cursors).
struct ImageAnimation
{
    std::shared_ptr<Image> image;
    int hotSpotX = 0;
    int hotSpotY = 0;
    int frameTime = 0;
    int elapsed = 0;
    int frame = 0;

    // Moves on by the time; true when the frame changed. Nothing while frameTime is below 1.
    bool advance(int ms);
    std::shared_ptr<ImageFrame> currentFrame() const;
};

} // namespace Tovan2
