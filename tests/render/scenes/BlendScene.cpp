// Every row of the blend table, three ways: a half-transparent texture over two colours on the
// back buffer; the same into a half-transparent image (where the alpha rows show), that image
// then laid over a checkerboard; and the texture at half vertex alpha, tinted.
#include <algorithm>
#include <vector>

#include "engine/render/graphics/Graphics.h"
#include "engine/render/image/ImageData.h"
#include "engine/render/image/ImageFrame.h"
#include "engine/render/image/RenderTarget.h"
#include "engine/render/renderer/BlendTable.h"
#include "engine/render/renderer/Renderer.h"
#include "tests/render/scenes/Scenes.h"

namespace renderscenes
{

using namespace Tovan2;

namespace
{

// Each blend row gets a column 40 wide, and the 32-wide sprite starts 4 in, which leaves 4 free on
// either side. The scene's 320-wide view holds eight such columns.
constexpr int COLUMN = 40;
constexpr float SIDE = 32.0f;

// Colour runs across, alpha rises from the top-left corner to the bottom-right one.
uint32_t gradientPixel(int x, int y)
{
    // The cap takes hold from x + y = 32, where 256 becomes 255. Without it the sum would overflow
    // the top byte after the shift and alpha would start again from 0.
    const uint32_t alpha = uint32_t(std::min(255, (x + y) * 8));
    // For x and y from 0 to 31 these run from 4 to 252, so each stays within its own byte; a
    // larger texture would spill into the next channel.
    return (alpha << 24) | (uint32_t(x * 8 + 4) << 16) | (uint32_t(y * 8 + 4) << 8) | 160u;
}

// Halves each column into two 20-wide colours, so that a sprite 4 in from the column's edge covers
// 16 pixels of both.
void drawStripes(Graphics& g, float top, float height)
{
    for (int i = 0; i < BLEND_TABLE_SIZE; ++i)
    {
        SceneSprite left = colourRect(float(i * COLUMN), top, COLUMN / 2.0f, height, Color(0.8f, 0.3f, 0.2f));
        SceneSprite right =
            colourRect(float(i * COLUMN + COLUMN / 2), top, COLUMN / 2.0f, height, Color(0.2f, 0.5f, 0.9f));
        left.drawInto(g);
        right.drawInto(g);
    }
}

// Cells are drawn whole, so a size that is not a multiple of 8 would run past the edge.
void drawChecker(Graphics& g, float top, float width, float height)
{
    for (int y = 0; y * 8 < int(height); ++y)
    {
        for (int x = 0; x * 8 < int(width); ++x)
        {
            const float shade = (x + y) % 2 ? 0.75f : 0.45f;
            SceneSprite cell =
                colourRect(float(x * 8), top + float(y * 8), 8.0f, 8.0f, Color(shade, shade, shade));
            cell.drawInto(g);
        }
    }
}

} // namespace

bool drawBlendModes(Renderer& renderer)
{
    std::shared_ptr<ImageFrame> texture = makeTexture(renderer, "blend_gradient", 32, 32, &gradientPixel);
    if (!texture || !renderer.getMainContext())
        return false;
    std::vector<std::shared_ptr<ImageData>> images;
    std::vector<std::shared_ptr<Graphics>> contexts;
    for (int i = 0; i < BLEND_TABLE_SIZE; ++i)
    {
        std::shared_ptr<ImageData> image = renderer.createRenderTarget("blend_target", 32, 32, true, false);
        // A null image gives a null target too, so the one test below covers both failures.
        auto* target = dynamic_cast<iRenderTarget*>(image.get());
        if (!target)
            return false;
        images.push_back(image);
        contexts.push_back(target->createGraphics());
    }

    Graphics& g = *renderer.getMainContext();
    // The targets are made before this point so that their early returns leave no frame open. From
    // here on failures are only noted in ok, and the main frame is still ended.
    if (!g.beginFrame())
        return false;
    clearTo(g, Color(0.0f, 0.0f, 0.0f));
    drawStripes(g, 0.0f, 48.0f);
    drawChecker(g, 48.0f, 320.0f, 48.0f);
    drawStripes(g, 96.0f, 48.0f);
    bool ok = true;
    for (int i = 0; i < BLEND_TABLE_SIZE; ++i)
    {
        const float x = float(i * COLUMN + 4);
        SceneSprite sprite(x, 8.0f, SIDE, SIDE);
        sprite.setImageFrame(texture);
        sprite.setBlendMode(i);
        sprite.drawInto(g);

        Graphics& inner = *contexts[size_t(i)];
        if (!inner.beginFrame())
            ok = false;
        clearTo(inner, Color(0.1f, 0.8f, 0.3f, 0.5f));
        // The image has its own origin, so at (0, 0) the sprite covers all of its 32 × 32 pixels.
        sprite.moveTo(0.0f, 0.0f);
        sprite.drawInto(inner);
        // endFrame stands first so that an earlier failure cannot skip it. It has to come before
        // the image is drawn into the main frame below.
        ok = inner.endFrame() && ok;
        SceneSprite image(x, 56.0f, SIDE, SIDE);
        image.setImageFrame(std::make_shared<ImageFrame>(Point_t<float>(), Rectangle_t<int>(0, 0, 32, 32),
                                                         images[size_t(i)]));
        image.drawInto(g);

        // The tint is set last because the same sprite served the two untinted drawings above.
        sprite.moveTo(x, 104.0f);
        sprite.setColorWithAlpha(Color(1.0f, 0.8f, 0.6f, 0.5f));
        sprite.drawInto(g);
    }
    return g.endFrame() && ok;
}

} // namespace renderscenes
