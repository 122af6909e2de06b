// Drawing through the Direct3D back end over the software device: layers from the last to the
// first, glyph cells that grow by the layer's padding around the same spot, colours from the
// layers or the text node, boxes for missing characters; and the frame against its reference
// picture (tests/text/fonts/golden/, remade with LARKSPUR_UPDATE_GOLDEN=1).
#include "engine/core/geometry/Quad.h"
#include "engine/render/graphics/Graphics.h"
#include "engine/render/image/ImageData.h"
#include "engine/render/image/ImageFrame.h"
#include "engine/render/images/Image.h"
#include "engine/text/fonts/BitmapFont.h"
#include "engine/text/fonts/FontLayer.h"
#include "engine/text/fonts/TextLines.h"
#include "tests/render/d3d9/D3DTestSetup.h"
#include "tests/render/scenes/GoldenImage.h"
#include "tests/render/scenes/Scenes.h"
#include "tests/text/fonts/FontTestSupport.h"

#include <gtest/gtest.h>

namespace
{

using namespace Tovan2;

constexpr uint32_t RED = 0xFFFF0000u, GREEN = 0xFF00FF00u, BLUE = 0xFF0000FFu, BACKGROUND = 0xFF000000u;

// What a text node gives the drawing context: its settings at a position.
class TextNode : public GraphicsSettings
{
public:
    TextNode(float x, float y) : m_x(x), m_y(y) {}
    float getX() const override { return m_x; }
    float getY() const override { return m_y; }

private:
    float m_x;
    float m_y;
};

// A texture of the renderer's, white with the alpha from the function; a mask when asked.
std::shared_ptr<Image> maskImage(Renderer& renderer, int width, int height, bool mask,
                                 int (*alpha)(int x, int y))
{
    std::shared_ptr<ImageFrame> frame =
        renderscenes::makeTexture(renderer, "glyphs", width, height,
                                  [alpha](int x, int y) { return uint32_t(alpha(x, y)) << 24 | 0xFFFFFFu; });
    if (!frame)
        return nullptr;
    frame->getImageData()->setAlpha(true);
    frame->getImageData()->setAlphaMask(mask);
    return std::make_shared<Image>(std::vector<std::shared_ptr<ImageFrame>>{frame});
}

// Face cells of 6 × 8: A is a block with a 2 × 2 hole, B has every other row.
int faceAlpha(int x, int y)
{
    if (x < 6)
        return x >= 2 && x < 4 && y >= 3 && y < 5 ? 0 : 255;
    return y % 2 == 0 ? 255 : 0;
}

// Outline cells, 2 pixels wider on every side: full boxes.
int outlineAlpha(int, int)
{
    return 255;
}

// A face (mask, green) over an outline of padding 2 (mask, red); "spacewidth" 3.
std::shared_ptr<BitmapFont> makeLayeredFont(Renderer& renderer)
{
    auto font = fonttest::parseFont(fonttest::fontFile(
        "spacewidth=\"3\"", fonttest::glyph("A", 7, 6, 8, 0, 0, " ix=\"0\" iy=\"0\" sx=\"0\" sy=\"0\"") +
                                fonttest::glyph("B", 7, 6, 8, 0, 0, " ix=\"1\" iy=\"0\" sx=\"6\" sy=\"0\"")));
    if (!font)
        return nullptr;
    font->addLayer(std::make_shared<FontLayer>(maskImage(renderer, 12, 8, true, faceAlpha), 0.0f,
                                               Color::fromColor32(GREEN)));
    font->addLayer(std::make_shared<FontLayer>(maskImage(renderer, 20, 12, true, outlineAlpha), 2.0f,
                                               Color::fromColor32(RED)));
    return font;
}

TextLine lineAt(const char* text, float x, float y)
{
    TextLine line;
    line.text = text;
    line.x = x;
    line.y = y;
    return line;
}

class FontDraw : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_EQ(setup.init(), Renderer::ERROR_NONE); }

    // Draws the lines with the node at (x, y) into a cleared frame and reads it back.
    renderscenes::PixelImage drawFrame(BitmapFont& font, const TextLines& lines, TextNode& node)
    {
        Graphics& g = *setup.renderer->getMainContext();
        EXPECT_TRUE(g.beginFrame());
        g.reset();
        g.setColorWithAlpha(Color::fromColor32(BACKGROUND));
        g.clear();
        g.setSprite(node, std::make_shared<Quad>());
        font.draw(g, lines);
        pivotAfterDraw = g.getPivot();
        EXPECT_TRUE(g.endFrame());
        setup.renderer->present();
        return setup.readBackBuffer();
    }

    d3dtest::D3DSetup setup{64, 40};
    AnchorPoint pivotAfterDraw;
};

TEST_F(FontDraw, TheFirstLayerLiesOnTopAndEveryLayerCentresOnTheGlyph)
{
    auto font = makeLayeredFont(*setup.renderer);
    ASSERT_NE(font, nullptr);
    TextLines lines;
    lines.lines.pushBack(lineAt("A", 0, 0));
    TextNode node(4, 4);
    node.setPivot(5.0f, 6.0f);
    const auto frame = drawFrame(*font, lines, node);
    ASSERT_EQ(frame.width, 64);

    // The text starts at the largest padding (2): the face of A covers (6, 6) to (11, 13), the
    // outline's wider cell (4, 4) to (13, 15) around it.
    EXPECT_EQ(frame.at(6, 6), GREEN);
    EXPECT_EQ(frame.at(11, 13), GREEN);
    EXPECT_EQ(frame.at(8, 9), RED) << "the outline shows through the face's hole";
    EXPECT_EQ(frame.at(4, 4), RED);
    EXPECT_EQ(frame.at(13, 15), RED);
    EXPECT_EQ(frame.at(3, 4), BACKGROUND);
    EXPECT_EQ(frame.at(14, 15), BACKGROUND);
    EXPECT_EQ(frame.at(13, 16), BACKGROUND);
    // The pivot comes back as an absolute point.
    EXPECT_EQ(pivotAfterDraw.type, AnchorPoint::Absolute);
    EXPECT_FLOAT_EQ(pivotAfterDraw.x, 5.0f);
    EXPECT_FLOAT_EQ(pivotAfterDraw.y, 6.0f);
}

TEST_F(FontDraw, TheNodesLayerColoursReplaceTheMaskLayersOwn)
{
    auto font = makeLayeredFont(*setup.renderer);
    ASSERT_NE(font, nullptr);
    TextLines lines;
    lines.lines.pushBack(lineAt("A", 0, 0));
    lines.layerColors.pushBack(Color::fromColor32(BLUE));
    TextNode node(4, 4);
    const auto frame = drawFrame(*font, lines, node);
    EXPECT_EQ(frame.at(6, 6), BLUE);
    EXPECT_EQ(frame.at(4, 4), RED) << "layer 1 has no replacement";
}

TEST_F(FontDraw, FractionalPositionsLandOnWholePixels)
{
    auto font = makeLayeredFont(*setup.renderer);
    ASSERT_NE(font, nullptr);
    TextLines lines;
    lines.lines.pushBack(lineAt("A", 0.3f, 0.4f));
    TextNode node(4, 4);
    const auto frame = drawFrame(*font, lines, node);
    // Every face pixel is the full colour: no texel is split between two screen pixels.
    for (int y = 6; y < 14; ++y)
        for (int x = 6; x < 12; ++x)
        {
            if (faceAlpha(x - 6, y - 6) == 255)
            {
                EXPECT_EQ(frame.at(x, y), GREEN) << x << ", " << y;
            }
        }
}

TEST_F(FontDraw, ALineOfLayersMatchesItsReference)
{
    auto font = makeLayeredFont(*setup.renderer);
    ASSERT_NE(font, nullptr);
    TextLines lines;
    // A missing character (U+4E2D) stands as a box; spaces are not drawn.
    lines.lines.pushBack(lineAt("AB \xE4\xB8\xAD"
                                "BA",
                                0, 0));
    lines.lines.pushBack(lineAt("BAB", 6, 16));
    lines.charSpacing = 1.0f;
    TextNode node(2, 3);
    const auto frame = drawFrame(*font, lines, node);
    EXPECT_EQ(renderscenes::checkGoldenFile("tests/text/fonts/golden", "font_layers", frame), "");
}

TEST(FontDrawQuads, GlyphCellsGrowByThePaddingInEachLayer)
{
    auto font = fonttest::parseFont(
        fonttest::fontFile("", fonttest::glyph("A", 7, 6, 8, 0, 0, " ix=\"2\" iy=\"1\" sx=\"12\" sy=\"8\"")));
    ASSERT_NE(font, nullptr);
    // A layer without an image over a font without one: every texture coordinate is 0.
    FontLayer bare(nullptr, 2.0f, Color::BLACK);
    Quad quad;
    font->setupGlyphQuad(quad, &bare, 'A');
    EXPECT_EQ(quad.getRect(), Rectangle_t<float>(0, 0, 10, 12));
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_FLOAT_EQ(quad.getVertex(i).u, 0.0f);
        EXPECT_FLOAT_EQ(quad.getVertex(i).v, 0.0f);
    }

    // With an image of 40 × 24 the cell (2, 1) lies 2 × 2p further right and 1 × 2p further down.
    auto data = std::make_shared<Image>(std::vector<std::shared_ptr<ImageFrame>>{
        std::make_shared<ImageFrame>(Point_t<float>(), Rectangle_t<int>(0, 0, 40, 24), nullptr)});
    FontLayer layer(data, 2.0f, Color::BLACK);
    font->setupGlyphQuad(quad, &layer, 'A');
    EXPECT_FLOAT_EQ(quad.getVertex(0).u, 20.0f / 40.0f);
    EXPECT_FLOAT_EQ(quad.getVertex(0).v, 12.0f / 24.0f);
    EXPECT_FLOAT_EQ(quad.getVertex(2).u, 30.0f / 40.0f);
    EXPECT_FLOAT_EQ(quad.getVertex(2).v, 24.0f / 24.0f);
    EXPECT_FLOAT_EQ(quad.getVertex(1).u, 30.0f / 40.0f);
    EXPECT_FLOAT_EQ(quad.getVertex(3).v, 24.0f / 24.0f);

    // A layer that lists positions takes them; a character it does not list takes the computed cell.
    layer.setPosition('A', 4.0f, 2.0f);
    font->setupGlyphQuad(quad, &layer, 'A');
    EXPECT_FLOAT_EQ(quad.getVertex(0).u, 4.0f / 40.0f);
    EXPECT_FLOAT_EQ(quad.getVertex(0).v, 2.0f / 24.0f);
    FontLayer other(data, 2.0f, Color::BLACK);
    other.setPosition('Z', 1.0f, 1.0f);
    font->setupGlyphQuad(quad, &other, 'A');
    EXPECT_FLOAT_EQ(quad.getVertex(0).u, 20.0f / 40.0f);

    // No layer at all: padding 0 over the (absent) main image.
    font->setupGlyphQuad(quad, nullptr, 'A');
    EXPECT_EQ(quad.getRect(), Rectangle_t<float>(0, 0, 6, 8));
}

} // namespace
