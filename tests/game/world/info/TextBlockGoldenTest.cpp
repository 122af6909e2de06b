// An information text block shown as one label per line in its line's colour, drawn through the
// Direct3D back end over the software device and held against the reference picture in
// tests/game/world/info/golden/ (LARKSPUR_UPDATE_GOLDEN=1 writes it instead; look at it before
// committing it). The font is made here: 5 × 7 glyphs of a pattern of their own.
#include "engine/core/containers/SmartPtr.h"
#include "engine/render/graphics/Graphics.h"
#include "engine/render/image/ImageData.h"
#include "engine/render/image/ImageFrame.h"
#include "engine/render/images/Image.h"
#include "engine/text/fonts/BitmapFont.h"
#include "engine/text/fonts/FontLayer.h"
#include "engine/text/labels/Label.h"
#include "game/world/info/TextBlock.h"
#include "tests/render/d3d9/D3DTestSetup.h"
#include "tests/render/scenes/GoldenImage.h"
#include "tests/render/scenes/NodeWalk.h"
#include "tests/render/scenes/Scenes.h"
#include "tests/text/fonts/FontTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

constexpr int CELL_W = 5;
constexpr int CELL_H = 7;
constexpr const char* kCharacters = "abcdefghijklmnopqrstuvwxyz0123456789:.-";

// A glyph's own pattern: a left bar, a base line and bits of the character inside.
bool glyphPixel(char c, int x, int y)
{
    if (x == 0 || y == CELL_H - 1)
        return true;
    if (x >= CELL_W - 1)
        return false;
    return ((static_cast<uint32_t>(c) * 2246822519u) >> ((x + y * 3) % 27)) & 1u;
}

std::shared_ptr<Tovan2::BitmapFont> makeFont(Tovan2::Renderer& renderer)
{
    const std::string characters = kCharacters;
    std::string glyphs;
    for (size_t i = 0; i < characters.size(); ++i)
    {
        const std::string extra =
            " ix=\"" + std::to_string(i) + "\" iy=\"0\" sx=\"" + std::to_string(i * CELL_W) + "\" sy=\"0\"";
        glyphs += fonttest::glyph(std::string(1, characters[i]), CELL_W + 1.0f, CELL_W, CELL_H, 0, 0, extra);
    }
    std::shared_ptr<Tovan2::BitmapFont> font =
        fonttest::parseFont(fonttest::fontFile("spacewidth=\"4\"", glyphs));
    if (!font)
        return nullptr;
    const int width = static_cast<int>(characters.size()) * CELL_W;
    std::shared_ptr<Tovan2::ImageFrame> frame = renderscenes::makeTexture(
        renderer, "textblockglyphs", width, CELL_H,
        [&characters](int x, int y) {
            return (glyphPixel(characters[size_t(x / CELL_W)], x % CELL_W, y) ? 0xFF000000u : 0u) | 0xFFFFFFu;
        });
    if (!frame)
        return nullptr;
    frame->getImageData()->setAlpha(true);
    frame->getImageData()->setAlphaMask(true);
    auto face = std::make_shared<Tovan2::Image>(std::vector<std::shared_ptr<Tovan2::ImageFrame>>{frame});
    font->addLayer(std::make_shared<Tovan2::FontLayer>(face, 0.0f, Tovan2::Color::WHITE));
    return font;
}

TEST(TextBlockGolden, LinesInTheColoursTheyEndedWith)
{
    d3dtest::D3DSetup setup{120, 48};
    ASSERT_EQ(setup.init(), Tovan2::Renderer::ERROR_NONE);
    std::shared_ptr<Tovan2::BitmapFont> font = makeFont(*setup.renderer);
    ASSERT_NE(font, nullptr);

    TextBlock block;
    block.color = Tovan2::Color::fromColor32(0xFFFFFFFFu);
    block.addText("task: wash").addText("\t12s\n");
    block.color = Tovan2::Color::fromColor32(0xFFFFD040u);
    block.addText("flags: busy.queued\n");
    block.addText("trigger: ");
    // The colour at the line's end wins for the whole line.
    block.color = Tovan2::Color::fromColor32(0xFF60E060u);
    block.addText("bell-3\nnot finished");
    ASSERT_EQ(block.lines.size(), 3u);

    Tovan2::Graphics& g = *setup.renderer->getMainContext();
    ASSERT_TRUE(g.beginFrame());
    g.reset();
    g.setColorWithAlpha(Tovan2::Color::fromColor32(0xFF202838u));
    g.clear();
    std::vector<Tovan2::SmartPtr<Tovan2::Label>> labels;
    for (size_t i = 0; i < block.lines.size(); ++i)
    {
        Tovan2::SmartPtr<Tovan2::Label> line(new Tovan2::Label(
            4.0f, 4.0f + 12.0f * static_cast<float>(i), 0.0f, 0.0f, Tovan2::Label::WrapAutoWidth, font));
        line->setText(block.lines[i]);
        line->setLayerColor(block.lineColors[i], 0);
        renderscenes::drawNodeTree(*line, g);
        labels.push_back(line);
    }
    ASSERT_TRUE(g.endFrame());
    setup.renderer->present();
    EXPECT_EQ(renderscenes::checkGoldenFile("tests/game/world/info/golden", "text_block_lines",
                                            setup.readBackBuffer()),
              "");
}

} // namespace
