#pragma once
// The golden-image scenes: small frames drawn through the drawing context into whatever renderer
// is passed (the Direct3D back end over the software device, OpenGL, ...), so that every back end
// can be held against the same reference pictures in tests/render/golden/.
//
// A scene's renderer must be initialised for a window of the scene's view size (full screen in a
// mode of the scene's mode size when it has one). drawScene draws one frame into the renderer's
// main context, rendering into images of the renderer's own making where the scene needs them;
// presenting and reading the frame back are the caller's.
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/geometry/Color.h"
#include "engine/core/geometry/Quad.h"
#include "engine/render/graphics/GraphicsSettings.h"
#include "tests/render/scenes/PngFile.h"

namespace Tovan2
{
class Graphics;
class ImageData;
class ImageFrame;
class Renderer;
} // namespace Tovan2

namespace renderscenes
{

struct SceneInfo
{
    // Also the reference's file name.
    const char* name;
    // The game's view (the window's size).
    int viewWidth;
    int viewHeight;
    // A full-screen mode the view is letterboxed into; 0 × 0 for a window of the view's size.
    int modeWidth;
    int modeHeight;
    // Draws the frame; false when a texture or image could not be made or a frame failed.
    bool (*draw)(Tovan2::Renderer& renderer);
};

// A scene by its name in test listings and failure messages.
inline void PrintTo(const SceneInfo& scene, std::ostream* os)
{
    *os << scene.name;
}

const std::vector<SceneInfo>& getScenes();
// Null for an unknown name.
const SceneInfo* findScene(const std::string& name);

// ---- helpers the scenes share ----

// What a scene node hands the drawing context: settings, a position, a quad at its origin.
class SceneSprite : public Tovan2::GraphicsSettings
{
public:
    SceneSprite(float x, float y, float width, float height);

    float getX() const override { return m_x; }
    float getY() const override { return m_y; }
    void moveTo(float x, float y);
    void drawInto(Tovan2::Graphics& graphics);

private:
    std::shared_ptr<Tovan2::Quad> m_quad;
    float m_x;
    float m_y;
};

// A sprite filling its rectangle with a colour.
SceneSprite colourRect(float x, float y, float width, float height, const Tovan2::Color& colour);

// A texture of the renderer's kind, its pixels from the function (packed ARGB); null on failure.
std::shared_ptr<Tovan2::ImageFrame> makeTexture(Tovan2::Renderer& renderer, const std::string& name,
                                                int width, int height,
                                                const std::function<uint32_t(int x, int y)>& pixel);

// Clears the context's target to the colour at this point of its frame.
void clearTo(Tovan2::Graphics& graphics, const Tovan2::Color& colour);

// The image's pixels (its width × height, not the texture's) through a read lock; empty when the
// lock fails.
PixelImage readImage(Tovan2::ImageData& image);

// The scenes.
bool drawBlendModes(Tovan2::Renderer& renderer);
bool drawRotatedClip(Tovan2::Renderer& renderer);
bool drawNestedTargets(Tovan2::Renderer& renderer);
bool drawColourStacks(Tovan2::Renderer& renderer);
bool drawOutline(Tovan2::Renderer& renderer);
bool drawLetterbox(Tovan2::Renderer& renderer);

} // namespace renderscenes
