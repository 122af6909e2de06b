// Text inputs drawn through the Direct3D back end over the software device and held against a
// reference picture in tests/widgets/textinput/golden/ (LARKSPUR_UPDATE_GOLDEN=1 writes it instead;
// look at a changed picture before committing it): a focused field with a selection over Latin and
// Chinese characters, its cursor over the label, and a password field with a selection inset.
#include "engine/core/containers/SmartPtr.h"
#include "engine/render/graphics/Graphics.h"
#include "engine/render/image/ImageData.h"
#include "engine/render/image/ImageFrame.h"
#include "engine/render/images/Image.h"
#include "engine/render/renderer/Renderer.h"
#include "engine/text/fonts/BitmapFont.h"
#include "engine/text/fonts/FontLayer.h"
#include "engine/text/labels/Label.h"
#include "engine/widgets/textinput/LabelInput.h"
#include "tests/render/d3d9/D3DTestSetup.h"
#include "tests/render/scenes/GoldenImage.h"
#include "tests/render/scenes/NodeWalk.h"
#include "tests/render/scenes/Scenes.h"
#include "tests/widgets/textinput/TextInputTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{

using namespace Tovan2;

// Renders text inputs with a font made on the spot and compares the back buffer with a stored
// picture. The glyph sheet is a single row of cells of this size, one for each entry of
// fontCharacters(), and makeFont() turns it into a bitmap font. SetUp() needs the renderer before
// it can make the font and the cursor picture, and field() needs both. drawAll() then draws the
// collected nodes and reads the pixels back. A change to a size, colour or glyph pattern changes
// the picture.
constexpr int CELL_W = 6, CELL_H = 8;

const std::vector<uint32_t>& fontCharacters()
{
    // The position in this list is also the column in the glyph sheet, so drawing and lookup must
    // share it. The space is missing because the font file gives it a width of 4 instead of a
    // glyph.
    static const std::vector<uint32_t> characters = []
    {
        std::vector<uint32_t> out;
        for (const char* p = "abcdefghijklmnopqrstuvwxyz"; *p; ++p)
            out.push_back(uint32_t(*p));
        out.push_back(0x4E2D);
        out.push_back(0x6587);
        out.push_back(0x2022);
        return out;
    }();
    return characters;
}

// A glyph's pattern: a left bar, a base line and bits of the code point.
bool glyphOn(uint32_t c, int x, int y)
{
    // The last column of a cell stays blank, which keeps neighbouring glyphs apart.
    if (x < 0 || y < 0 || x >= CELL_W - 1 || y >= CELL_H)
        return false;
    // The bullet is a plain 3 by 3 block, without the bar and base line of the others.
    if (c == 0x2022)
        return x >= 1 && x <= 3 && y >= 3 && y <= 5;
    if (x == 0 || y == CELL_H - 1)
        return true;
    // The unsigned product wraps, so each character gets a stable scatter of bits. The remainder
    // keeps the shift within 0 to 28, below the 32 bits of the value: x = 4, y = 6 gives 34, hence
    // 5.
    return ((c * 2654435761u) >> ((x + y * 5) % 29)) & 1u;
}

std::shared_ptr<ImageData> pixels(Renderer& renderer, const char* name, int width, int height,
                                  const std::function<uint32_t(int, int)>& argb)
{
    // The frame can go: its image data is shared and lives on in the result.
    std::shared_ptr<ImageFrame> frame = renderscenes::makeTexture(renderer, name, width, height, argb);
    return frame ? frame->getImageData() : nullptr;
}

std::shared_ptr<BitmapFont> makeFont(Renderer& renderer)
{
    const auto& characters = fontCharacters();
    std::string glyphs;
    for (size_t i = 0; i < characters.size(); ++i)
    {
        // The left edge follows from the index: 'c' is entry 2 and starts at pixel 12.
        const std::string extra =
            " ix=\"" + std::to_string(i) + "\" iy=\"0\" sx=\"" + std::to_string(i * CELL_W) + "\" sy=\"0\"";
        glyphs += fonttest::glyph(UTF8String::encode(characters[i]), 6.0f, CELL_W, CELL_H, 0, 0, extra);
    }
    auto font = fonttest::parseFont(fonttest::fontFile("spacewidth=\"4\"", glyphs));
    if (!font)
        return nullptr;
    // Dividing x by the cell width finds the character, the remainder its column. Every pixel is
    // white and the shape lies in the alpha alone.
    std::shared_ptr<ImageData> data = pixels(
        renderer, "inputglyphs", int(characters.size()) * CELL_W, CELL_H,
        [&](int x, int y)
        { return (glyphOn(characters[size_t(x / CELL_W)], x % CELL_W, y) ? 0xFF000000u : 0u) | 0xFFFFFFu; });
    if (!data)
        return nullptr;
    data->setAlpha(true);
    data->setAlphaMask(true);
    auto image =
        std::make_shared<Image>(std::vector<std::shared_ptr<ImageFrame>>{std::make_shared<ImageFrame>(
            Point_t<float>(), Rectangle_t<int>(0, 0, int(characters.size()) * CELL_W, CELL_H), data)});
    font->addLayer(std::make_shared<FontLayer>(image, 0.0f, Color::fromColor32(0xFF102040u)));
    return font;
}

class TextInputGolden : public textinputtest::TextInputTest
{
public:
    void SetUp() override
    {
        // The base comes first: field() relies on the Lua state it prepares.
        TextInputTest::SetUp();
        ASSERT_EQ(setup.init(), Renderer::ERROR_NONE);
        drawnFont = makeFont(*setup.renderer);
        ASSERT_NE(drawnFont, nullptr);
        std::shared_ptr<ImageData> bar =
            pixels(*setup.renderer, "inputcursor", 1, 10, [](int, int) { return 0xFFFFFFFFu; });
        ASSERT_NE(bar, nullptr);
        cursor = std::make_shared<Image>(std::vector<std::shared_ptr<ImageFrame>>{
            std::make_shared<ImageFrame>(Point_t<float>(), Rectangle_t<int>(0, 0, 1, 10), bar)});
    }

    // A field with a light background and a label inset by (4, 6), given as scripts give it.
    LabelInput* field(float x, float y)
    {
        auto* made = new LabelInput(x, y, 120, 20);
        // The list owns the input; the pointer returned is good as long as the node stays in it.
        nodes.push_back(SmartPtr<GameNode>(made));
        made->setDrawMode(GraphicsSettings::DrawColor);
        made->setColor(Color::fromColor32(0xFFE0E0D0u));
        // Held here until set() below has given the label to the input.
        SmartPtr<Label> label(new Label(4, 6, 0, 0, Label::WrapAutoWidth, drawnFont));
        pushLuaArgument(*host, static_cast<GameNode*>(label.get()));
        lua_setglobal(L, "fieldLabel");
        // The colour's own alpha is FF, but selectionAlpha brings it to 0.6, so the background
        // shows through the selection.
        made->set(lua("return {label = fieldLabel, selectionColor = 0xFF60A0FF, selectionAlpha = 0.6}"));
        made->setCursorImage(cursor);
        return made;
    }

    renderscenes::PixelImage drawAll()
    {
        Graphics& g = *setup.renderer->getMainContext();
        EXPECT_TRUE(g.beginFrame());
        g.reset();
        // clear() is given no colour, so the backdrop's is set before it and after the reset.
        g.setColorWithAlpha(Color::fromColor32(0xFF404850u));
        g.clear();
        for (const SmartPtr<GameNode>& node : nodes)
            renderscenes::drawNodeTree(*node, g);
        EXPECT_TRUE(g.endFrame());
        setup.renderer->present();
        return setup.readBackBuffer();
    }

    // Leaves a margin around both fields: they span 10 to 130 across and end at 52.
    d3dtest::D3DSetup setup{140, 60};
    std::shared_ptr<BitmapFont> drawnFont;
    std::shared_ptr<Image> cursor;
};

TEST_F(TextInputGolden, AFocusedFieldWithASelectionAndAPasswordField)
{
    LabelInput* plain = field(10, 6);
    plain->setText("abc \xE4\xB8\xAD\xE6\x96\x87 def");
    plain->setFocused(true);
    plain->moveCursor(2, false, true);
    // Takes in "c", the space and both Chinese characters, so the bar crosses glyphs of either
    // kind.
    plain->moveCursor(6, true, false);

    LabelInput* secret = field(10, 32);
    // The password is on before the text arrives, so the label never holds "hidden" in plain
    // letters.
    secret->set(lua("return {password = true, leftOffset = 2, topOffset = 1, bottomOffset = 1}"));
    secret->setText("hidden");
    secret->moveCursor(0, false, true);
    // Selected without the focus: the three bullets are marked, but this field shows no cursor.
    secret->moveCursor(3, true, false);
    EXPECT_EQ(renderscenes::checkGoldenFile("tests/widgets/textinput/golden", "input_selection", drawAll()),
              "");
}

} // namespace
