#pragma once
// A headless drawing stack for tests: an 800 × 600 window with no system window, a stepped clock,
// the image manager on it, and the recording null renderer, initialised. Sprites are settings with
// a position and a shared quad, the way scene nodes hand them to the drawing context.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/geometry/Quad.h"
#include "engine/core/tasks/TaskManager.h"
#include "engine/core/tasks/iTaskClock.h"
#include "engine/render/graphics/Graphics.h"
#include "engine/render/graphics/GraphicsSettings.h"
#include "engine/render/image/ImageData.h"
#include "engine/render/image/ImageFrame.h"
#include "engine/render/image/RenderTarget.h"
#include "engine/render/images/ImageManager.h"
#include "engine/render/renderer/null/RenderWindowFixed.h"
#include "engine/render/renderer/null/RendererNull.h"
#include "tests/support/SteppedClock.h"
#include "tests/support/TestSprite.h"

namespace drawingtest
{

using RectF = Tovan2::Rectangle_t<float>;

using testsupport::SteppedClock;
using testsupport::TestSprite;

class DrawingSetup
{
public:
    static constexpr int WIDTH = 800;
    static constexpr int HEIGHT = 600;

    explicit DrawingSetup(int vertexCapacity = Tovan2::Renderer::DEFAULT_VERTEX_CAPACITY)
    {
        renderer.setVertexCapacity(vertexCapacity);
        renderer.init();
    }

    Tovan2::Graphics& main() { return *renderer.getMainContext(); }

    // A frame covering a whole texture of that size.
    std::shared_ptr<Tovan2::ImageFrame> makeFrame(int width, int height, bool alpha = true,
                                                  const std::string& name = "texture")
    {
        std::shared_ptr<Tovan2::ImageData> data = renderer.createImageData(name, width, height, false);
        if (!data)
            return nullptr;
        data->setAlpha(alpha);
        return std::make_shared<Tovan2::ImageFrame>(Tovan2::Point_t<float>(),
                                                    Tovan2::Rectangle_t<int>(0, 0, width, height), data);
    }

    SteppedClock clock;
    Tovan2::TaskManager tasks{&clock};
    Tovan2::ImageManager images{&tasks};
    Tovan2::RenderWindowFixed window{WIDTH, HEIGHT};
    Tovan2::RendererNull renderer{&images, &window};
};

} // namespace drawingtest
