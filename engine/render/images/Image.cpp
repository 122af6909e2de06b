/*
 * Holds an ordered list of frames, cut from one sheet or handed in ready-made, and plays them by
 * time. Lookups by index go through getFrame, which answers null out of range, so the pixel locks,
 * the drawing context and the animation's current frame all cope with an image without frames.
 */
#include "engine/render/images/Image.h"

#include "engine/render/graphics/Graphics.h"
#include "engine/render/image/ImageData.h"
#include "engine/render/image/ImageFrame.h"
#include "engine/render/image/RenderTarget.h"

namespace Tovan2
{

Image::Image(std::vector<std::shared_ptr<ImageFrame>> frames) : m_frames(std::move(frames)) {}

Image::Image(const std::shared_ptr<ImageData>& imageData, int frames, int columns)
{
    if (!imageData || frames < 1 || columns < 1)
        return;
    // Rounded up so that a partly filled last row counts: 5 frames in 2 columns need (5 + 1) / 2 =
    // 3 rows. On a 100 × 90 image each frame is then 50 × 30, and frame 3 starts at (50, 30).
    const int rows = (frames + columns - 1) / columns;
    const int frameWidth = imageData->getWidth() / columns;
    const int frameHeight = imageData->getHeight() / rows;
    for (int i = 0; i < frames; ++i)
        m_frames.push_back(std::make_shared<ImageFrame>(
            Point_t<float>(0, 0),
            Rectangle_t<int>(i % columns * frameWidth, i / columns * frameHeight, frameWidth, frameHeight),
            imageData));
}

Image::~Image() = default;

std::shared_ptr<ImageFrame> Image::getFirstFrame() const
{
    return getFrame(0);
}

std::shared_ptr<ImageFrame> Image::getFrame(int index) const
{
    if (index < 0 || index >= getFrameCount())
        return nullptr;
    return m_frames[static_cast<size_t>(index)];
}

bool Image::lockPixels()
{
    std::shared_ptr<ImageFrame> frame = getFirstFrame();
    return frame && frame->getImageData() && frame->getImageData()->lock(ImageData::LOCK_WRITE);
}

bool Image::unlockPixels()
{
    std::shared_ptr<ImageFrame> frame = getFirstFrame();
    return frame && frame->getImageData() && frame->getImageData()->unlock();
}

bool ImageAnimation::advance(int ms)
{
    if (frameTime < 1)
        return false;
    const int before = frame;
    const int count = image ? image->getFrameCount() : 0;
    elapsed += ms;
    // One call may pass several frames, and the remainder is kept: with frameTime 100 and elapsed
    // 30, 250 ms give two steps and leave 80.
    while (elapsed >= frameTime)
    {
        elapsed -= frameTime;
        if (++frame >= count)
            frame = 0;
    }
    // A full round back to the starting frame counts as no change.
    return frame != before;
}

std::shared_ptr<ImageFrame> ImageAnimation::currentFrame() const
{
    return image ? image->getFrame(frame) : nullptr;
}

std::shared_ptr<Graphics> Image::createGraphics() const
{
    std::shared_ptr<ImageFrame> first = getFirstFrame();
    std::shared_ptr<ImageData> data = first ? first->getImageData() : nullptr;
    // Casting a null pointer gives null, so an image without data takes the fallback too.
    if (auto* target = dynamic_cast<iRenderTarget*>(data.get()))
        return target->createGraphics();
    return std::make_shared<Graphics>(nullptr, nullptr);
}

} // namespace Tovan2
