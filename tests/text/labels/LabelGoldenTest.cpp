// Labels drawn through the Direct3D back end over the software device and held against reference
// pictures in tests/text/labels/golden/ (LARKSPUR_UPDATE_GOLDEN=1 writes them instead; look at every
// changed picture before committing it). The font is made here: 6 × 8 mask glyphs with a pattern
// of their own under an outline layer of padding 1, so that layer order, layer colours, kerning and
// whole-pixel placement all show. Chinese lines use the game's own baked font from data/fonts.
#include "engine/core/containers/SmartPtr.h"
#include "engine/core/geometry/Quad.h"
#include "engine/render/graphics/Graphics.h"
#include "engine/render/image/ImageData.h"
#include "engine/render/image/ImageFrame.h"
#include "engine/render/images/Image.h"
#include "engine/scene/sprite/Sprite.h"
#include "engine/text/fonts/BitmapFont.h"
#include "engine/text/fonts/FontLayer.h"
#include "engine/text/fonts/ResourceFont.h"
#include "engine/text/labels/Label.h"
#include "engine/text/labels/LabelLetters.h"
#include "engine/text/labels/LabelStyle.h"
#include "engine/text/labels/ToolTipLabel.h"
#include "tests/core/files/FilesTestSupport.h"
#include "tests/render/d3d9/D3DTestSetup.h"
#include "tests/render/scenes/GoldenImage.h"
#include "tests/render/scenes/NodeWalk.h"
#include "tests/render/scenes/Scenes.h"
#include "tests/support/SourceFiles.h"
#include "tests/support/TempFolder.h"
#include "tests/text/fonts/FontTestSupport.h"
#include "tests/text/labels/LabelTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

namespace
{

using namespace Tovan2;

constexpr int CELL_W = 6, CELL_H = 8;
constexpr uint32_t LABEL_GOLDEN_BACKGROUND = 0xFF303030u;
constexpr const char* kGoldenFolder = "tests/text/labels/golden";

// The characters of the test font, in cell order; the last is U+4E2D, a Chinese character.
const std::vector<uint32_t>& fontCharacters()
{
    static const std::vector<uint32_t> characters = []
    {
        std::vector<uint32_t> out;
        for (const char* p = "abcdefghijklmnopqrstuvwxyzAVHW.-0123456789"; *p; ++p)
            out.push_back(uint32_t(*p));
        out.push_back(0x2026);
        out.push_back(0x4E2D);
        return out;
    }();
    return characters;
}

// A glyph's own pattern: a frame with a diagonal and bits of the code point inside.
bool faceOn(uint32_t c, int x, int y)
{
    if (x < 0 || y < 0 || x >= CELL_W - 1 || y >= CELL_H)
        return false;
    if (c == '.')
        return x < 2 && y >= CELL_H - 2;
    if (c == 0x2026)
        return y >= CELL_H - 2 && x % 2 == 0;
    if (c == '-')
        return y == 4;
    if (x == 0 || y == CELL_H - 1 || x == y / 2)
        return true;
    return ((c * 2654435761u) >> ((x + y * 5) % 29)) & 1u;
}

std::shared_ptr<Image> maskImage(Renderer& renderer, int width, int height,
                                 const std::function<bool(int, int)>& on)
{
    std::shared_ptr<ImageFrame> frame =
        renderscenes::makeTexture(renderer, "labelglyphs", width, height,
                                  [&on](int x, int y) { return (on(x, y) ? 0xFF000000u : 0u) | 0xFFFFFFu; });
    if (!frame)
        return nullptr;
    frame->getImageData()->setAlpha(true);
    frame->getImageData()->setAlphaMask(true);
    return std::make_shared<Image>(std::vector<std::shared_ptr<ImageFrame>>{frame});
}

// Face (white mask) over an outline of padding 1 (dark blue mask); "A" then "V" kerns by -2.
std::shared_ptr<BitmapFont> makeFont(Renderer& renderer)
{
    const auto& characters = fontCharacters();
    std::string glyphs;
    for (size_t i = 0; i < characters.size(); ++i)
    {
        const std::string extra =
            " ix=\"" + std::to_string(i) + "\" iy=\"0\" sx=\"" + std::to_string(i * CELL_W) + "\" sy=\"0\"";
        const float advance = characters[i] == 0x4E2D ? 7.0f : 6.0f;
        glyphs += fonttest::glyph(UTF8String::encode(characters[i]), advance, CELL_W, CELL_H, 0, 0, extra);
    }
    auto font = fonttest::parseFont(fonttest::fontFile(
        "spacewidth=\"4\"", glyphs, fonttest::vector("newkerning", "<Kerning chars=\"AV\" width=\"-2\"/>")));
    if (!font)
        return nullptr;
    const int count = int(characters.size());
    auto face =
        maskImage(renderer, count * CELL_W, CELL_H,
                  [&](int x, int y) { return faceOn(characters[size_t(x / CELL_W)], x % CELL_W, y); });
    const int outW = CELL_W + 2, outH = CELL_H + 2;
    auto outline = maskImage(renderer, count * outW, outH,
                             [&](int x, int y)
                             {
                                 const uint32_t c = characters[size_t(x / outW)];
                                 const int fx = x % outW - 1, fy = y - 1;
                                 for (int dy = -1; dy <= 1; ++dy)
                                     for (int dx = -1; dx <= 1; ++dx)
                                         if (faceOn(c, fx + dx, fy + dy))
                                             return true;
                                 return false;
                             });
    font->addLayer(std::make_shared<FontLayer>(face, 0.0f, Color::WHITE));
    font->addLayer(std::make_shared<FontLayer>(outline, 1.0f, Color::fromColor32(0xFF2040A0u)));
    return font;
}

class LabelGolden : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(setup.init(), Renderer::ERROR_NONE);
        font = makeFont(*setup.renderer);
        ASSERT_NE(font, nullptr);
    }

    template <class T> T* add(T* node)
    {
        nodes.push_back(SmartPtr<GameNode>(node));
        return node;
    }

    Label* label(float x, float y, float maxWidth, int wrapStyle, const char* text)
    {
        Label* made = add(new Label(x, y, maxWidth, 0, wrapStyle, font));
        made->setText(text);
        return made;
    }

    renderscenes::PixelImage drawAll()
    {
        Graphics& g = *setup.renderer->getMainContext();
        EXPECT_TRUE(g.beginFrame());
        g.reset();
        g.setColorWithAlpha(Color::fromColor32(LABEL_GOLDEN_BACKGROUND));
        g.clear();
        for (const SmartPtr<GameNode>& node : nodes)
            renderscenes::drawNodeTree(*node, g);
        EXPECT_TRUE(g.endFrame());
        setup.renderer->present();
        return setup.readBackBuffer();
    }

    d3dtest::D3DSetup setup{200, 150};
    std::shared_ptr<BitmapFont> font;
    std::vector<SmartPtr<GameNode>> nodes;
};

TEST_F(LabelGolden, WrappingTruncationAlignmentAndPadding)
{
    label(2, 2, 60, Label::WrapWordWrap, "one two three well-known");
    label(70, 2, 50, Label::WrapTruncate, "truncated text");
    Label* centred = label(70, 16, 0, Label::WrapAutoWidth, "centre\nabc");
    centred->setAlignH(Label::AlignCenter);
    Label* right = label(130, 16, 0, Label::WrapAutoWidth, "right\nab");
    right->setAlignH(Label::AlignRight);
    // Bottom-right anchored at (198, 148): the glyphs, not their padded cells, touch the corner.
    Label* corner = label(198, 148, 0, Label::WrapAutoWidth, "corner");
    corner->setAnchor(AnchorPoint::BottomRight);
    Label* unpadded = label(198, 130, 0, Label::WrapAutoWidth, "corner");
    unpadded->setPadStyle(Label::PadNone);
    unpadded->setAnchor(AnchorPoint::BottomRight);
    // Kerning: the second pair sits 2 pixels closer.
    label(2, 60, 0, Label::WrapAutoWidth, "AVHW AV");
    // Layer colours: a red face, then a yellow outline under a tinted label.
    Label* coloured = label(2, 75, 0, Label::WrapAutoWidth, "colours");
    coloured->setLayerColor(Color::fromColor32(0xFFFF4040u), 0);
    Label* outlined = label(60, 75, 0, Label::WrapAutoWidth, "outline");
    outlined->setLayerColor(Color::fromColor32(0xFFFFE000u), 1);
    outlined->setColor(Color(0.5f, 1.0f, 1.0f));
    // A Chinese character among Latin ones, and a fractional position that lands on whole pixels.
    label(2.4f, 90.6f, 0, Label::WrapAutoWidth,
          "ab\xE4\xB8\xAD\xE4\xB8\xAD"
          "cd");
    // A line height of its own.
    Label* spaced = label(120, 60, 0, Label::WrapAutoWidth, "tall\nlines");
    spaced->setLineHeight(14);
    EXPECT_EQ(renderscenes::checkGoldenFile(kGoldenFolder, "label_layouts", drawAll()), "");
}

TEST_F(LabelGolden, StyledTextLettersAndTooltip)
{
    LabelStyle* styled = add(new LabelStyle(font, 2, 2, 120, 0, 1));
    styled->setText("[color=ff4040]red[/color] plain [color=40ff40,1]green outline[/color] "
                    "[tabs=20,80][br][tab]tab[tab]stop[br][alignh=right]right[/alignh][br]"
                    "[alignh=center]centre words wrap here");
    LabelLetters* letters = add(new LabelLetters());
    letters->setFont(font);
    letters->setX(130);
    letters->setY(4);
    letters->setText("letters");
    ToolTipLabel* tip = add(new ToolTipLabel());
    tip->setFont(font);
    tip->setX(10);
    tip->setY(110);
    tip->setTooltip("tooltip box");
    // The first draw builds the letters; the second shows them as the label's children.
    drawAll();
    ASSERT_FALSE(letters->getLetters().empty());
    letters->getLetters()[0]->setRotation(0.3f);
    EXPECT_EQ(renderscenes::checkGoldenFile(kGoldenFolder, "label_styled", drawAll()), "");
}

// Chinese in the game's font for Chinese texts, "body_zh", as the game loads it: full-width glyphs
// side by side, full-width punctuation, Latin and digits among them, and a line wrapped at a space.
TEST_F(LabelGolden, ChineseLinesInTheGamesFont)
{
    std::shared_ptr<ResourceFont> resource;
    {
        testsupport::CurrentFolder data(testsupport::sourcePath("data"));
        resource = std::make_shared<ResourceFont>(setup.renderer.get());
        resource->setFile("fonts/body_zh.xml");
        resource->load(nullptr);
        if (!resource->hasError())
            resource->complete(nullptr);
    }
    ASSERT_FALSE(resource->hasError()) << resource->describe();
    font = resource->getFont();
    ASSERT_NE(font, nullptr);

    // "Welcome to the hospital!"
    Label* welcome = label(4, 4, 0, Label::WrapAutoWidth, "\u6B22\u8FCE\u6765\u5230\u533B\u9662\uFF01");
    welcome->setLayerColor(Color::WHITE, 0);
    // "Shift 1  Target: 300"
    Label* target = label(4, 30, 0, Label::WrapAutoWidth, "\u7B2C1\u73ED  \u76EE\u6807\uFF1A300");
    target->setLayerColor(Color::fromColor32(0xFFFFE060u), 0);
    // "Are you sure you want to quit the game?" wrapped after "Are you sure".
    Label* question = label(4, 56, 120, Label::WrapWordWrap,
                            "\u4F60\u786E\u5B9A \u8981\u9000\u51FA\u6E38\u620F\u5417\uFF1F");
    question->setLayerColor(Color::fromColor32(0xFF80E0FFu), 0);
    ASSERT_EQ(labeltest::lineTexts(*question).size(), 2u);
    // Its own colour: the dark face on a light box, as in the game's dialogs.
    Sprite* box = add(new Sprite());
    box->setX(0);
    box->setY(104);
    box->setSize(200, 30);
    box->setDrawMode(GraphicsSettings::DrawColor);
    box->setColor(Color::fromColor32(0xFFF0E8D0u));
    label(4, 110, 0, Label::WrapAutoWidth, "\u786E\u5B9A \u53D6\u6D88 OK");
    EXPECT_EQ(renderscenes::checkGoldenFile(kGoldenFolder, "label_chinese", drawAll()), "");
}

} // namespace

namespace
{

using namespace Tovan2;

class LabelLettersTest : public LabelGolden
{
};

TEST_F(LabelLettersTest, OneLetterPerVisibleGlyphRebuiltAfterEveryText)
{
    LabelLetters* letters = add(new LabelLetters());
    letters->setFont(font);
    letters->setText("ab c");
    drawAll();
    ASSERT_EQ(letters->getLetters().size(), 3u) << "the space gets no letter";
    // The padding is 1: the glyph starts at the padding, its cell one pixel further left, and the
    // pad offset moves the label one more pixel left. "c" stands where the label's layout puts it.
    const SmartPtr<Sprite> first = letters->getLetters()[0];
    EXPECT_FLOAT_EQ(first->getX(), -1.0f);
    EXPECT_FLOAT_EQ(letters->getLetters()[2]->getX(), letters->getLetters()[0]->getX() + 16.0f);
    EXPECT_EQ(letters->getImage(), nullptr);
    letters->setText("ab c");
    EXPECT_TRUE(letters->areLettersDirty());
    drawAll();
    EXPECT_TRUE(first->isObsolete()) << "the old letters leave at the next purge";
    EXPECT_EQ(letters->getLetters().size(), 3u);
}

} // namespace
