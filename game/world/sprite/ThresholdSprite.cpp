/*
 * Turns a progress value into a partly transparent copy of a source image. The setters record the
 * change and mark the sprite dirty; draw converts the progress to a level and calls rebuild, which
 * filters the source pixels through the mask into the working image. The base sprite holds that
 * working image, while m_source keeps the original, so getImage and getSource return different
 * images. setImage has to create the working image before a rebuild has anything to write to.
 */
#include "game/world/sprite/ThresholdSprite.h"

#include "engine/core/lua/LuaVar.h"
#include "engine/render/image/ImageData.h"
#include "engine/render/image/ImageDataMemory.h"
#include "engine/render/image/ImageFrame.h"
#include "engine/render/images/Image.h"
#include "engine/render/masks/Mask.h"
#include "engine/render/renderer/Renderer.h"
#include "engine/scene/context/SceneContext.h"

#include <algorithm>
#include <cmath>

namespace
{

constexpr const char* WORKING_IMAGE_NAME = "ThresholdSprite image";

// A fraction as a level 0 … 255, to the nearest integer with halves to the even neighbour.
int32_t levelOf(float fraction)
{
    // For example 0.5 gives 127.5, which becomes 128. The fraction is not clamped here, so a lower
    // bound of -0.5 gives -128.
    return static_cast<int32_t>(std::nearbyint(fraction * 255.0f));
}

// An image of one frame of the size, drawn into by the rebuild: the renderer's when there is one,
// else plain memory (headless tools).
std::shared_ptr<Tovan2::Image> makeWorkingImage(int width, int height)
{
    if (Tovan2::Renderer* renderer = Tovan2::getSceneContext().getSceneRenderer())
        return renderer->createImage(WORKING_IMAGE_NAME, width, height, true);
    auto data = std::make_shared<Tovan2::ImageDataMemory>(WORKING_IMAGE_NAME, width, height);
    // Null makes setImage show no image, and rebuild then stops because it finds no target.
    if (!data->hasPixels())
        return nullptr;
    return std::make_shared<Tovan2::Image>(data, 1, 1);
}

} // namespace

ThresholdSprite::ThresholdSprite(float minProgress) : m_minProgress(minProgress)
{
    setLuaClass("ThresholdSprite");
}

ThresholdSprite::~ThresholdSprite() = default;

void ThresholdSprite::set(const Tovan2::LuaVar& description)
{
    Sprite::set(description);
    if (description.isTable())
        copySetupTable(description);
}

void ThresholdSprite::setImage(const std::shared_ptr<Tovan2::Image>& image)
{
    if (image == m_source)
        return;
    m_source = image;
    m_dirty = true;
    // No progress maps to this value, so the next draw rebuilds even if the level is the same as
    // for the previous image.
    m_lastThreshold = std::numeric_limits<int32_t>::min();
    std::shared_ptr<Tovan2::ImageFrame> frame = image ? image->getFirstFrame() : nullptr;
    std::shared_ptr<Tovan2::Image> working;
    if (frame)
        working = makeWorkingImage(frame->getPixelRect().width, frame->getPixelRect().height);
    Sprite::setImage(working);
}

void ThresholdSprite::setProgress(float progress)
{
    // Tested before the clamp because NaN passes through std::max and std::min unchanged and would
    // reach the integer conversion.
    if (std::isnan(progress))
        progress = 1.0f;
    progress = std::min(std::max(progress, 0.0f), 1.0f);
    if (progress == m_progress)
        return;
    m_progress = progress;
    m_dirty = true;
}

void ThresholdSprite::setMinProgress(float minProgress)
{
    // NaN keeps the old bound. Other values are stored without a clamp, unlike the progress.
    if (std::isnan(minProgress) || minProgress == m_minProgress)
        return;
    m_minProgress = minProgress;
    m_dirty = true;
    // The upper level may be the same: the rebuild must still run.
    m_lastThreshold = std::numeric_limits<int32_t>::min();
}

void ThresholdSprite::draw(Tovan2::Graphics& graphics)
{
    // Two filters save work: the flag skips the level computation, and the level comparison skips
    // the pixel loop. Going from 0.5 to 0.502 stays at level 128, so nothing is rebuilt, yet the
    // flag is cleared.
    if (m_dirty)
    {
        const int32_t hi = levelOf(m_progress);
        if (hi != m_lastThreshold)
        {
            rebuild(levelOf(m_minProgress), hi);
            m_lastThreshold = hi;
        }
        m_dirty = false;
    }
    Sprite::draw(graphics);
}

bool ThresholdSprite::isShown(int value, int32_t lo, int32_t hi) const
{
    // Compared as unsigned numbers: a negative lower level shows nothing.
    const uint32_t level = static_cast<uint32_t>(value);
    // Both ends are included: with lo 0 and hi 128, level 128 shows and 129 does not. A lo of -1
    // becomes 4294967295, above any level.
    if (level < static_cast<uint32_t>(lo) || level > static_cast<uint32_t>(hi))
        return false;
    // The flags can only hide: an allowed black or white level must still lie within the range.
    if (value == 0 && !m_canShowBlack)
        return false;
    if (value == 255 && !m_canShowWhite)
        return false;
    return true;
}

void ThresholdSprite::rebuild(int32_t lo, int32_t hi)
{
    const Tovan2::MaskData* values = m_mask ? m_mask->getData() : nullptr;
    // Only masks with one byte per value can be read below; without one the working image stays as
    // it is.
    if (!values || values->getBitsPerValue() != 8)
        return;
    std::shared_ptr<Tovan2::ImageFrame> source = m_source ? m_source->getFirstFrame() : nullptr;
    std::shared_ptr<Tovan2::ImageFrame> target = getImage() ? getImage()->getFirstFrame() : nullptr;
    if (!source || !target || !source->getImageData() || !target->getImageData())
        return;
    Tovan2::ScopedLock reading(*source->getImageData(), Tovan2::Lockable::LOCK_READ);
    if (!reading.locked())
        return;
    Tovan2::ScopedLock writing(*target->getImageData(), Tovan2::Lockable::LOCK_WRITE);
    if (!writing.locked())
        return;
    // The working image was sized from the source's first frame, but the loop keeps to the smaller
    // of the two sizes in case they differ.
    const int width = std::min(source->getPixelRect().width, target->getPixelRect().width);
    const int height = std::min(source->getPixelRect().height, target->getPixelRect().height);
    const uint8_t* levels = values->values();
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            const uint32_t* from = source->getPixelAddress(x, y);
            uint32_t* to = target->getPixelAddress(x, y);
            if (!from || !to)
                continue;
            // Pixels beyond a smaller mask stay hidden.
            bool shown = false;
            if (x < values->getWidth() && y < values->getHeight())
            {
                // Rows follow each other without padding: in a mask 10 wide, pixel (3, 2) is entry
                // 23.
                int value = levels[static_cast<size_t>(y) * values->getWidth() + x];
                // Inverted before the test, so the black and white flags apply to the inverted
                // level: a mask value of 255 is then governed by m_canShowBlack.
                if (m_inverse)
                    value = 255 - value;
                shown = isShown(value, lo, hi);
            }
            *to = shown ? *from : (*from & 0x00FFFFFFu);
        }
}
