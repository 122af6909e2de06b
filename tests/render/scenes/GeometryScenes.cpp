// Scenes of shapes: a rotated quad cut by clip rectangles, outlines on exact pixels, and a 4:3
// view letterboxed into a 16:9 mode.
#include <cmath>

#include "engine/core/geometry/Matrix3x3.h"
#include "engine/render/graphics/Graphics.h"
#include "engine/render/image/ImageFrame.h"
#include "engine/render/renderer/Renderer.h"
#include "tests/render/scenes/Scenes.h"

namespace renderscenes
{

using namespace Tovan2;

namespace
{

// Two colours in 8-pixel cells inside a red frame.
uint32_t checkerPixel(int x, int y)
{
    if (x == 0 || y == 0 || x == 63 || y == 63)
        return 0xFFE02020u;
    return ((x / 8 + y / 8) % 2) ? 0xFFF2D94Cu : 0xFF4C80D9u;
}

// A rotation by the angle (radians) about the point.
Matrix3x3 rotationAbout(float angle, float cx, float cy)
{
    const float c = std::cos(angle), s = std::sin(angle);
    return Matrix3x3(c, -s, cx - c * cx + s * cy, s, c, cy - s * cx - c * cy, 0.0f, 0.0f, 1.0f);
}

constexpr float PI = 3.14159265f;

} // namespace

bool drawRotatedClip(Renderer& renderer)
{
    std::shared_ptr<ImageFrame> texture = makeTexture(renderer, "clip_checker", 64, 64, &checkerPixel);
    if (!texture || !renderer.getMainContext())
        return false;
    Graphics& g = *renderer.getMainContext();
    if (!g.beginFrame())
        return false;
    clearTo(g, Color(0.1f, 0.12f, 0.18f));
    const Rectangle_t<float> clip(24.0f, 40.0f, 80.0f, 48.0f);
    SceneSprite area = colourRect(clip.x, clip.y, clip.width, clip.height, Color(0.25f, 0.25f, 0.3f));
    area.drawInto(g);

    SceneSprite quad(32.0f, 32.0f, 64.0f, 64.0f);
    quad.setImageFrame(texture);
    // The whole quad faintly, then the part inside the clip rectangle.
    quad.setAlpha(0.3f);
    g.pushTransform(rotationAbout(PI / 6.0f, 64.0f, 64.0f));
    quad.drawInto(g);
    g.popTransform();
    quad.setAlpha(1.0f);
    g.pushClipRect(clip);
    g.pushTransform(rotationAbout(PI / 6.0f, 64.0f, 64.0f));
    quad.drawInto(g);
    g.popTransform();
    g.popClip();

    // A coloured diamond cut by a rectangle across its corner.
    g.pushClipRect(Rectangle_t<float>(84.0f, 100.0f, 40.0f, 24.0f));
    g.pushTransform(rotationAbout(PI / 4.0f, 100.0f, 104.0f));
    SceneSprite diamond = colourRect(84.0f, 88.0f, 32.0f, 32.0f, Color(0.9f, 0.4f, 0.1f, 0.8f));
    diamond.drawInto(g);
    g.popTransform();
    g.popClip();
    return g.endFrame();
}

bool drawOutline(Renderer& renderer)
{
    if (!renderer.getMainContext())
        return false;
    Graphics& g = *renderer.getMainContext();
    if (!g.beginFrame())
        return false;
    clearTo(g, Color(0.0f, 0.0f, 0.0f));
    // Covers (0, 0) … (9, 9): the quad's own outer pixels.
    SceneSprite square(0.0f, 0.0f, 10.0f, 10.0f);
    square.setDrawMode(GraphicsSettings::DrawLines);
    square.drawInto(g);
    SceneSprite frame(14.0f, 3.0f, 12.0f, 16.0f);
    frame.setDrawMode(GraphicsSettings::DrawLines);
    frame.setColorWithAlpha(Color(0.2f, 1.0f, 0.3f));
    frame.drawInto(g);
    g.reset();
    g.setColorWithAlpha(Color(0.3f, 0.5f, 1.0f));
    g.drawLine(2.0f, 21.0f, 30.0f, 21.0f);
    return g.endFrame();
}

bool drawLetterbox(Renderer& renderer)
{
    std::shared_ptr<ImageFrame> texture = makeTexture(renderer, "letterbox_checker", 64, 64, &checkerPixel);
    if (!texture || !renderer.getMainContext())
        return false;
    Graphics& g = *renderer.getMainContext();
    if (!g.beginFrame())
        return false;
    // Magenta where nothing is drawn: the bars must cover it.
    clearTo(g, Color(0.9f, 0.2f, 0.6f));
    SceneSprite view = colourRect(0.0f, 0.0f, 160.0f, 120.0f, Color(0.1f, 0.55f, 0.55f));
    view.drawInto(g);
    const float corners[4][2] = {{0.0f, 0.0f}, {152.0f, 0.0f}, {0.0f, 112.0f}, {152.0f, 112.0f}};
    for (const auto& corner : corners)
    {
        SceneSprite mark = colourRect(corner[0], corner[1], 8.0f, 8.0f, Color(1.0f, 0.9f, 0.1f));
        mark.drawInto(g);
    }
    SceneSprite picture(48.0f, 28.0f, 64.0f, 64.0f);
    picture.setImageFrame(texture);
    picture.drawInto(g);
    SceneSprite edge(0.0f, 0.0f, 160.0f, 120.0f);
    edge.setDrawMode(GraphicsSettings::DrawLines);
    edge.drawInto(g);
    return g.endFrame();
}

} // namespace renderscenes
