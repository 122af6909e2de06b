// A yes/no question over a darkened scene and a speech balloon with a long message, drawn through
// the Direct3D back end over the software device and held against the reference pictures in
// tests/game/shell/dialogs/golden/ (LARKSPUR_UPDATE_GOLDEN=1 writes them instead; look at every
// changed picture before committing it). The pictures are drawn here; the text uses the game's own
// baked font from data/fonts.
#include "engine/render/graphics/Graphics.h"
#include "engine/scene/sprite/ImageByName.h"
#include "engine/text/fonts/ResourceFont.h"
#include "engine/text/labels/LabelFonts.h"
#include "game/shell/dialogs/BalloonDialog.h"
#include "tests/game/shell/dialogs/ShellDialogTest.h"
#include "tests/render/d3d9/D3DTestSetup.h"
#include "tests/render/scenes/GoldenImage.h"
#include "tests/render/scenes/NodeWalk.h"
#include "tests/support/game/DataFont.h"

#include <string>

namespace
{

using namespace shelltest;

constexpr const char* kGoldenFolder = "tests/game/shell/dialogs/golden";
// The top byte is alpha: 0xFF is opaque, and the shapes below answer 0x00000000 where a pixel must
// stay see-through. The balloon's text takes this ink too, so a change here alters both golden
// pictures.
constexpr uint32_t INK = 0xFF30343Cu;
constexpr uint32_t PAPER = 0xFFF6F0DCu;

// A card with a two-pixel ink border.
dialogtest::PixelFunction card(int width, int height, uint32_t fill)
{
    // The sizes and the fill are captured by value because the function is called after card() has
    // returned. For 60 × 24 the ink covers columns 0, 1, 58 and 59 and rows 0, 1, 22 and 23.
    return [width, height, fill](int x, int y)
    { return x < 2 || y < 2 || x >= width - 2 || y >= height - 2 ? INK : fill; };
}

// A balloon piece: paper, with the ink border on the given edges (left, top, right, bottom).
dialogtest::PixelFunction balloonPiece(int width, int height, bool left, bool top, bool right, bool bottom)
{
    return [=](int x, int y)
    {
        const bool edge =
            (left && x < 2) || (top && y < 2) || (right && x >= width - 2) || (bottom && y >= height - 2);
        // The outer corner pixel is cut away, for a rounded look.
        const bool corner = ((left && x == 0) || (right && x == width - 1)) &&
                            ((top && y == 0) || (bottom && y == height - 1));
        // Tested before the edge, since a corner pixel also lies on two borders and would come out
        // as ink. The top left piece loses only pixel (0, 0); a piece with a single border loses
        // none.
        if (corner)
            return 0x00000000u;
        return edge ? INK : PAPER;
    };
}

// The tip: a triangle pointing down, ink at its sides, over the bottom border.
uint32_t tipPixel(int x, int y)
{
    // The integer division takes one column off each side every two rows: half is 6 in rows 0 and
    // 1, 5 in row 2 and 0 in row 13. Distance counts outwards from the middle pair: 0 for columns
    // 5 and 6, 5 for columns 0 and 11.
    const int half = 6 - y / 2;
    const int distance = x < 6 ? 5 - x : x - 6;
    if (distance > half)
        return 0x00000000u;
    if (y < 2)
        return PAPER;
    // Two pixels of ink on each side: in row 2, with half 5, the distances 4 and 5, which are
    // columns 0, 1, 10 and 11.
    return distance >= half - 1 ? INK : PAPER;
}

class DialogGolden : public ShellDialogTest
{
protected:
    void SetUp() override
    {
        ShellDialogTest::SetUp();
        // An ASSERT leaves only the function it stands in, so a failure in the base SetUp has to
        // be asked for here.
        if (HasFatalFailure())
            return;
        ASSERT_EQ(setup.init(), Tovan2::Renderer::ERROR_NONE);
        pictureRenderer = setup.renderer.get();
        static_cast<ShellContext&>(*context).sceneRenderer = setup.renderer.get();
        const std::shared_ptr<Tovan2::ResourceFont> resource =
            gametest::loadDataFont(setup.renderer.get(), "fonts/body.xml");
        ASSERT_FALSE(resource->hasError()) << resource->describe();
        // Stored as BODY in "default", the pair by which both the Lua labels and findFontByName
        // ask for it.
        gametest::HeldResource::store(*resources, "default", "BODY", resource->getFont());
        setFadeTime("0");
    }

    void TearDown() override
    {
        // Cleared before the base tears down, so that nothing there can reach the renderer of this
        // fixture's setup.
        static_cast<ShellContext&>(*context).sceneRenderer = nullptr;
        ShellDialogTest::TearDown();
    }

    void picture(const std::string& name, int width, int height, const dialogtest::PixelFunction& pixel)
    {
        // addPicture leaves the picture in the fixture's own section; storing it in "default" as
        // well lets 'NAME:default' in a description and findImageByName find it.
        addPicture(name, width, height, pixel);
        resources->getSection("default")->store(name, section->find(name));
    }

    void expectFrame(const std::string& name)
    {
        Tovan2::Graphics& g = *setup.renderer->getMainContext();
        ASSERT_TRUE(g.beginFrame());
        renderscenes::clearTo(g, Tovan2::Color(0.55f, 0.75f, 0.6f));
        renderscenes::drawNodeTree(*scene, g);
        ASSERT_TRUE(g.endFrame());
        setup.renderer->present();
        EXPECT_EQ(renderscenes::checkGoldenFile(kGoldenFolder, name, setup.readBackBuffer()), "");
    }

    d3dtest::D3DSetup setup{320, 200};
};

TEST_F(DialogGolden, AQuestionOverTheDarkenedScene)
{
    // Squares of 20 pixels: (25, 5) adds up to 1 and is blue, (25, 25) adds up to 2 and is light.
    // The pattern fills the whole 320 × 200 back buffer, so the darkening shows all around the
    // card.
    picture("SCENE_PATTERN", 320, 200,
            [](int x, int y) { return ((x / 20 + y / 20) % 2) ? 0xFF6A9AD0u : 0xFFE0E8F0u; });
    picture("QUESTION_CARD", 240, 90, card(240, 90, PAPER));
    picture("BUTTON_GREEN", 60, 24, card(60, 24, 0xFF40B060u));
    picture("BUTTON_RED", 60, 24, card(60, 24, 0xFFD05040u));
    run("dialogs = dialogs or {}\n"
        "dialogs.yes_no = { class = 'DialogYesNo', x = 40, y = 30, width = 240, height = 90,"
        " image = 'QUESTION_CARD:default', doDarkenBackground = true, playShowHideSound = false,"
        " components = {\n"
        "  { class = 'Label', name = 'HEADER', font = 'BODY', section = 'default', x = 12, y = 6, width = "
        "216,"
        "    color0 = {1, 0.1, 0.2, 0.5} },\n"
        "  { class = 'Label', name = 'MESSAGE', font = 'BODY', section = 'default', x = 12, y = 30, width = "
        "216,"
        "    maxWidth = 216, wrapStyle = 'wordwrap', autoFitHeight = true, color0 = {1, 0.2, 0.2, 0.25} },\n"
        "  { class = 'Button', name = 'BUTTON_YES', x = 36, y = 54, image = 'BUTTON_GREEN:default' },\n"
        "  { class = 'Button', name = 'BUTTON_NO', x = 144, y = 54, image = 'BUTTON_RED:default' } } }");
    // Added before the question, so that it is drawn beneath it.
    auto* backdrop = new Tovan2::Sprite();
    backdrop->setImage(Tovan2::findImageByName("SCENE_PATTERN", "default"));
    scene->addChild(backdrop);
    texts["QUIT_TEXT"] = "Do you really want to end the shift and leave the hospital for today?";
    texts["QUIT_HEAD"] = "Quit";
    Tovan2::SmartPtr<DialogYesNo> question =
        DialogYesNo::createQuestion("ask", "QUIT_TEXT", "QUIT_HEAD", scene);
    ASSERT_NE(question, nullptr);
    scene->addChild(question.get());
    question->show();
    frame(16);
    frame(16);
    // Checked ahead of the picture: a half-faded dialog or a message that did not grow with its
    // wrapped text then fails by its own value and not just as a differing image.
    ASSERT_FLOAT_EQ(question->getAlpha(), 1.0f);
    ASSERT_GT(question->getMessage()->getHeight(), 19.0f);
    expectFrame("yes_no_question");
}

TEST_F(DialogGolden, ABalloonWithALongMessageWrapsAboveItsTip)
{
    // Each piece has ink only on the sides that face outwards, so the nine join without lines
    // between them.
    picture("BALLOON_TOPLEFT", 8, 8, balloonPiece(8, 8, true, true, false, false));
    picture("BALLOON_TOP", 10, 8, balloonPiece(10, 8, false, true, false, false));
    picture("BALLOON_TOPRIGHT", 8, 8, balloonPiece(8, 8, false, true, true, false));
    picture("BALLOON_LEFT", 8, 10, balloonPiece(8, 10, true, false, false, false));
    picture("BALLOON_CENTER", 10, 10, balloonPiece(10, 10, false, false, false, false));
    picture("BALLOON_RIGHT", 8, 10, balloonPiece(8, 10, false, false, true, false));
    picture("BALLOON_BOTTOMLEFT", 8, 8, balloonPiece(8, 8, true, false, false, true));
    picture("BALLOON_BOTTOM", 10, 8, balloonPiece(10, 8, false, false, false, true));
    picture("BALLOON_BOTTOMRIGHT", 8, 8, balloonPiece(8, 8, false, false, true, true));
    picture("BALLOON_TIP", 12, 14, &tipPixel);
    // createFromLua finds a class by its name, so the factories have to be registered first.
    factory->addFactory("SpriteExt", SpriteExt::createFactory());
    factory->addFactory(BalloonDialog::LUA_CLASS, BalloonDialog::createFactory());
    Tovan2::SmartPtr<Tovan2::FactoryNode> made = factory->createFromLua(
        run("return { class = 'BalloonDialog', tipType = 'point', tipSide = 'left', components = nil }"));
    auto* balloon = dynamic_cast<BalloonDialog*>(made.get());
    ASSERT_NE(balloon, nullptr);
    auto* label = new Tovan2::Label();
    label->setName("message");
    label->setFont(Tovan2::findFontByName("BODY", "default"));
    label->setLayerColor(Tovan2::Color::fromColor32(INK), 0);
    label->setWrapStyle(Tovan2::Label::WrapWordWrap);
    label->setAutoFitHeight(true);
    label->setMaxWidth(110.0f);
    label->setX(10.0f);
    balloon->addChild(label);
    label->setText("The patient in bed three has waited long enough: please bring the chart to the desk.");
    balloon->setSidePadding(10.0f);
    balloon->setTopPadding(6.0f);
    balloon->setBottomPadding(4.0f);
    scene->addChild(balloon);
    // Laid out only after the text, the wrapping and the paddings are set, since the balloon's
    // size comes from them.
    balloon->layoutMessage(-1.0f, false);
    // Near the top: the message widens until the balloon fits above its tip.
    balloon->setTipPosition(60.0f, 110.0f);
    // The tip at y 110 leaves 110 pixels above it; a negative y would mean that the balloon is cut
    // off by the top of the window.
    ASSERT_GE(balloon->getY(), 0.0f);
    expectFrame("balloon_long_message");
}

} // namespace
