/*
 * Holds the table of scenes and the helpers they are drawn with. A caller picks a SceneInfo and
 * calls its draw function, which builds textures with makeTexture, clears with clearTo and draws
 * through SceneSprite. readImage goes the other way and copies an image's pixels into a PixelImage
 * for comparison.
 */
#include "tests/render/scenes/Scenes.h"

#include <cstddef>
#include <cstring>

#include "engine/render/graphics/Graphics.h"
#include "engine/render/image/ImageData.h"
#include "engine/render/image/ImageFrame.h"
#include "engine/render/renderer/Renderer.h"

namespace renderscenes
{

using namespace Tovan2;

const std::vector<SceneInfo>& getScenes()
{
    // Built once and kept for the whole run, so pointers from findScene stay valid.
    static const std::vector<SceneInfo> scenes = {
        {"blend_modes", 320, 144, 0, 0, &drawBlendModes},
        {"rotated_clip", 128, 128, 0, 0, &drawRotatedClip},
        {"nested_targets", 160, 96, 0, 0, &drawNestedTargets},
        {"colour_stacks", 176, 72, 0, 0, &drawColourStacks},
        {"outline", 32, 24, 0, 0, &drawOutline},
        {"letterbox", 160, 120, 320, 180, &drawLetterbox},
    };
    return scenes;
}

const SceneInfo* findScene(const std::string& name)
{
    for (const SceneInfo& scene : getScenes())
    {
        if (name == scene.name)
            return &scene;
    }
    return nullptr;
}

// The quad stays at the origin and the position is held apart, so moving a sprite never touches
// its quad.
SceneSprite::SceneSprite(float x, float y, float width, float height)
    : m_quad(std::make_shared<Quad>(Rectangle_t<float>(0.0f, 0.0f, width, height))), m_x(x), m_y(y)
{
}

void SceneSprite::moveTo(float x, float y)
{
    m_x = x;
    m_y = y;
    // The base class cannot see m_x and m_y change, so it has to be told.
    markDirty();
}

void SceneSprite::drawInto(Graphics& graphics)
{
    graphics.setSprite(*this, m_quad);
    graphics.draw();
}

SceneSprite colourRect(float x, float y, float width, float height, const Color& colour)
{
    SceneSprite sprite(x, y, width, height);
    sprite.setDrawMode(GraphicsSettings::DrawColor);
    sprite.setColorWithAlpha(colour);
    return sprite;
}

std::shared_ptr<ImageFrame> makeTexture(Renderer& renderer, const std::string& name, int width, int height,
                                        const std::function<uint32_t(int x, int y)>& pixel)
{
    std::shared_ptr<ImageData> data = renderer.createImageData(name, width, height, false);
    if (!data)
        return nullptr;
    {
        // The inner block releases the write lock before the image is wrapped and handed out.
        ScopedLock lock(*data, Lockable::LOCK_WRITE);
        if (!lock.locked() || !data->pixels())
            return nullptr;
        for (int y = 0; y < height; ++y)
        {
            // Rows are found by the pitch, as they may be longer than width * 4 bytes.
            uint8_t* row = data->pixels() + ptrdiff_t(y) * data->getPitch();
            for (int x = 0; x < width; ++x)
            {
                const uint32_t value = pixel(x, y);
                std::memcpy(row + 4 * x, &value, 4);
            }
        }
    }
    return std::make_shared<ImageFrame>(Point_t<float>(), Rectangle_t<int>(0, 0, width, height), data);
}

void clearTo(Graphics& graphics, const Color& colour)
{
    graphics.reset();
    // clear takes no colour of its own, so it is set on the context first, after the reset.
    graphics.setColorWithAlpha(colour);
    graphics.clear();
}

} // namespace renderscenes

namespace renderscenes
{

PixelImage readImage(Tovan2::ImageData& image)
{
    PixelImage out;
    Tovan2::ScopedLock lock(image, Tovan2::Lockable::LOCK_READ);
    // The size is set only after this test, so a failed lock yields a 0 × 0 image, which writePng
    // refuses.
    if (!lock.locked() || !image.pixels())
        return out;
    out.width = image.getWidth();
    out.height = image.getHeight();
    out.pixels.resize(size_t(out.width) * size_t(out.height));
    // Copied row by row because the source may pad its rows while the result is packed.
    for (int y = 0; y < out.height; ++y)
        std::memcpy(&out.pixels[size_t(y) * size_t(out.width)],
                    image.pixels() + ptrdiff_t(y) * image.getPitch(), size_t(out.width) * 4);
    return out;
}

} // namespace renderscenes
