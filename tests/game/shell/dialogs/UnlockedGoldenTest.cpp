// The unlock notice as a player meets it, drawn through the Direct3D back end over the software
// device and held against tests/game/shell/dialogs/golden/unlock_notice.png (LARKSPUR_UPDATE_GOLDEN=1
// writes it instead; look at it before committing it). The pictures are drawn here; the texts use
// the game's own baked font from data/fonts.
#include "engine/render/graphics/Graphics.h"
#include "engine/text/fonts/ResourceFont.h"
#include "tests/game/shell/dialogs/UnlockNoticeTest.h"
#include "tests/render/d3d9/D3DTestSetup.h"
#include "tests/render/scenes/GoldenImage.h"
#include "tests/render/scenes/NodeWalk.h"
#include "tests/support/game/DataFont.h"

#include <cmath>
#include <string>

namespace
{

using namespace unlocktest;

// The ink is shared by the card's border, the button's border and the cup's frame, so a change to
// it alters three pictures and with them the golden image.
constexpr uint32_t UNLOCKED_GOLDEN_INK = 0xFF30343Cu;
constexpr uint32_t UNLOCKED_GOLDEN_PAPER = 0xFFF6F0DCu;
constexpr uint32_t UNLOCKED_GOLDEN_CLEAR = 0x00000000u;

// Gives a pixel function for a plain card with a border two pixels thick: at width 280 the columns
// 0, 1, 278 and 279 get the border colour.
dialogtest::PixelFunction unlockedGoldenCard(int width, int height, uint32_t border, uint32_t fill)
{
    // The arguments are captured by value because the function is called after this one has
    // returned.
    return [=](int x, int y) { return x < 2 || y < 2 || x >= width - 2 || y >= height - 2 ? border : fill; };
}

// A five-pointed star filling the square, gold with a darker rim.
dialogtest::PixelFunction star(int size)
{
    return [=](int px, int py)
    {
        const float cx = size / 2.0f;
        // Half a pixel is added to sample at the pixel's middle: at size 40 the pixels 19 and 20
        // lie at -0.5 and 0.5, which keeps the star symmetric.
        const float x = px + 0.5f - cx;
        const float y = py + 0.5f - cx;
        const float radius = std::sqrt(x * x + y * y);
        // With y growing downwards, atan2 gives minus a quarter turn for straight up, so adding a
        // quarter turn puts angle zero there and one point of the star at the top.
        const float angle = std::atan2(y, x) + 1.5707964f;
        // The edge runs between the outer points and the inner corners at 0.45 of the radius.
        const float sector = 1.2566371f;
        // The angle can be as low as minus a quarter turn and fmod keeps the sign, so ten whole
        // sectors are added first to stay positive without moving the pattern.
        float within = std::fmod(angle + 10.0f * sector, sector) / sector;
        // Folds the sector so that the value is 1 in the direction of a point and 0 halfway
        // between two points.
        within = std::fabs(within - 0.5f) * 2.0f;
        // At size 40 the edge lies 20 pixels out at a point and 9 pixels out at an inner corner;
        // squaring makes the points slimmer.
        const float edge = cx * (0.45f + 0.55f * within * within);
        if (radius > edge)
            return UNLOCKED_GOLDEN_CLEAR;
        return radius > edge - 2.0f ? 0xFFC08020u : 0xFFFFD040u;
    };
}

// A coffee cup on a saucer in a pale frame: the thing the notice introduces.
dialogtest::PixelFunction cup(int width, int height)
{
    // Only the frame follows the width and height; the cup itself is placed in fixed pixels, so it
    // needs a picture of about 70 by 62.
    return [=](int x, int y)
    {
        if (x < 2 || y < 2 || x >= width - 2 || y >= height - 2)
            return UNLOCKED_GOLDEN_INK;
        const bool saucer = y >= 50 && y < 54 && x >= 12 && x < 58;
        const bool body = y >= 22 && y < 50 && x >= 18 && x < 46;
        // The handle is a ring around (46, 34) on the body's right side, and x >= 46 keeps just
        // its outer half.
        const float hx = x - 46.0f;
        const float hy = y - 34.0f;
        const float handle = std::sqrt(hx * hx + hy * hy);
        const bool handleRing = x >= 46 && handle >= 5.0f && handle < 9.0f;
        // Integer division breaks the steam into dashes: rows 8 and 12 to 14 are drawn, rows 9 to
        // 11 and 15 to 17 are left out.
        const bool steam = (x == 26 || x == 36) && y >= 8 && y < 18 && ((y / 3) % 2 == 0);
        if (saucer || body || handleRing)
            return 0xFFB05A30u;
        if (steam)
            return 0xFF9AA4B0u;
        return 0xFFDCE6F0u;
    };
}

// Adds a real renderer and the baked font to the notice's fixture, so that the same dialog code
// can be drawn and read back as pixels.
class UnlockedGolden : public UnlockNoticeTest
{
protected:
    void SetUp() override
    {
        UnlockNoticeTest::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so it has to be
        // checked here before going on.
        if (HasFatalFailure())
            return;
        ASSERT_EQ(setup.init(), Tovan2::Renderer::ERROR_NONE);
        pictureRenderer = setup.renderer.get();
        // The context merely borrows the renderer that the setup member owns; TearDown takes the
        // pointer back.
        static_cast<shelltest::ShellContext&>(*context).sceneRenderer = setup.renderer.get();
        const std::shared_ptr<Tovan2::ResourceFont> resource =
            gametest::loadDataFont(setup.renderer.get(), "fonts/body.xml");
        ASSERT_FALSE(resource->hasError()) << resource->describe();
        // Stored under the section and name that the labels of the description ask for, so it must
        // be there before the dialog is made.
        gametest::HeldResource::store(*resources, "default", "BODY", resource->getFont());
    }

    void TearDown() override
    {
        // Cleared before the base fixture is torn down, while the renderer still exists.
        static_cast<shelltest::ShellContext&>(*context).sceneRenderer = nullptr;
        UnlockNoticeTest::TearDown();
    }

    void picture(const std::string& name, int width, int height, const dialogtest::PixelFunction& pixel)
    {
        addPicture(name, width, height, pixel);
        // The same picture also goes into the section \"default\", since the description names its
        // images as 'COFFEE:default' and the like.
        resources->getSection("default")->store(name, section->find(name));
    }

    // The back buffer leaves a margin of 20 around the notice: 20 + 280 + 20 = 320 and 20 + 200 +
    // 20 = 240.
    d3dtest::D3DSetup setup{320, 240};
};

TEST_F(UnlockedGolden, TheCoffeeMachineIsIntroduced)
{
    picture("UNLOCK_CARD", 280, 200,
            unlockedGoldenCard(280, 200, UNLOCKED_GOLDEN_INK, UNLOCKED_GOLDEN_PAPER));
    picture("COFFEE", 70, 62, cup(70, 62));
    picture("STAR_BIG", 40, 40, star(40));
    picture("BUTTON_GREEN", 60, 24, unlockedGoldenCard(60, 24, UNLOCKED_GOLDEN_INK, 0xFF40B060u));
    // Replaces the fixture's plain description with one that has images and wrapped text; the
    // pictures above must be stored first because it refers to them.
    run(R"(
        dialogs = dialogs or {}
        dialogs.DIALOG_UNLOCKED = { class = 'DialogUnlocked', x = 20, y = 20, width = 280, height = 200,
          image = 'UNLOCK_CARD:default',
          components = {
            { class = 'Label', name = 'HEADER', font = 'BODY', section = 'default', x = 12, y = 12, width = 256,
              color0 = {1, 0.75, 0.2, 0.15} },
            { class = 'Sprite', name = 'UNLOCK', x = 16, y = 44, image = 'COFFEE:default' },
            { class = 'Sprite', name = 'STAR', x = 240, y = 22, anchor = 'center', image = 'STAR_BIG:default',
              scale = 0.2 },
            { class = 'Label', name = 'MESSAGE', font = 'BODY', section = 'default', x = 96, y = 46, width = 170,
              maxWidth = 170, wrapStyle = 'wordwrap', autoFitHeight = true, color0 = {1, 0.19, 0.2, 0.24} },
            { class = 'Label', name = 'TIP', font = 'BODY', section = 'default', x = 16, y = 124, width = 250,
              maxWidth = 250, wrapStyle = 'wordwrap', autoFitHeight = true, color0 = {1, 0.3, 0.45, 0.6} },
            { class = 'Button', name = 'BUTTON_OK', x = 110, y = 166, image = 'BUTTON_GREEN:default' },
            { class = 'Label', name = 'OK_TEXT', font = 'BODY', section = 'default', x = 130, y = 168, width = 30,
              text = 'OK', color0 = {1, 1, 1, 1} } } }
    )");
    DialogUnlocked* notice = openNotice(ENTRY);
    ASSERT_NE(notice, nullptr);
    frame(16);
    frame(50);
    // Guards the picture: a notice still fading in would be compared half transparent.
    ASSERT_FLOAT_EQ(notice->getAlpha(), 1.0f);

    Tovan2::Graphics& g = *setup.renderer->getMainContext();
    ASSERT_TRUE(g.beginFrame());
    renderscenes::clearTo(g, Tovan2::Color(0.55f, 0.75f, 0.6f));
    renderscenes::drawNodeTree(*scene, g);
    ASSERT_TRUE(g.endFrame());
    setup.renderer->present();
    // An empty string means a match; any other result is shown in the failure. The back buffer is
    // read after the frame has been ended and presented.
    EXPECT_EQ(renderscenes::checkGoldenFile("tests/game/shell/dialogs/golden", "unlock_notice",
                                            setup.readBackBuffer()),
              "");
}

} // namespace
