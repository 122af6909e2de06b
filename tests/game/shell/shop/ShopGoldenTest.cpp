// The shop after a shift with the purchase dialog open over it, drawn through the Direct3D back end
// over the software device and held against tests/game/shell/shop/golden/shop_purchase.png: a room
// with a plant, a lamp and a sofa in their bought stages, the arrows (one too dear), the glow and
// the recommendation star, the panel with the player's points, and the dialog offering the lamp.
// The pictures are drawn here; the texts use the game's baked font from data/fonts.
// LARKSPUR_UPDATE_GOLDEN=1 writes the reference instead (look at it before committing it).
#include "engine/render/graphics/Graphics.h"
#include "engine/scene/sprite/ImageByName.h"
#include "engine/text/fonts/ResourceFont.h"
#include "tests/game/shell/shop/ShopTest.h"
#include "tests/render/d3d9/D3DTestSetup.h"
#include "tests/render/scenes/GoldenImage.h"
#include "tests/render/scenes/NodeWalk.h"
#include "tests/support/game/DataFont.h"
#include "tests/support/game/WorldGoldenFrame.h"

#include <cmath>
#include <cstdlib>

namespace shoptest
{
namespace
{

using gametest::PixelFunction;

// The device, the context's view, the room picture and the panel's width share this size. The
// panel's y of 320 is this height less its 40 rows, so a new height means moving the panel and
// writing a new reference.
constexpr int kWidth = 480;
constexpr int kHeight = 360;
// Colours are 32-bit ARGB with the alpha in the top byte, so 0 is fully transparent. The pixel
// functions return it wherever the picture has no shape.
constexpr uint32_t CLEAR = 0x00000000u;
constexpr uint32_t INK = 0xFF2A2C34u;
constexpr uint32_t PAPER = 0xFFFBF4E2u;
constexpr uint32_t NAVY = 0xFF24325Au;
constexpr uint32_t NAVY_LIGHT = 0xFF3A4E80u;
constexpr uint32_t GREEN = 0xFF3FAF5Au;
constexpr uint32_t GREEN_DARK = 0xFF2C7F40u;
constexpr uint32_t RED = 0xFFD0483Cu;
constexpr uint32_t GOLD = 0xFFF2C234u;
constexpr uint32_t TERRACOTTA = 0xFFC0643Cu;

// A point on the rim counts as inside. The radii are divisors, so neither may be zero.
bool inEllipse(float x, float y, float cx, float cy, float rx, float ry)
{
    const float dx = (x - cx) / rx;
    const float dy = (y - cy) / ry;
    return dx * dx + dy * dy <= 1.0f;
}

// The room: a peach wall with soft stripes and a window, a skirting board, a wooden floor.
uint32_t roomPixel(int x, int y)
{
    if (y < 220)
    {
        const bool window = x >= 40 && x < 150 && y >= 36 && y < 126;
        if (window)
        {
            // The outer frame is 6 pixels thick and the two cross bars are 5: |x - 95| < 3 holds
            // for x from 93 to 97.
            const bool frame =
                x < 46 || x >= 144 || y < 42 || y >= 120 || std::abs(x - 95) < 3 || std::abs(y - 81) < 3;
            return frame ? 0xFFFFFFFFu : (y < 81 ? 0xFFA8D8F0u : 0xFF8CC8E8u);
        }
        return (x / 24) % 2 ? 0xFFF6DCC4u : 0xFFF2D4BAu;
    }
    if (y < 228)
        return 0xFFFFFFFFu;
    // Each plank is 18 rows high and its first row is a seam. The upright joints are 120 apart and
    // shift by 57 per plank, so they don't line up: plank 0 has them at x = 0, 120 and 240, plank
    // 1 at 63 and 183.
    const int plank = (y - 228) / 18;
    const bool seam = (y - 228) % 18 == 0 || (x + plank * 57) % 120 == 0;
    return seam ? 0xFF8A5A34u : (plank % 2 ? 0xFFC08850u : 0xFFB88048u);
}

// A plant in a terracotta pot, leaves up to the growth (0 small, 1 grown).
PixelFunction plant(int width, int height)
{
    // The sizes are captured by copy because the lambda is called after this function has
    // returned.
    return [=](int x, int y)
    {
        const float potTop = height * 0.62f;
        if (y >= potTop)
        {
            // The pot narrows by a quarter pixel a side for each row down. For a 40 × 60 plant it
            // starts at y = 37.2, about 8.8 to 31.2 wide, and on row 59 it spans 14.25 to 25.75.
            const float inset = (y - potTop) * 0.25f;
            if (x >= width * 0.22f + inset && x < width * 0.78f - inset)
                return y < potTop + 4 ? 0xFFA85030u : TERRACOTTA;
            return CLEAR;
        }
        const float cx = width * 0.5f;
        for (int leaf = 0; leaf < 5; ++leaf)
        {
            // The five angles run from -2.6 to -0.4 radians. Their sines are all negative and y
            // grows downwards, so the leaves fan out upwards. The first leaf that covers a pixel
            // wins, which puts the earlier leaves in front.
            const float angle = -2.6f + leaf * 0.55f;
            const float lx = cx + std::cos(angle) * width * 0.26f;
            const float ly = potTop * 0.55f + std::sin(angle) * potTop * 0.42f;
            if (inEllipse(static_cast<float>(x), static_cast<float>(y), lx, ly, width * 0.17f, potTop * 0.2f))
                return leaf % 2 ? GREEN : GREEN_DARK;
        }
        // Reached only when no leaf covers the pixel, so the stem shows between the leaves and not
        // over them.
        return std::abs(x - cx) < 1.5f ? GREEN_DARK : CLEAR;
    };
}

// A floor lamp: a shade of the colour on a dark pole and foot.
PixelFunction lamp(int width, int height, uint32_t shade)
{
    return [=](int x, int y)
    {
        const float cx = width * 0.5f;
        const float shadeBottom = height * 0.3f;
        if (y < shadeBottom)
        {
            // The shade widens from half the picture's width at the top to nearly all of it at the
            // bottom. For the 60 × 100 lamp the half width goes from 15 on row 0 to 29.5 on row
            // 29.
            const float half = width * 0.25f + (width * 0.25f) * (y / shadeBottom);
            return std::abs(x - cx) <= half ? shade : CLEAR;
        }
        if (y >= height - 4)
            return std::abs(x - cx) <= width * 0.35f ? INK : CLEAR;
        return std::abs(x - cx) < 2.0f ? INK : CLEAR;
    };
}

// A sofa of the colour: back, seat and two arms.
PixelFunction sofa(int width, int height, uint32_t cloth, uint32_t shadow)
{
    return [=](int x, int y)
    {
        // These areas overlap, so the order of the tests below decides what is in front: legs,
        // then arms, then the seat, then the back. With the arms tested first, part of each leg
        // would take the arm's colour.
        const bool arm = (x < 12 || x >= width - 12) && y >= height * 0.25f;
        const bool back = x >= 6 && x < width - 6 && y < height * 0.6f;
        const bool seat = y >= height * 0.55f && y < height - 6;
        const bool leg = y >= height - 6 && (x < 16 || x >= width - 16) && (x > 6 && x < width - 6);
        if (leg)
            return INK;
        if (arm)
            return shadow;
        // The top rows of the seat are a crease in the darker cloth, rows 33 to 37 on a sofa 60
        // high.
        if (seat)
            return y < height * 0.62f ? shadow : cloth;
        return back ? cloth : CLEAR;
    };
}

// A down arrow: green (frame 0) or red (frame 1), with a dark rim.
uint32_t arrowPixel(int x, int y)
{
    constexpr int kSize = 16;
    // The two frames lie one below the other, so y runs from 0 to 31: the remainder gives the row
    // within a frame, and the half that y is in gives the colour.
    const int row = y % kSize;
    const uint32_t fill = y < kSize ? GREEN : RED;
    const int half = kSize / 2 - row / 2;
    // Distances are doubled to keep the centre at x = 7.5 in whole numbers. Row 0 has half = 8 and
    // fills all 16 columns; row 12 has half = 2 and keeps x from 6 to 9, where 6 and 9 are the
    // rim.
    const int dx = std::abs(2 * x - (kSize - 1));
    if (row >= 14 || dx > 2 * half)
        return CLEAR;
    return dx > 2 * half - 3 || row == 0 ? INK : fill;
}

uint32_t glowPixel(int x, int y)
{
    // The centre of a 24 × 24 picture lies between pixels at 11.5, and d is the distance as a
    // share of the radius. Leaving at d >= 1 also keeps the alpha below from going negative before
    // its cast to unsigned.
    const float d = std::hypot(x - 11.5f, y - 11.5f) / 12.0f;
    if (d >= 1.0f)
        return CLEAR;
    // The glow fades through its alpha alone and the colour stays the same. Pixel (11, 11) has d
    // of about 0.06 and gets an alpha of 188.
    const uint32_t a = static_cast<uint32_t>((1.0f - d) * 200.0f);
    return a << 24 | 0x00FFE890u;
}

// A gold star on a white disc.
uint32_t starPixel(int x, int y)
{
    const float dx = x - 7.5f;
    const float dy = y - 7.5f;
    const float d = std::hypot(dx, dy);
    if (d > 7.5f)
        return CLEAR;
    // The quarter turn puts one point of the star straight up, where atan2 gives -pi/2 because y
    // grows downwards.
    const float angle = std::atan2(dy, dx) + 1.5708f;
    // |cos(2.5 a)| peaks five times in a full turn, which makes the five points. The cube sharpens
    // them: the reach goes from 3 in the notches to 6.5 at the tips, inside the disc's 7.5.
    const float reach = 3.0f + 3.5f * std::pow(std::abs(std::cos(2.5f * angle)), 3.0f);
    return d <= reach ? GOLD : 0xFFFFFFFFu;
}

// A card with a rounded feel: a border of the ink, the fill, a lighter band on top.
PixelFunction card(int width, int height, uint32_t border, uint32_t fill, uint32_t top)
{
    return [=](int x, int y)
    {
        // The 3 × 3 corners are cut before the border is tested, or the border would fill them in.
        const bool corner = (x < 3 || x >= width - 3) && (y < 3 || y >= height - 3);
        if (corner)
            return CLEAR;
        if (x < 2 || y < 2 || x >= width - 2 || y >= height - 2)
            return border;
        return y < height / 3 ? top : fill;
    };
}

// A button with a symbol: a tick or a cross in white.
PixelFunction symbolButton(int width, int height, uint32_t fill, bool tick)
{
    const PixelFunction base = card(width, height, INK, fill, fill);
    return [=](int x, int y)
    {
        const int cx = width / 2;
        const int cy = height / 2;
        bool mark = false;
        // The tick is two strokes of slope one that meet at (cx - 2, cy + 3). On an 80 × 28 button
        // it goes from (33, 12) down to (38, 17) and up to (47, 8). The cross is the two diagonals
        // of a square reaching 6 pixels from the centre.
        if (tick)
            mark = (x >= cx - 7 && x <= cx - 2 && std::abs((y - cy) - (x - (cx - 7)) + 2) <= 1) ||
                   (x >= cx - 2 && x <= cx + 7 && std::abs((y - cy) + (x - (cx - 2)) - 3) <= 1);
        else
            mark = std::abs(x - cx) <= 6 && std::abs(y - cy) <= 6 &&
                   (std::abs((x - cx) - (y - cy)) <= 1 || std::abs((x - cx) + (y - cy)) <= 1);
        return mark ? 0xFFFFFFFFu : base(x, y);
    };
}

// Three pale lines on a navy key, or a door arrow for done.
PixelFunction panelButton(int width, int height, bool menu)
{
    const PixelFunction base = card(width, height, 0xFFB8C4DCu, NAVY_LIGHT, NAVY_LIGHT);
    return [=](int x, int y)
    {
        if (menu)
        {
            // The line rows are fixed numbers that suit a key 26 high; only their length follows
            // the width, x from 24 to 45 on a key of 70.
            const bool line = x >= 24 && x < width - 24 && (y == 8 || y == 13 || y == 18);
            return line ? 0xFFE8ECF4u : base(x, y);
        }
        const int cx = width / 2;
        const bool shaft = y == height / 2 && x >= cx - 10 && x <= cx + 6;
        // The head loses a pixel above and below with each column: 7 either side of the middle at
        // cx + 1, none at the tip, cx + 8.
        const bool head = x > cx && x <= cx + 8 && std::abs(y - height / 2) <= (cx + 8 - x);
        return shaft || head ? GOLD : base(x, y);
    };
}

// The shop fixture with a real renderer. It replaces the hooks for the font, the pictures and the
// panel, so the shop under test loads drawable resources under the names that its definitions use.
class ShopGolden : public ShopTest
{
protected:
    void SetUp() override
    {
        // The device comes first because storeFont and picture both hand its renderer on.
        ASSERT_EQ(setup.init(), Tovan2::Renderer::ERROR_NONE);
        ShopTest::SetUp();
        // A failed ASSERT inside the base SetUp only returns from that function, so the failure
        // has to be asked for here before the context is used.
        if (HasFatalFailure())
            return;
        context->sceneRenderer = setup.renderer.get();
        context->viewWidth = kWidth;
        context->viewHeight = kHeight;
        // The lamp's level 1 in the test names the first two keys. The third is a format that the
        // dialog fills with the price.
        texts["H_LAMP1"] = "Reading lamp";
        texts["T_LAMP1"] = "A warm light for long evenings.";
        texts["TEXT_SHOP_POINTS"] = "%d points";
        // The dialog has the size of the BUY_CARD picture, 240 × 164, and keeps its own position
        // because autoCenter is off. Its colours list alpha first: {1, 0.16, 0.17, 0.2} is close
        // to INK, as 0x2A / 255 is 0.16.
        run(R"(
            dialogs.DIALOG_SHOP_BUY = { class = 'DialogShopBuy', x = 228, y = 8, width = 240, height = 164,
              autoCenter = false, image = 'BUY_CARD', section = 'shop', components = {
                { class = 'Sprite', name = 'OBJECT', x = 18, y = 14 },
                { class = 'Label', name = 'HEADER', font = 'MONO', section = 'default', x = 90, y = 16,
                  color0 = {1, 0.16, 0.17, 0.2} },
                { class = 'Label', name = 'MESSAGE', font = 'MONO', section = 'default', x = 90, y = 42,
                  width = 140, maxWidth = 140, wrapStyle = 'wordwrap', autoFitHeight = true,
                  color0 = {1, 0.3, 0.3, 0.35} },
                { class = 'Label', name = 'POINTS', font = 'MONO', section = 'default', x = 90, y = 90,
                  color0 = {1, 0.75, 0.45, 0.05} },
                { class = 'Button', name = 'BUTTON_BUY', x = 24, y = 124, image = 'BUY', section = 'shop' },
                { class = 'Button', name = 'BUTTON_CANCEL', x = 136, y = 124, image = 'CANCEL', section = 'shop' } } }
        )");
    }

    void TearDown() override
    {
        // The context holds a plain pointer to a renderer that setup owns. As a member of this
        // derived class, setup is destroyed before the base fixture's members, so the pointer is
        // cleared here.
        context->sceneRenderer = nullptr;
        ShopTest::TearDown();
    }

    void storeFont() override
    {
        const std::shared_ptr<Tovan2::ResourceFont> font =
            gametest::loadDataFont(setup.renderer.get(), "fonts/body.xml");
        ASSERT_FALSE(font->hasError()) << font->describe();
        // The labels of the panel and the dialog ask for MONO in section default, so the font is
        // stored under that name whatever its file is called.
        gametest::HeldResource::store(resources, "default", "MONO", font->getFont());
    }

    // The height is that of one frame. SHOP_ARROW passes 16 with two frames, and its function
    // tells them apart by y.
    void picture(const std::string& section, const std::string& name, int width, int height, int frames,
                 const PixelFunction& pixel)
    {
        gametest::addGoldenPicture(setup.renderer.get(), resources, level, folder, section, name, width,
                                   height, frames, pixel);
    }

    void addPictures() override
    {
        picture("shop", "ROOM", kWidth, kHeight, 1, &roomPixel);
        picture("shop", "SHOP_ARROW", 16, 16, 2, &arrowPixel);
        picture("shop", "SHOP_ARROW_HL", 24, 24, 1, &glowPixel);
        picture("shop", "SHOP_RECOMMENDED", 16, 16, 1, &starPixel);
        // Functions made for a size get the same numbers as the picture itself. If the two differ,
        // borders and marks land in the wrong place.
        picture("shop", "FULLY_DECORATED", 200, 40, 1, card(200, 40, INK, GOLD, GOLD));
        picture("shop", "BUBBLE", 116, 60, 1, card(116, 60, INK, PAPER, PAPER));
        picture("shop", "PANEL", kWidth, 40, 1, card(kWidth, 40, 0xFFB8C4DCu, NAVY, NAVY_LIGHT));
        picture("shop", "MENU", 70, 26, 1, panelButton(70, 26, true));
        picture("shop", "DONE", 70, 26, 1, panelButton(70, 26, false));
        picture("shop", "BUY_CARD", 240, 164, 1, card(240, 164, INK, PAPER, 0xFFFFFBF0u));
        picture("shop", "BUY", 80, 28, 1, symbolButton(80, 28, GREEN, true));
        picture("shop", "CANCEL", 80, 28, 1, symbolButton(80, 28, RED, false));
        picture("shop", "PIC_LAMP", 60, 100, 1, lamp(60, 100, GOLD));
        picture("shop", "PIC_PLANT", 60, 100, 1, plant(60, 100));
        // The stages of an item differ visibly, the plant by size and the lamp and sofa by colour,
        // so a wrong stage changes the image.
        picture("objects", "PLANT_1", 40, 60, 1, plant(40, 60));
        picture("objects", "PLANT_2", 56, 84, 1, plant(56, 84));
        picture("objects", "LAMP_1", 40, 120, 1, lamp(40, 120, 0xFFE8E0D0u));
        picture("objects", "LAMP_2", 40, 120, 1, lamp(40, 120, GOLD));
        picture("objects", "LAMP_3", 40, 120, 1, lamp(40, 120, 0xFFFF9040u));
        picture("objects", "SOFA_1", 120, 60, 1, sofa(120, 60, 0xFF6A8CC8u, 0xFF4E6CA4u));
        picture("objects", "SOFA_2", 120, 60, 1, sofa(120, 60, 0xFFD07090u, 0xFFB05070u));
    }

    // The tree stands in for the panel's definition file, with every value as text. LABEL_MONEY
    // and LABEL_MONEY_VALUE get no text here; the test sets the first and checks that the second
    // shows the player's points.
    std::shared_ptr<Tovan2::PropertyNode> panelDefinition() override
    {
        return propertyNode(
            "Sprite", {{"name", "SHOP_GUI"}},
            {propertyNode("Sprite", {{"name", "TOP"}, {"image", "PANEL"}, {"section", "shop"}}),
             propertyNode("Sprite",
                          {{"name", "PANEL"}, {"image", "PANEL"}, {"section", "shop"}, {"y", "320"}},
                          {propertyNode("Label", {{"name", "LABEL_MONEY"},
                                                  {"font", "MONO"},
                                                  {"section", "default"},
                                                  {"x", "196"},
                                                  {"y", "11"},
                                                  {"color0", paleText()}}),
                           propertyNode("Label", {{"name", "LABEL_MONEY_VALUE"},
                                                  {"font", "MONO"},
                                                  {"section", "default"},
                                                  {"x", "250"},
                                                  {"y", "11"},
                                                  {"color0", goldText()}}),
                           propertyNode("Button", {{"name", "BUTTON_MENU"},
                                                   {"image", "MENU"},
                                                   {"section", "shop"},
                                                   {"x", "8"},
                                                   {"y", "7"}}),
                           propertyNode("Button", {{"name", "BUTTON_DONE"},
                                                   {"image", "DONE"},
                                                   {"section", "shop"},
                                                   {"x", "402"},
                                                   {"y", "7"}})})});
    }

    // Label colours as the definition files write them: ARGB as a signed decimal.
    static std::string paleText() { return std::to_string(static_cast<int32_t>(0xFFE8ECF4u)); }
    // GOLD, 0xFFF2C234, becomes "-867788": its top bit is set, so the signed reading is negative.
    static std::string goldText() { return std::to_string(static_cast<int32_t>(GOLD)); }

    d3dtest::D3DSetup setup{kWidth, kHeight};
};

TEST_F(ShopGolden, ThePurchaseOfTheRecommendedLampOverTheRoom)
{
    // With 250 points the plant at level 1 is too dear at 300, while the lamp's 200 and either
    // price of the sofa, 150 or 90, can be paid. This gives the image both arrow colours.
    profile->setMoney(250);
    profile->setUpgradeLevel("plant", 2, 1);
    CareLevel* room =
        makeRoom(", upgrades = { ups = {"
                 " { ojectId = 'plant', levels = { { level = 0, price = 100 }, { level = 1, price = 300 },"
                 "   { level = 2 } } },"
                 " { ojectId = 'lamp', levels = { { level = 1, price = 200, text = 'T_LAMP1',"
                 "   header = 'H_LAMP1', image = 'PIC_LAMP' }, { level = 2, price = 400 }, { level = 3 } } },"
                 " { ojectId = 'sofa', levels = { { level = 0, price = 150 }, { level = 1, price = 90 },"
                 "   { level = 2 } } } } }");
    ASSERT_NE(room, nullptr);
    // The room's picture behind the items.
    Tovan2::SmartPtr<Tovan2::Sprite> backdrop(
        new Tovan2::Sprite(0.0f, 0.0f, Tovan2::findImageByName("ROOM", "shop")));
    // The room picture is opaque and fills the view, so it goes into the layer before openShop.
    // Drawn after the items it would hide them.
    room->layers().getShopLayer()->addChild(backdrop.get());
    // The text is appended to a stage's table, hence the leading comma. Only the lamp's stages get
    // it, so only the lamp can carry the star.
    const std::string star = ", recommendedPosition = { 30, 2 }";
    // The plant's two stages share a foot and a centre line although their sizes differ: 172 + 60
    // and 148 + 84 are both 232, 410 + 20 and 402 + 28 both 430.
    ASSERT_NE(openShop(room, "{ objects = {"
                             " { name = 'plant', " +
                                 stage("plant", "PLANT_1", 410, 172) + ", " +
                                 stage("plant", "PLANT_2", 402, 148) +
                                 " },"
                                 " { name = 'lamp', " +
                                 stage("lamp", "LAMP_1", 180, 108, star) + ", " +
                                 stage("lamp", "LAMP_2", 180, 108, star) + ", " +
                                 stage("lamp", "LAMP_3", 180, 108, star) +
                                 " },"
                                 " { name = 'sofa', " +
                                 stage("sofa", "SOFA_1", 40, 176) + ", " + stage("sofa", "SOFA_2", 40, 176) +
                                 " } } }"),
              nullptr);
    ASSERT_NE(shop->getMoneyLabel(), nullptr);
    shop->getMoneyLabel()->setText(Tovan2::UTF8String("Points"));
    // The cover slides away.
    for (int ms = 0; ms < 1200; ms += 50)
        step(50);

    // The point is on the lamp's pole: (20, 62) within a picture whose centre is x = 20. LAMP_2
    // has the same shape and place, so the preview doesn't slip away from the pointer.
    pointer = Tovan2::Point_t<float>(200.0f, 170.0f);
    step(50);
    ASSERT_EQ(shop->getHovered(), item("lamp"));
    Tovan2::MouseMessageData up(Tovan2::PointF(pointer.x, pointer.y), 0, false);
    ASSERT_TRUE(shop->onMouseLeftUp(&up));
    // The drawing below catches the scene 500 ms after the click, in ten steps. Another count may
    // catch the dialog at another moment.
    for (int ms = 0; ms < 500; ms += 50)
        step(50);
    // The cast gives null both for a missing dialog and for one of another class, so one assertion
    // covers the two.
    auto* dialog = dynamic_cast<DialogShopBuy*>(scene->findDialog("DIALOG_SHOP_BUY"));
    ASSERT_NE(dialog, nullptr);
    // This is the lamp's price at level 1, not the player's 250 points. The price is within those
    // points, so the buy button is enabled.
    EXPECT_EQ(dialog->getPoints()->getText().str(), "200 points");
    EXPECT_TRUE(dialog->getBuyButton()->isEnabled());
    EXPECT_EQ(shop->getMoneyValueLabel()->getText().str(), "250");

    Tovan2::Graphics& g = *setup.renderer->getMainContext();
    ASSERT_TRUE(g.beginFrame());
    renderscenes::clearTo(g, Tovan2::Color(0.2f, 0.2f, 0.25f));
    // The room's layer is drawn before the scene, so the shop's panel and the dialog lie over the
    // room.
    renderscenes::drawNodeTree(*room->layers().getShopLayer(), g);
    renderscenes::drawNodeTree(*scene, g);
    ASSERT_TRUE(g.endFrame());
    setup.renderer->present();
    // The check returns an empty string on a match; otherwise its text appears in the failure
    // message.
    EXPECT_EQ(renderscenes::checkGoldenFile("tests/game/shell/shop/golden", "shop_purchase",
                                            setup.readBackBuffer()),
              "");
}

} // namespace
} // namespace shoptest
