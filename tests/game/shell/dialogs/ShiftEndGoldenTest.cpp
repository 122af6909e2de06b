// The results card of a passed shift with a new best score, after its tally, drawn through the
// Direct3D back end over the software device and held against
// tests/game/shell/dialogs/golden/shift_end_passed.png (LARKSPUR_UPDATE_GOLDEN=1 writes it instead;
// look at it before committing it). The pictures are drawn here; the texts use the game's own baked
// fonts from data/fonts.
#include "engine/render/graphics/Graphics.h"
#include "engine/text/fonts/ResourceFont.h"
#include "game/progress/player/CarePlayer.h"
#include "tests/game/shell/dialogs/ShiftEndTest.h"
#include "tests/render/d3d9/D3DTestSetup.h"
#include "tests/render/scenes/GoldenImage.h"
#include "tests/render/scenes/NodeWalk.h"
#include "tests/support/game/DataFont.h"

#include <cmath>
#include <string>

namespace
{

using namespace shiftendtest;

// Draws a complete results card from pictures computed pixel by pixel and compares the frame with
// a stored one. The functions below each map a pixel to a colour with alpha in the top byte; the
// fixture turns them into images on the Direct3D device. The test then writes a Lua description
// that places these images, prepares the player's finds, opens the card with fixed results and
// runs it until its animation has ended. The device has to be up before a picture or font is made,
// and the description has to be in place before the card is opened.
constexpr uint32_t SHIFT_END_GOLDEN_CLEAR = 0x00000000u;
// card() recognises the inside of its panel by this exact value, so it must stay different from
// the rim colour and from the clear colour.
constexpr uint32_t SHIFT_END_GOLDEN_PAPER = 0xFFF8F2E4u;
constexpr uint32_t PAPER_DARK = 0xFFEFE4CCu;
constexpr uint32_t NAVY = 0xFF2B3A5Cu;
constexpr uint32_t PINK = 0xFFE05A7Au;
constexpr uint32_t PINK_LIGHT = 0xFFF08CA4u;
constexpr uint32_t GOLD = 0xFFF2C230u;
constexpr uint32_t GOLD_DARK = 0xFFC8901Cu;
constexpr uint32_t GREEN = 0xFF3FAE5Au;
constexpr uint32_t RED = 0xFFD9534Fu;
constexpr uint32_t WHITE = 0xFFFFFFFFu;
constexpr uint32_t SKIN = 0xFFF4CFA8u;
constexpr uint32_t SHIFT_END_GOLDEN_INK = 0xFF30343Cu;

// Callers pass pixel centres, x + 0.5. With a centre at 9.0 in an 18 pixel picture, the pixels 0
// and 17 are then both 8.5 away and the shape comes out symmetrical.
float distance(float x, float y, float cx, float cy)
{
    return std::hypot(x - cx, y - cy);
}

// Inside a box of the size with corners rounded by the radius.
bool inRounded(int x, int y, int width, int height, float radius)
{
    // Clamping gives the nearest point of the box shrunk by the radius; the pixel is inside when
    // it lies within the radius of that point. For 120 × 30 and radius 8, pixel (0, 0) is about
    // 10.6 from (8, 8) and falls outside, while (0, 15) is 7.5 from (8, 15.5) and stays inside.
    // The radius must not exceed half of either side, or the two limits cross.
    const float cx = std::min(std::max(x + 0.5f, radius), width - radius);
    const float cy = std::min(std::max(y + 0.5f, radius), height - radius);
    return distance(x + 0.5f, y + 0.5f, cx, cy) <= radius;
}

// A rounded panel with a rim of the colour, filled with the fill and a darker band at the bottom.
dialogtest::PixelFunction panel(int width, int height, float radius, int rim, uint32_t rimColour,
                                uint32_t fill, uint32_t shade)
{
    return [=](int x, int y)
    {
        if (!inRounded(x, y, width, height, radius))
            return SHIFT_END_GOLDEN_CLEAR;
        // The inner shape is moved by the rim and its radius is reduced by the same amount, so
        // both corners share one centre and the rim keeps its width round the bend. On the card, 3
        // + 11 gives the same corner centre as 14.
        const bool inner = x >= rim && y >= rim && x < width - rim && y < height - rim &&
                           inRounded(x - rim, y - rim, width - 2 * rim, height - 2 * rim, radius - rim);
        if (!inner)
            return rimColour;
        // The division is in whole numbers: a height of 30 gives 22, so the band starts at y = 23
        // and, with a rim of 2, shows on five rows.
        return y > height * 3 / 4 ? shade : fill;
    };
}

// The card: paper inside a navy rim, with thin rules under the titles and over the closing line.
dialogtest::PixelFunction card(int width, int height)
{
    // Fill and shade are the same colour here, which leaves out the dark band and lets the test
    // for paper below hold over the whole inside.
    const dialogtest::PixelFunction base =
        panel(width, height, 14.0f, 3, NAVY, SHIFT_END_GOLDEN_PAPER, SHIFT_END_GOLDEN_PAPER);
    return [=](int x, int y)
    {
        const uint32_t pixel = base(x, y);
        // The rules lie at 102, between the titles and the first row at 110, and at 268, just
        // above the closing line at 274. Subtracting 0x18 from each colour byte of EFE4CC gives
        // D7CCB4; no byte borrows from its neighbour, so the alpha stays FF.
        if (pixel == SHIFT_END_GOLDEN_PAPER && (y == 102 || y == 268) && x > 16 && x < width - 16)
            return PAPER_DARK - 0x00181818u;
        return pixel;
    };
}

// A ribbon with notched ends and a lighter upper half.
uint32_t ribbon(int x, int y)
{
    constexpr int W = 200;
    constexpr int H = 44;
    // The cut is deepest at half height: y = 22 gives 12 columns, y = 11 gives 6 and y = 0 gives
    // none. Multiplying before dividing matters, as 12 / 22 alone would be 0 in whole numbers.
    const int notch = 12 - std::abs(y - H / 2) * 12 / (H / 2);
    if (x < notch || x >= W - notch)
        return SHIFT_END_GOLDEN_CLEAR;
    if (y < 2 || y >= H - 2)
        return 0xFFB83A5Au;
    return y < H / 2 ? PINK_LIGHT : PINK;
}

// A small floor plan: beige tiles, walls, and a red cross on the ward's door.
uint32_t mapPixel(int x, int y)
{
    constexpr int W = 52;
    constexpr int H = 38;
    if (!inRounded(x, y, W, H, 4.0f))
        return SHIFT_END_GOLDEN_CLEAR;
    // The border is two pixels wide. The wall at x = 26 splits the plan, and the one at y = 19
    // stops there, which makes two rooms on the left and one on the right.
    if (x < 2 || y < 2 || x >= W - 2 || y >= H - 2 || x == 26 || (y == 19 && x < 26))
        return NAVY;
    // Two bars, 3 wide and 11 long, crossing at (39, 19) in the middle of the right-hand room.
    const bool cross =
        (std::abs(x - 39) <= 1 && std::abs(y - 19) <= 5) || (std::abs(y - 19) <= 1 && std::abs(x - 39) <= 5);
    if (cross)
        return RED;
    // Tiles of six pixels; the parity of column plus row alternates the two shades.
    return ((x / 6 + y / 6) % 2) ? 0xFFE9DCC0u : 0xFFF2E8D2u;
}

// The nurse, one face per frame: 0 sad, 1 smiling, 2 waiting, 3 beaming.
uint32_t nursePixel(int x, int y)
{
    constexpr int S = 80;
    // The faces are stacked 80 pixels apart, so y = 170 is row 10 of frame 2. The picture must not
    // be higher than 320, because the frame also indexes the four entries of the mouth tables.
    const int frame = y / S;
    y %= S;
    const float fx = x + 0.5f;
    const float fy = y + 0.5f;
    // The parts are tested from front to back and the first hit decides. The face reaches up to y
    // = 46 - 27 = 19 while the cap goes down to 23, so the cap must be tested before the face and
    // its hair.
    const float face = distance(fx, fy, 40.0f, 46.0f);
    // The cap with its red cross.
    if (y >= 8 && y < 24 && std::abs(x - 40) < 22 - (24 - y) / 3)
    {
        const bool cross =
            (std::abs(x - 40) <= 1 && y >= 11 && y <= 21) || (y >= 15 && y <= 17 && std::abs(x - 40) <= 5);
        return cross ? RED : WHITE;
    }
    // Beyond the face, a ring two pixels wide is still hair, but just below y = 20; the rest is
    // clear. What follows can rely on being within the face.
    if (face > 27.0f)
        return face <= 29.0f && y > 20 ? 0xFF8A5A3Au : SHIFT_END_GOLDEN_CLEAR;
    // Hair at the top of the face.
    if (fy < 30.0f)
        return 0xFF8A5A3Au;
    // Eyes.
    if (distance(fx, fy, 31.0f, 42.0f) < 2.6f || distance(fx, fy, 49.0f, 42.0f) < 2.6f)
        return SHIFT_END_GOLDEN_INK;
    // Cheeks glow when beaming.
    if (frame == 3 && (distance(fx, fy, 27.0f, 52.0f) < 4.0f || distance(fx, fy, 53.0f, 52.0f) < 4.0f))
        return 0xFFF0A0A0u;
    // The mouth: a curve whose bend tells the mood (its middle lower for a smile).
    const float base[] = {59.0f, 54.0f, 56.0f, 53.0f};
    // Screen y grows downwards, so a positive bend lowers the middle and makes a smile. Frame 1
    // has its corners at 54 and its middle at 58; frame 0 has them at 59 and 55, a frown.
    const float bend[] = {-4.0f, 4.0f, 0.0f, 7.0f};
    // Scaled so that the corners of the mouth, ten pixels either side of x = 40, are at -1 and 1,
    // where the curve's term 1 - dx² is zero.
    const float dx = (fx - 40.0f) / 10.0f;
    if (std::abs(dx) <= 1.0f && std::abs(fy - (base[frame] + bend[frame] * (1.0f - dx * dx))) < 1.3f)
        return 0xFFA03040u;
    return SKIN;
}

// A round mark: white tick on green, or white cross on red.
dialogtest::PixelFunction mark(bool tick)
{
    return [tick](int x, int y)
    {
        const float d = distance(x + 0.5f, y + 0.5f, 9.0f, 9.0f);
        if (d > 9.0f)
            return SHIFT_END_GOLDEN_CLEAR;
        // The tick runs down from (4, 9) to (8, 13) and up again to (14, 7). The cross is the two
        // diagonals x = y and x + y = 18, cut off at x = 5 and x = 13.
        bool stroke;
        if (tick)
            stroke = (x >= 4 && x <= 8 && std::abs((y - 9) - (x - 4)) <= 1) ||
                     (x >= 8 && x <= 14 && std::abs((y - 13) + (x - 8)) <= 1);
        else
            stroke = x >= 5 && x <= 13 && (std::abs(x - y) <= 1 || std::abs(x + y - 18) <= 1);
        return stroke ? WHITE : (tick ? GREEN : RED);
    };
}

// A gold rosette with a white star: the new best score's badge.
uint32_t badgePixel(int x, int y)
{
    const float fx = x + 0.5f - 18.0f;
    const float fy = y + 0.5f - 18.0f;
    const float r = std::hypot(fx, fy);
    const float angle = std::atan2(fy, fx);
    // The cosine gives twelve scallops with a radius between 14.5 and 17.5, which just fits the 18
    // pixels from the centre to the edge of the picture.
    const float edge = 16.0f + 1.5f * std::cos(12.0f * angle);
    if (r > edge)
        return SHIFT_END_GOLDEN_CLEAR;
    // The radius swings between 0.9 and 9 five times round. Straight up is -π/2 as y grows
    // downwards, so adding 1.5708 brings the angle to zero there and points one tip upwards.
    const float star = 9.0f * (0.55f + 0.45f * std::cos(5.0f * (angle + 1.5708f)));
    if (r < star)
        return WHITE;
    // Measured from the scalloped edge rather than from the centre, so the dark rim follows the
    // lobes.
    return r > edge - 2.5f ? GOLD_DARK : GOLD;
}

// The star's glow behind the badge (faded out by the end of the tally).
uint32_t glowPixel(int x, int y)
{
    // Same size and centre as the badge; both sprites stand at (212, 124), so the glow is
    // concentric with it.
    const float r = distance(x + 0.5f, y + 0.5f, 18.0f, 18.0f);
    return r <= 18.0f ? 0x80FFF0A0u : SHIFT_END_GOLDEN_CLEAR;
}

class ShiftEndGolden : public ShiftEndTest
{
protected:
    void SetUp() override
    {
        ShiftEndTest::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_EQ(setup.init(), Tovan2::Renderer::ERROR_NONE);
        // The base's SetUp has already made its check and resident pictures before this renderer
        // was set. The test stores its own under "WIN", "FAIL" and "RESIDENT_nurse" for that
        // reason.
        pictureRenderer = setup.renderer.get();
        static_cast<shelltest::ShellContext&>(*context).sceneRenderer = setup.renderer.get();
        for (const auto& font :
             {std::make_pair("BODY", "fonts/body.xml"), std::make_pair("TITLE", "fonts/title.xml")})
        {
            const std::shared_ptr<Tovan2::ResourceFont> resource =
                gametest::loadDataFont(setup.renderer.get(), font.second);
            ASSERT_FALSE(resource->hasError()) << resource->describe();
            gametest::HeldResource::store(*resources, "default", font.first, resource->getFont());
        }
    }

    void TearDown() override
    {
        // Cleared before the base tears down and before the setup member is destroyed, so that the
        // context does not keep a renderer that is gone.
        static_cast<shelltest::ShellContext&>(*context).sceneRenderer = nullptr;
        ShiftEndTest::TearDown();
    }

    // A picture of the section "default".
    void art(const std::string& name, int width, int height, const dialogtest::PixelFunction& pixel)
    {
        // The description refers to these as 'CARD:default'. The inherited picture() enters its
        // pictures in "shift" instead, which is why WIN and FAIL do not go through here.
        addPicture(name, width, height, pixel);
        resources->getSection("default")->store(name, section->find(name));
    }

    // The extra fields are inserted as they stand, and when empty they leave a trailing comma,
    // which Lua accepts. Texts go between single quotes without escaping, so they must not hold an
    // apostrophe.
    static std::string label(const std::string& name, int x, int y, const std::string& extra = "")
    {
        return "{ class = 'Label', name = '" + name +
               "', font = 'BODY', section = 'default', x = " + std::to_string(x) +
               ", y = " + std::to_string(y) + ", " + extra + " },\n";
    }

    // The caption is a child label whose x is chosen by hand for each text to centre it on the 120
    // pixel button. The fixed y of 304 ends the button at 334, inside the card's 340.
    static std::string button(const std::string& name, int x, const std::string& image,
                              const std::string& caption, int captionX)
    {
        return "{ class = 'Button', name = '" + name + "', x = " + std::to_string(x) +
               ", y = 304, image = '" + image +
               ":default', children = { { class = 'Label', font = 'BODY', section = 'default', x = " +
               std::to_string(captionX) + ", y = 6, text = '" + caption + "', color0 = {1, 1, 1, 1} } } },\n";
    }

    // The card of 360 × 340 stands at (20, 20) and so ends at (380, 360). The ribbon, 14 above the
    // card's top, still starts at y = 6 and is not cut off.
    d3dtest::D3DSetup setup{400, 370};
};

TEST_F(ShiftEndGolden, APassedShiftWithANewBestScore)
{
    art("CARD", 360, 340, card(360, 340));
    art("RIBBON", 200, 44, &ribbon);
    art("MAP", 52, 38, &mapPixel);
    art("BADGE", 36, 36, &badgePixel);
    art("GLOW", 36, 36, &glowPixel);
    art("BUTTON_GREEN", 120, 30, panel(120, 30, 8.0f, 2, 0xFF2C7A40u, GREEN, 0xFF369A50u));
    art("BUTTON_BLUE", 120, 30, panel(120, 30, 8.0f, 2, NAVY, 0xFF4A78B8u, 0xFF4068A4u));
    picture("WIN", 18, 18, mark(true));
    picture("FAIL", 18, 18, mark(false));
    // The resident's four faces, stacked.
    addPicture("RESIDENT_nurse", 80, 320, &nursePixel);
    // Entered by hand because picture() would store the entry addPicture made, whereas this image
    // is built with a count of 4 for the four faces of 80 pixels.
    resources->getSection("shift")->store(
        "RESIDENT_nurse", std::make_shared<Tovan2::ResourceImage>(pictureRenderer, "RESIDENT_nurse.png", "",
                                                                  4, Tovan2::ResourceImage::PADDING_OFF));

    // These entries replace or join those the fixture has set; the others, such as the digit
    // grouping symbol, stay. The lookup reads the map when it is called, so changing it before the
    // card opens is enough.
    texts["SEL_ROOM_FORMAT"] = "Room %d: %s";
    texts["SEL_ROOM2_NAME"] = "Children's Ward";
    texts["SEL_ROOM_SHIFT"] = "Shift %d of 5";
    texts["SEL_ROOM_GRADE6"] = "Very good";
    texts["SEL_ROOM_FOUND"] = "Found!";
    texts["TEXT_SHIFTEND_NEXTSHIFT"] = "Well done! The next shift is open.";

    const char* dim = "color0 = {1, 0.32, 0.36, 0.45}";
    // NAVY written as fractions after the alpha: 0x2B / 255 is about 0.17, 0x3A gives 0.23 and
    // 0x5C gives 0.36.
    const char* strong = "color0 = {1, 0.17, 0.23, 0.36}";
    std::string components;
    components +=
        "{ class = 'Sprite', name = 'HEAD', image = 'RIBBON:default', x = 80, y = -14, children = {"
        " { class = 'Label', font = 'TITLE', section = 'default', x = 44, y = 2, text = 'Results' } } },\n";
    components += "{ class = 'Sprite', name = 'MAP', image = 'MAP:default', x = 292, y = 40 },\n";
    components += label("ROOM", 20, 44, strong);
    components += label("SHIFT", 20, 66, dim);
    components += "{ class = 'Sprite', name = 'PIC', x = 262, y = 112 },\n";
    const char* captions[][2] = {{"LABEL_PATIENTS", "Patients helped"}, {"LABEL_SCORE", "Hearts earned"},
                                 {"LABEL_TARGETSCORE", "Target"},       {"LABEL_EXPERTSCORE", "Expert"},
                                 {"LABEL_MINIGAME", "Minigames"},       {"LABEL_GUINEAPIG", "Guinea pig"},
                                 {"LABEL_SPECIAL", "Hidden teddy"}};
    // Runs parallel to the captions: entry n here is the value beside caption n, so a new row has
    // to be put into both arrays and into the loop's count.
    const char* values[] = {"LABEL_PATIENTSVALUE",    "LABEL_SCOREVALUE",    "LABEL_TARGETSCOREVALUE",
                            "LABEL_EXPERTSCOREVALUE", "LABEL_MINIGAMEVALUE", "LABEL_GUINEAPIGVALUE",
                            "LABEL_SPECIALVALUE"};
    for (int row = 0; row < 7; ++row)
    {
        // Seven rows 22 apart, from 110 to 242, which keeps them between the two rules of the
        // card.
        const int y = 110 + row * 22;
        components +=
            label(captions[row][0], 20, y, std::string("text = '") + captions[row][1] + "', " + dim);
        components += label(values[row], 150, y, strong);
    }
    components +=
        "{ class = 'Sprite', name = 'HIGH_SCORE_STAR', image = 'GLOW:default', x = 212, y = 124 },\n";
    components += "{ class = 'Sprite', name = 'HIGH_SCORE', image = 'BADGE:default', x = 212, y = 124 },\n";
    // One pixel below the tops of their rows: the target is row 2 at 110 + 44 = 154 and the expert
    // score row 3 at 176.
    components += "{ class = 'Sprite', name = 'SPRITE_CHECKTARGETSCORE', x = 218, y = 155 },\n";
    components += "{ class = 'Sprite', name = 'SPRITE_CHECKEXPERTSCORE', x = 218, y = 177 },\n";
    components += label("LABEL_SHIFT", 20, 274, "color0 = {1, 0.16, 0.5, 0.25}");
    // REPLAY and YES share one place, CONTINUE and NO the other, so the picture depends on the
    // card showing one pair at a time.
    components += button("BUTTON_REPLAY", 40, "BUTTON_BLUE", "Play again", 22);
    components += button("BUTTON_CONTINUE", 200, "BUTTON_GREEN", "Continue", 28);
    components += button("BUTTON_YES", 40, "BUTTON_GREEN", "Try again", 24);
    components += button("BUTTON_NO", 200, "BUTTON_BLUE", "Map", 44);
    // Replaces the plainer description that the fixture's SetUp has already put under the same
    // name.
    run("dialogs.DIALOG_SHIFTEND = { class = 'DialogShiftEnd', x = 20, y = 20, image = 'CARD:default', "
        "playShowHideSound = false, components = {\n" +
        components + "} }");

    // Room 2, shift 3: its guinea pig found, its teddy too.
    auto* profile = dynamic_cast<CarePlayer*>(&player());
    ASSERT_NE(profile, nullptr);
    profile->foundGuineaPig();
    // Object 4 is the one hidden object described for this room and shift, and it is marked as
    // found below, which gives the "1/1" checked later.
    run("levelDesc = { brindleObjects = { [4] = { room = 2, shift = 3 } } }");
    profile->foundBrindleObject(4);

    // 1500 reaches the target of 1200 but not the expert score of 1800, so the shift is passed
    // with one goal met and one missed.
    ShiftResult shift = results(1500, 1200, 1800, true);
    shift.minigameGrade = 1;
    DialogShiftEnd* shown = openCard(shift);
    ASSERT_NE(shown, nullptr);
    // 900 frames of 10 ms. The checks below prove that this was long enough: no animation group is
    // left and the button can be used, so the picture no longer depends on timing.
    advance(9000);
    ASSERT_EQ(shown->getAnimationGroup(), nullptr);
    ASSERT_TRUE(shown->getButton(DialogShiftEnd::BUTTON_CONTINUE)->isEnabled());
    ASSERT_EQ(textOf(shown->getChild(DialogShiftEnd::LABEL_SPECIALVALUE)), "1/1");

    Tovan2::Graphics& g = *setup.renderer->getMainContext();
    ASSERT_TRUE(g.beginFrame());
    renderscenes::clearTo(g, Tovan2::Color(0.55f, 0.75f, 0.6f));
    renderscenes::drawNodeTree(*scene, g);
    ASSERT_TRUE(g.endFrame());
    setup.renderer->present();
    EXPECT_EQ(renderscenes::checkGoldenFile("tests/game/shell/dialogs/golden", "shift_end_passed",
                                            setup.readBackBuffer()),
              "");
}

} // namespace
