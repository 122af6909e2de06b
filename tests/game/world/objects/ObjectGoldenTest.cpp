// Objects and their marks drawn through the Direct3D back end over the software device, read back
// and held against reference pictures in tests/game/world/objects/golden/: the outline and glow of
// a hovered object (with and without the outline) and of a selected one, and a work clock a
// quarter run. LARKSPUR_UPDATE_GOLDEN=1 writes the references instead (look at each before
// committing it).
#include "engine/render/graphics/Graphics.h"
#include "engine/render/images/Image.h"
#include "engine/render/masks/Mask.h"
#include "game/world/marks/ClockSprite.h"
#include "game/world/timer/Timer.h"
#include "tests/render/d3d9/D3DTestSetup.h"
#include "tests/support/game/WorldGoldenFrame.h"
#include "tests/support/game/WorldObjectsTest.h"

#include <cmath>
#include <functional>

namespace gametest
{
namespace
{

using PixelFunction = std::function<uint32_t(int x, int y)>;

constexpr float kPi = 3.14159265358979323846f;

// A lamp: a yellow shade over a brown foot, on a transparent ground.
uint32_t lampPixel(int x, int y)
{
    if (y < 10)
        return x >= 7 - y / 2 && x < 9 + y / 2 ? 0xFFF0C830u : 0x00000000u;
    if (y < 18)
        return x >= 7 && x < 9 ? 0xFF704020u : 0x00000000u;
    return x >= 3 && x < 13 ? 0xFF704020u : 0x00000000u;
}

// Distance from the centre of a size × size square.
float radius(int x, int y, int size)
{
    const float c = size / 2.0f - 0.5f;
    return std::hypot(x - c, y - c);
}

// The clock's face: a pale disc with a dark rim.
uint32_t facePixel(int x, int y)
{
    const float r = radius(x, y, 24);
    if (r > 11.5f)
        return 0x00000000u;
    return r > 10.0f ? 0xFF303840u : 0xFFF4F0E8u;
}

// The sector: a green disc inside the rim.
uint32_t greenPixel(int x, int y)
{
    return radius(x, y, 20) <= 9.5f ? 0xFF30B040u : 0x00000000u;
}

// The order of the sweep: grey levels rising clockwise from twelve o'clock, 1 to 255.
uint8_t sweepLevel(int x, int y)
{
    const float c = 9.5f;
    float angle = std::atan2(x - c, -(y - c));
    if (angle < 0.0f)
        angle += 2.0f * kPi;
    return static_cast<uint8_t>(1.0f + 254.0f * angle / (2.0f * kPi));
}

// The hand: a dark bar from the centre up to near the rim (the lower half left empty, so that the
// picture's centre is the hand's pivot).
uint32_t handPixel(int x, int y)
{
    (void)x;
    return y >= 2 && y < 10 ? 0xFF202020u : 0x00000000u;
}

class ObjectGolden : public WorldObjectsTest
{
protected:
    void SetUp() override
    {
        WorldObjectsTest::SetUp();
        ASSERT_EQ(setup.init(), Tovan2::Renderer::ERROR_NONE);
        context->sceneRenderer = setup.renderer.get();
        layer = keep(new SpriteExt("Game layer"));
        root->addChild(layer);
        level.sortedLayers.push_back(layer);
        level.gameLayer = layer;
    }

    void TearDown() override
    {
        context->sceneRenderer = nullptr;
        WorldObjectsTest::TearDown();
    }

    std::vector<uint32_t> pixelsOf(int width, int height, const PixelFunction& pixel)
    {
        std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                pixels[static_cast<size_t>(y) * width + x] = pixel(x, y);
        return pixels;
    }

    Tovan2::ResourceSectionPtr section(const std::string& name)
    {
        Tovan2::ResourceSectionPtr known = resources.getSection(name);
        return known ? known : resources.addSection(std::make_shared<Tovan2::ResourceSection>(name));
    }

    // An image drawn by the pixel function, made by the Direct3D renderer.
    std::shared_ptr<Tovan2::Image> picture(const std::string& sectionName, const std::string& name, int width,
                                           int height, const PixelFunction& pixel)
    {
        const std::string file = name + "_" + sectionName + "_golden.png";
        filestest::writeBytes(folder / file,
                              picturetest::pngFromArgb(width, height, pixelsOf(width, height, pixel)));
        auto resource = std::make_shared<Tovan2::ResourceImage>(setup.renderer.get(), file, "", 1,
                                                                Tovan2::ResourceImage::PADDING_RENDERER);
        section(sectionName)->store(name, resource);
        level.addResourceEntry(sectionName, name);
        auto loaded = resources.getContentAs<Tovan2::ResourceImage>(name, sectionName);
        return loaded ? loaded->getImage() : nullptr;
    }

    // A grey-level mask of the levels.
    void greyMask(const std::string& sectionName, const std::string& name, int size)
    {
        const std::string png = picturetest::pngFromArgb(size, size,
                                                         pixelsOf(size, size,
                                                                  [](int x, int y)
                                                                  {
                                                                      const uint32_t v = sweepLevel(x, y);
                                                                      return v << 24 | v << 16 | v << 8 | v;
                                                                  }));
        auto mask = std::make_shared<Tovan2::Mask>();
        ASSERT_EQ(mask->readData(reinterpret_cast<const unsigned char*>(png.data()), png.size()),
                  Tovan2::ResourceObject::ERROR_NONE);
        mask->markLoaded();
        section(sectionName)->store(name, mask);
    }

    // A lamp of the layer, centred on (x, y).
    RecordingObject* lamp(const std::string& name, float x, float y)
    {
        RecordingObject* made = recording(name);
        made->setImage(lampImage);
        made->setAnchor(Tovan2::AnchorPoint::Center);
        made->setLocation(x, y);
        layer->addChild(made);
        return made;
    }

    void expectFrame(const std::string& name)
    {
        expectWorldFrame(setup, *layer, "tests/game/world/objects/golden", name);
    }

    d3dtest::D3DSetup setup{128, 40};
    SpriteExt* layer = nullptr;
    std::shared_ptr<Tovan2::Image> lampImage;
};

// Left to right: a plain lamp; hovered (a dark rim and a faint glow); hovered without its outline
// (the faint glow alone); selected (a strong glow at the level's pulse).
TEST_F(ObjectGolden, OutlineAndGlowOfHoveredAndSelectedObjects)
{
    lampImage = picture("objects", "LAMP", 16, 24, &lampPixel);
    ASSERT_NE(lampImage, nullptr);
    lamp("plain", 20.0f, 20.0f);
    lamp("hovered", 50.0f, 20.0f)->setHighlighted(Object::HIGHLIGHT_HOVERED);
    RecordingObject* bare = lamp("bare", 80.0f, 20.0f);
    bare->setDrawOutline(false);
    bare->setHighlighted(Object::HIGHLIGHT_HOVERED);
    level.highlightPulseAlpha = 0.5f;
    lamp("selected", 110.0f, 20.0f)->setSelected(true);
    step(16);
    expectFrame("object_outline_glow");
}

// A quarter of the timer run: the green sector fills from twelve to three o'clock and the hand
// points at three. A second clock, run out, is full with its hand back at twelve.
TEST_F(ObjectGolden, AWorkClockShowsHowMuchOfItsTimerHasRun)
{
    ASSERT_NE(picture("scenegame", "CLOCKBG", 24, 24, &facePixel), nullptr);
    ASSERT_NE(picture("scenegame", "CLOCKGREEN", 20, 20, &greenPixel), nullptr);
    ASSERT_NE(picture("scenegame", "CLOCKPOINTER", 2, 20, &handPixel), nullptr);
    greyMask("scenegame", "CLOCKTIMER_MASK", 20);
    Object* station = object("station", "{class = 'Object', clockPos = {0, -4}}");
    ASSERT_NE(station, nullptr);
    station->setLocation(40.0f, 24.0f);
    layer->addChild(station);
    station->showClock(std::make_shared<Timer>(1000, 250));
    Object* other = object("other", "{class = 'Object', clockPos = {0, -4}}");
    ASSERT_NE(other, nullptr);
    other->setLocation(88.0f, 24.0f);
    layer->addChild(other);
    other->showClock(std::make_shared<Timer>(1000, 1300));
    step(16);
    expectFrame("object_work_clock");
}

} // namespace
} // namespace gametest
