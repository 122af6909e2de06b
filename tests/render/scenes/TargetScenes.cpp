// Scenes of state: images rendered inside images inside the frame, and the colour and alpha
// stacks of the drawing context.
#include "engine/render/graphics/Graphics.h"
#include "engine/render/image/ImageData.h"
#include "engine/render/image/ImageFrame.h"
#include "engine/render/image/RenderTarget.h"
#include "engine/render/renderer/Renderer.h"
#include "tests/render/scenes/Scenes.h"

namespace renderscenes
{

using namespace Tovan2;

namespace
{

// Opaque diagonal stripes.
uint32_t stripePixel(int x, int y)
{
    // The sum x + y is constant along a diagonal, so each stripe is 4 wide: (3, 0) gives 0 and the
    // darker colour, (4, 0) gives 1 and the light one.
    return ((x + y) / 4) % 2 ? 0xFFE0E0E0u : 0xFF9040C0u;
}

// White with a grey dot grid, so that tints show on both.
uint32_t dotPixel(int x, int y)
{
    // Dots fall at 1, 5, 9 and 13 on each axis, which makes 16 of them in a 16 × 16 texture.
    return (x % 4 == 1 && y % 4 == 1) ? 0xFF808080u : 0xFFFFFFFFu;
}

// Reads the size from the image, so it must not be null.
std::shared_ptr<ImageFrame> wholeFrame(const std::shared_ptr<ImageData>& image)
{
    return std::make_shared<ImageFrame>(Point_t<float>(),
                                        Rectangle_t<int>(0, 0, image->getWidth(), image->getHeight()), image);
}

} // namespace

// Frames nest three deep: the main one stays open while outer is drawn, and outer stays open while
// inner is drawn and ended. Each context must therefore pick up its own target again after another
// was used in between.
bool drawNestedTargets(Renderer& renderer)
{
    std::shared_ptr<ImageFrame> stripes = makeTexture(renderer, "nested_stripes", 32, 32, &stripePixel);
    std::shared_ptr<ImageData> outer = renderer.createRenderTarget("nested_outer", 64, 64, true, false);
    std::shared_ptr<ImageData> inner = renderer.createRenderTarget("nested_inner", 32, 32, true, false);
    auto* outerTarget = dynamic_cast<iRenderTarget*>(outer.get());
    auto* innerTarget = dynamic_cast<iRenderTarget*>(inner.get());
    // The casts give null for an image that was not made, so this covers failed creation as well,
    // before any frame is open.
    if (!stripes || !outerTarget || !innerTarget || !renderer.getMainContext())
        return false;
    std::shared_ptr<Graphics> outerContext = outerTarget->createGraphics();
    std::shared_ptr<Graphics> innerContext = innerTarget->createGraphics();

    Graphics& g = *renderer.getMainContext();
    if (!g.beginFrame())
        return false;
    clearTo(g, Color(0.15f, 0.15f, 0.2f));
    SceneSprite band = colourRect(0.0f, 40.0f, 160.0f, 16.0f, Color(0.6f, 0.6f, 0.2f));
    band.drawInto(g);

    bool ok = outerContext->beginFrame();
    // Alpha 0.6 lets the band on the main target show through wherever nothing else covers the
    // outer image.
    clearTo(*outerContext, Color(0.2f, 0.3f, 0.9f, 0.6f));
    SceneSprite picture(2.0f, 2.0f, 32.0f, 32.0f);
    picture.setImageFrame(stripes);
    picture.drawInto(*outerContext);
    SceneSprite red = colourRect(48.0f, 20.0f, 16.0f, 28.0f, Color(0.9f, 0.1f, 0.1f));
    red.drawInto(*outerContext);

    // beginFrame stands first so that it runs even when ok is already false.
    ok = innerContext->beginFrame() && ok;
    clearTo(*innerContext, Color(1.0f, 0.9f, 0.1f));
    SceneSprite green = colourRect(8.0f, 8.0f, 16.0f, 16.0f, Color(0.1f, 0.7f, 0.2f, 0.5f));
    green.drawInto(*innerContext);
    SceneSprite border(0.0f, 0.0f, 32.0f, 32.0f);
    border.setDrawMode(GraphicsSettings::DrawLines);
    border.setColorWithAlpha(Color(0.0f, 0.0f, 0.0f));
    border.drawInto(*innerContext);
    // The inner image is finished here because it is used as a texture from the next step on.
    ok = innerContext->endFrame() && ok;

    // Covers 28 to 60 both ways, so it overlaps the stripes, which end at 34, and the red
    // rectangle, which starts at 48.
    SceneSprite innerImage(28.0f, 28.0f, 32.0f, 32.0f);
    innerImage.setImageFrame(wholeFrame(inner));
    innerImage.drawInto(*outerContext);
    ok = outerContext->endFrame() && ok;

    SceneSprite outerImage(8.0f, 16.0f, 64.0f, 64.0f);
    outerImage.setImageFrame(wholeFrame(outer));
    outerImage.drawInto(g);
    // The same sprite now takes a position on the main target, showing the inner image directly
    // beside its copy within outer.
    innerImage.moveTo(88.0f, 16.0f);
    innerImage.drawInto(g);
    // Half size: minified with filtering.
    outerImage.moveTo(120.0f, 56.0f);
    outerImage.setScale(0.5f);
    outerImage.drawInto(g);
    return g.endFrame() && ok;
}

// Draws the same pair of shapes in seven columns, 24 apart, changing only the stack or the flags
// between them, so that a difference between columns comes from that state alone.
bool drawColourStacks(Renderer& renderer)
{
    std::shared_ptr<ImageFrame> dots = makeTexture(renderer, "stack_dots", 16, 16, &dotPixel);
    if (!dots || !renderer.getMainContext())
        return false;
    Graphics& g = *renderer.getMainContext();
    if (!g.beginFrame())
        return false;
    clearTo(g, Color(0.3f, 0.3f, 0.3f));
    // The lower half is light and the upper stays dark, so the half-alpha columns are seen over
    // both backgrounds.
    SceneSprite light = colourRect(0.0f, 36.0f, 176.0f, 36.0f, Color(0.85f, 0.85f, 0.85f));
    light.drawInto(g);

    // A rectangle of its own colour above a white texture, at each column.
    auto column = [&](float x, uint32_t extraFlags)
    {
        SceneSprite rect = colourRect(x, 8.0f, 16.0f, 16.0f, Color(0.8f, 1.0f, 1.0f));
        // The extra flag is added to those already set, which must be kept.
        rect.setFlags(rect.getFlags() | extraFlags);
        rect.drawInto(g);
        SceneSprite sprite(x, 44.0f, 16.0f, 16.0f);
        sprite.setImageFrame(dots);
        sprite.setFlags(sprite.getFlags() | extraFlags);
        sprite.drawInto(g);
    };
    column(8.0f, 0);
    g.pushColor(Color(1.0f, 0.5f, 0.25f, 1.0f));
    column(32.0f, 0);
    g.pushAlpha(0.5f);
    column(56.0f, 0);
    g.pushColorRGB(0.5f, 1.0f, 1.0f);
    column(80.0f, 0);
    // This column and the next are drawn under the same stack as the one at 80, so each shows the
    // effect of its flag alone.
    column(104.0f, GraphicsSettings::IgnoreParentsAlpha);
    column(128.0f, GraphicsSettings::IgnoreParentsColor);
    // Three pops answer the three pushes; popColor takes back the pushAlpha entry too.
    g.popColor();
    g.popColor();
    g.popColor();
    // With the stack empty again: as the first column.
    column(152.0f, 0);
    return g.endFrame();
}

} // namespace renderscenes
