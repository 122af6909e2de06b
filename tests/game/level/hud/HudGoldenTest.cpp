// The heads-up display of a running shift drawn through the Direct3D back end over the software
// device and held against tests/game/level/hud/golden/hud_shift.png: the score bar with its target
// and expert marks, the clock with its fill, hands and alert, the score labels, an active event bar
// with its value, the room and shift, and in the ward two patients with their heart rows, a work
// clock and a check mark with a number. The level is a real one, built from a description whose
// display comes from the scene's "gui" table. The pictures are drawn here; the text uses the game's
// baked font from data/fonts. LARKSPUR_UPDATE_GOLDEN=1 writes the reference instead (look at it
// before committing it).
#include "engine/render/graphics/Graphics.h"
#include "engine/render/masks/Mask.h"
#include "engine/scene/sprite/ImageByName.h"
#include "engine/text/fonts/BitmapFont.h"
#include "engine/text/fonts/ResourceFont.h"
#include "engine/text/labels/Label.h"
#include "engine/widgets/WidgetClasses.h"
#include "game/care/hearts/HealthSprite.h"
#include "game/level/hud/EventBar.h"
#include "game/world/marks/CheckSprite.h"
#include "game/world/marks/ClockSprite.h"
#include "game/world/timer/Timer.h"
#include "tests/game/level/shift/ShiftTest.h"
#include "tests/render/d3d9/D3DTestSetup.h"
#include "tests/render/scenes/GoldenImage.h"
#include "tests/render/scenes/NodeWalk.h"
#include "tests/render/scenes/Scenes.h"
#include "tests/support/game/DataFont.h"
#include "tests/support/game/HeldResource.h"
#include "tests/support/game/WorldGoldenFrame.h"

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace gametest
{
namespace
{

constexpr int kHudGoldenWidth = 400;
constexpr int kHudGoldenHeight = 300;
constexpr float kPi = 3.14159265f;

// The palette: navy panels with a pale rim, warm pinks for hearts, gold for what is reached.
constexpr uint32_t NAVY = 0xFF1E2A44u;
constexpr uint32_t NAVY_LIGHT = 0xFF34466Au;
constexpr uint32_t RIM = 0xFFB8C4DCu;
constexpr uint32_t PINK = 0xFFE04070u;
constexpr uint32_t PINK_LIGHT = 0xFFF08CA8u;
constexpr uint32_t GOLD = 0xFFF0C030u;
constexpr uint32_t GREY = 0xFF8A90A0u;
constexpr uint32_t INK = 0xFF202020u;
constexpr uint32_t CLEAR = 0x00000000u;

// A panel: navy, a one-pixel rim, a lighter top half.
PixelFunction panel(int width, int height)
{
    return [width, height](int x, int y)
    {
        if (x == 0 || y == 0 || x == width - 1 || y == height - 1)
            return RIM;
        return y < height / 2 ? NAVY_LIGHT : NAVY;
    };
}

// A flat bar with a dark one-pixel rim; the fill brighter on its top rows.
PixelFunction bar(int width, int height, uint32_t fill, uint32_t top)
{
    return [=](int x, int y)
    {
        if (x == 0 || y == 0 || x == width - 1 || y == height - 1)
            return INK;
        return y < height / 3 ? top : fill;
    };
}

// A mark pointing down: grey on frame 0, gold on frame 1.
uint32_t arrowPixel(int x, int y)
{
    constexpr int kSize = 9;
    const int row = y % kSize;
    if (std::abs(2 * x - (kSize - 1)) > 2 * (kSize - 1 - row))
        return CLEAR;
    return y < kSize ? GREY : GOLD;
}

float distanceFromCentre(int x, int y, int size)
{
    const float c = (size - 1) / 2.0f;
    return std::hypot(x - c, y - c);
}

// A round dial: a pale face inside a navy rim, with four ticks.
PixelFunction dial(int size)
{
    return [size](int x, int y)
    {
        const float d = distanceFromCentre(x, y, size);
        const float r = size / 2.0f;
        if (d > r)
            return CLEAR;
        if (d > r - 2.5f)
            return NAVY_LIGHT;
        const int c = size / 2;
        const bool tick = (std::abs(x - c) < 1 && (y < 6 || y > size - 7)) ||
                          (std::abs(y - c) < 1 && (x < 6 || x > size - 7));
        return tick ? INK : 0xFFF4F0E4u;
    };
}

// A disc of the colour, inside the dial's rim.
PixelFunction disc(int size, float inset, uint32_t colour)
{
    return [=](int x, int y)
    { return distanceFromCentre(x, y, size) <= size / 2.0f - inset ? colour : CLEAR; };
}

// A ring of the colour at the dial's edge.
PixelFunction ring(int size, uint32_t colour)
{
    return [=](int x, int y)
    {
        const float d = distanceFromCentre(x, y, size);
        return d <= size / 2.0f && d > size / 2.0f - 3.0f ? colour : CLEAR;
    };
}

// A hand from the centre up to near the rim, two pixels wide, on a square of the dial's size.
PixelFunction hand(int size, uint32_t colour)
{
    return [=](int x, int y)
    {
        const int c = size / 2;
        return (x == c - 1 || x == c) && y >= 5 && y <= c ? colour : CLEAR;
    };
}

// A heart of the size: two lobes over a point, a dark rim around the fill.
bool inHeart(int x, int y, int size)
{
    const float u = ((x + 0.5f) / size - 0.5f) * 2.6f;
    const float v = (0.5f - (y + 0.5f) / size) * 2.6f + 0.25f;
    const float a = u * u + v * v - 1.0f;
    return a * a * a - u * u * v * v * v <= 0.0f;
}

uint32_t heartPixel(int x, int y, int size, uint32_t fill)
{
    if (!inHeart(x, y, size))
        return CLEAR;
    const bool rim = !inHeart(x - 1, y, size) || !inHeart(x + 1, y, size) || !inHeart(x, y - 1, size) ||
                     !inHeart(x, y + 1, size);
    return rim ? 0xFF301010u : fill;
}

constexpr int HEART_SIZE = 11;
constexpr int BIG_HEART_SIZE = 15;

// The row's frames: empty, full, the current heart's fill, golden.
uint32_t heartsPixel(int x, int y)
{
    const uint32_t fills[] = {0xFFE0D0D0u, PINK, PINK_LIGHT, GOLD};
    return heartPixel(x, y % HEART_SIZE, HEART_SIZE, fills[y / HEART_SIZE]);
}

uint32_t bigHeartPixel(int x, int y)
{
    return heartPixel(x, y % BIG_HEART_SIZE, BIG_HEART_SIZE, y < BIG_HEART_SIZE ? 0xFFF8E8E8u : 0xFFFFFFFFu);
}

// A patient seen from the front: a head, a body of the colour, dark feet.
PixelFunction patientFigure(uint32_t body)
{
    return [body](int x, int y)
    {
        // Room above the head for the heart row.
        y -= 10;
        if (y < 0)
            return CLEAR;
        if (y < 8)
        {
            const float dx = x - 7.5f;
            const float dy = y - 4.0f;
            return dx * dx + dy * dy <= 16.0f ? 0xFFF0C8A0u : CLEAR;
        }
        if (y >= 27)
            return (x >= 3 && x < 7) || (x >= 9 && x < 13) ? 0xFF303030u : CLEAR;
        return x >= 2 && x < 14 ? body : CLEAR;
    };
}

// A bed: a white pillow on the left, a blue blanket, dark legs.
uint32_t bedPixel(int x, int y)
{
    if (y >= 12)
        return x < 2 || x >= 38 ? 0xFF404040u : CLEAR;
    return x < 10 ? 0xFFF8F8F8u : 0xFF4080E0u;
}

// A green tick on a white round badge.
uint32_t checkPixel(int x, int y)
{
    const float d = distanceFromCentre(x, y, 14);
    if (d > 7.0f)
        return CLEAR;
    const bool shortStroke = x >= 3 && x <= 6 && std::abs((y - 7) - (x - 3)) <= 1;
    const bool longStroke = x >= 6 && x <= 11 && std::abs((y - 10) + (x - 6)) <= 1;
    return shortStroke || longStroke ? 0xFF20A040u : 0xFFFFFFFFu;
}

// A flower for the event's icon: five petals round a gold heart.
uint32_t flowerPixel(int x, int y)
{
    const float d = distanceFromCentre(x, y, 16);
    if (d < 3.0f)
        return GOLD;
    const float angle = std::atan2(y - 7.5f, x - 7.5f);
    const float petal = 5.5f + 2.0f * std::cos(5.0f * angle);
    return d <= petal ? PINK_LIGHT : CLEAR;
}

// A small menu button: a navy key with three pale lines.
PixelFunction menuButton(int width, int height)
{
    return [=](int x, int y)
    {
        if (x == 0 || y == 0 || x == width - 1 || y == height - 1)
            return RIM;
        const bool line = x >= 8 && x < width - 8 && (y == 6 || y == 10 || y == 14);
        return line ? RIM : NAVY_LIGHT;
    };
}

class HudGolden : public ShiftTest
{
protected:
    void registerClasses(Tovan2::ObjectFactory& objectFactory) override
    {
        ShiftTest::registerClasses(objectFactory);
        Tovan2::registerWidgetClasses(objectFactory);
        objectFactory.addFactory("Label", Tovan2::Label::createFactory());
    }

    void SetUp() override
    {
        ShiftTest::SetUp();
        ASSERT_EQ(setup.init(), Tovan2::Renderer::ERROR_NONE);
        context->sceneRenderer = setup.renderer.get();
        context->viewWidth = kHudGoldenWidth;
        context->viewHeight = kHudGoldenHeight;
        context->textLookup = [this](const std::string& id, std::string& out)
        {
            auto found = texts.find(id);
            if (found == texts.end())
                return false;
            out = found->second;
            return true;
        };
        const std::shared_ptr<Tovan2::ResourceFont> font =
            gametest::loadDataFont(setup.renderer.get(), "fonts/body.xml");
        ASSERT_FALSE(font->hasError()) << font->describe();
        // The display's labels, the check mark's number and the story prompt.
        for (const char* name : {"FONT_HUD", "FONT_SCORE_TEXT", "FONT_NAME"})
            HeldResource::store(resources, "default", name, font->getFont());
    }

    void TearDown() override
    {
        context->textLookup = nullptr;
        context->sceneRenderer = nullptr;
        context->viewWidth = 0;
        context->viewHeight = 0;
        ShiftTest::TearDown();
    }

    void picture(const std::string& section, const std::string& name, int width, int height, int frames,
                 const PixelFunction& pixel)
    {
        addGoldenPicture(setup.renderer.get(), resources, level, folder, section, name, width, height, frames,
                         pixel);
    }

    // A grey-level mask of the size whose levels rise clockwise from twelve o'clock: a threshold
    // sprite over it reveals a sector.
    void sweepMask(const std::string& section, const std::string& name, int size)
    {
        std::vector<uint32_t> pixels;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
            {
                float turn = std::atan2(x - (size - 1) / 2.0f, (size - 1) / 2.0f - y) / (2.0f * kPi);
                if (turn < 0.0f)
                    turn += 1.0f;
                const uint32_t v = static_cast<uint32_t>(std::lround(turn * 255.0f));
                pixels.push_back(v << 24 | v << 16 | v << 8 | v);
            }
        const std::string png = picturetest::pngFromArgb(size, size, pixels);
        auto mask = std::make_shared<Tovan2::Mask>();
        ASSERT_EQ(mask->readData(reinterpret_cast<const unsigned char*>(png.data()), png.size()),
                  Tovan2::ResourceObject::ERROR_NONE);
        mask->markLoaded();
        Tovan2::ResourceSectionPtr known = resources.getSection(section);
        if (!known)
            known = resources.addSection(std::make_shared<Tovan2::ResourceSection>(section));
        known->store(name, mask);
    }

    void drawPictures()
    {
        picture("hud", "HUD_PANEL", kHudGoldenWidth, 50, 1, panel(kHudGoldenWidth, 50));
        picture("hud", "BAR_BACK", 220, 12, 1, bar(220, 12, 0xFF3A3040u, 0xFF4A4050u));
        picture("hud", "BAR_FILL", 220, 12, 1, bar(220, 12, PINK, PINK_LIGHT));
        picture("hud", "ARROW", 9, 9, 2, &arrowPixel);
        picture("hud", "CLOCK_FACE", 40, 40, 1, dial(40));
        picture("hud", "CLOCK_HAND", 40, 40, 1, hand(40, INK));
        picture("hud", "CLOCK_HAND_SHADOW", 40, 40, 1, hand(40, 0x60000000u));
        picture("hud", "CLOCK_RED", 40, 40, 1, ring(40, 0xFFE02020u));
        picture("scenegame", "CLOCK_FRAME_ORANGE", 40, 40, 1, disc(40, 3.0f, 0xC0F09020u));
        sweepMask("scenegame", "CLOCK_MASK", 40);
        picture("hud", "EVENT_PANEL", 170, 46, 1, panel(170, 46));
        picture("hud", "EVENT_FILL", 120, 8, 1, bar(120, 8, 0xFF40B060u, 0xFF70D090u));
        picture("hud", "EVENT_CURTAIN", 170, 46, 1, [](int, int) { return 0xFF10141Cu; });
        picture("hud", "FLOWER", 16, 16, 1, &flowerPixel);
        picture("hud", "MENU", 36, 21, 1, menuButton(36, 21));
        picture("hud", "CHECK", 14, 14, 1, &checkPixel);
        picture("ward", "FLOOR", kHudGoldenWidth, kHudGoldenHeight - 50, 1,
                [](int x, int y) { return ((x / 25 + y / 25) % 2) ? 0xFFE8DCC0u : 0xFFDCCEB0u; });
        picture("ward", "BED", 40, 16, 1, &bedPixel);
        picture("characters", "GRANNY", 16, 40, 1, patientFigure(0xFFD06080u));
        picture("characters", "BOY", 16, 40, 1, patientFigure(0xFF5070D0u));
        picture("icons", "HEALTH_HEARTS", HEART_SIZE, HEART_SIZE, 4, &heartsPixel);
        picture("icons", "HEALTH_HEARTS_BIG", BIG_HEART_SIZE, BIG_HEART_SIZE, 2, &bigHeartPixel);
        picture("scenegame", "CLOCKBG", 24, 24, 1, dial(24));
        picture("scenegame", "CLOCKPOINTER", 24, 24, 1, hand(24, INK));
        picture("scenegame", "CLOCKGREEN", 24, 24, 1, disc(24, 2.5f, 0xB040B060u));
        sweepMask("scenegame", "CLOCKTIMER_MASK", 24);
    }

    // The display as the gameplay scene describes it.
    static std::string gui()
    {
        return "{class = 'Sprite', name = 'HUD', children = {"
               "  {class = 'Sprite', name = 'PANEL', image = 'HUD_PANEL', section = 'hud'},"
               "  {class = 'Label', name = 'LABEL_SCORE', font = 'FONT_HUD', section = 'default',"
               "   x = 8, y = 14, text = 'Hearts', color0 = {1, 1, 0.85, 0.6}},"
               "  {class = 'Sprite', name = 'BAR_BACK', image = 'BAR_BACK', section = 'hud', x = 80, y = 30},"
               "  {class = 'Sprite', name = 'BAR_SCORE', image = 'BAR_FILL', section = 'hud', x = 80, y = "
               "30},"
               "  {class = 'Sprite', name = 'SPRITE_ARROW_TARGET', image = 'ARROW', section = 'hud',"
               "   y = 21, anchor = 'top'},"
               "  {class = 'Sprite', name = 'SPRITE_ARROW_EXPERT', image = 'ARROW', section = 'hud',"
               "   y = 21, anchor = 'top'},"
               "  {class = 'Label', name = 'LABEL_SCORE_TARGET', font = 'FONT_HUD', section = 'default',"
               "   y = 3, color0 = {1, 0.95, 0.95, 1}},"
               "  {class = 'Label', name = 'LABEL_SCORE_EXPERT', font = 'FONT_HUD', section = 'default',"
               "   y = 3, color0 = {1, 1, 0.85, 0.3}},"
               "  {class = 'Sprite', name = 'CLOCK_FACE', image = 'CLOCK_FACE', section = 'hud',"
               "   x = 370, y = 25, anchor = 'center'},"
               "  {class = 'ThresholdSprite', name = 'CLOCK_FILL', x = 370, y = 25, anchor = 'center'},"
               "  {class = 'Sprite', name = 'CLOCK_ALERT', image = 'CLOCK_RED', section = 'hud',"
               "   x = 370, y = 25, anchor = 'center'},"
               "  {class = 'Sprite', name = 'CLOCK_POINTER_SHADOW', image = 'CLOCK_HAND_SHADOW', section = "
               "'hud',"
               "   x = 371, y = 26, anchor = 'center'},"
               "  {class = 'Sprite', name = 'CLOCK_POINTER', image = 'CLOCK_HAND', section = 'hud',"
               "   x = 370, y = 25, anchor = 'center'},"
               "  {class = 'Label', name = 'SHIFT_INDICATOR', font = 'FONT_HUD', section = 'default',"
               "   x = 392, y = 54, anchor = 'topright'},"
               "  {class = 'EventBar', name = 'EVENTBAR', x = 8, y = 246, children = {"
               "    {class = 'Sprite', name = 'EVENT_PANEL', image = 'EVENT_PANEL', section = 'hud'},"
               "    {class = 'Sprite', name = 'SPRITE_ICON', image = 'FLOWER', section = 'hud', x = 8, y = "
               "6},"
               "    {class = 'Label', name = 'LABEL_EVENT', font = 'FONT_HUD', section = 'default',"
               "     x = 30, y = 3, color0 = {1, 0.95, 0.95, 1}},"
               "    {class = 'Label', name = 'LABEL_EVENT_VALUE', font = 'FONT_HUD', section = 'default',"
               "     x = 162, y = 3, anchor = 'topright', color0 = {1, 0.95, 0.95, 1}},"
               "    {class = 'Sprite', name = 'BAR_EVENT', image = 'EVENT_FILL', section = 'hud', x = 30, y "
               "= 28},"
               "    {class = 'Sprite', name = 'SPRITE_CURTAIN', image = 'EVENT_CURTAIN', section = 'hud'}}},"
               "  {class = 'Button', name = 'BUTTON_MENU', image = 'MENU', section = 'hud', x = 356, y = "
               "271}}}";
    }

    // A patient of the look and the hearts standing at (x, y) with its heart row shown.
    Patient* patientAt(CareLevel* shift, const std::string& name, const std::string& look, int hearts,
                       float x, float y)
    {
        auto* made = dynamic_cast<Patient*>(shift->add(run(
            "return {class = 'Patient', name = '" + name + "', baseAnimation = '" + look +
            "', hearts = " + std::to_string(hearts) + ", diseaseDesc = {class = 'Disease', steps = {}}}")));
        if (!made)
            return nullptr;
        made->setAnchor(Tovan2::AnchorPoint::Bottom);
        made->setLocation(x, y);
        made->setHealthIconActive(true);
        return made;
    }

    void expectFrame(CareLevel& shift, const std::string& name)
    {
        Tovan2::Graphics& g = *setup.renderer->getMainContext();
        ASSERT_TRUE(g.beginFrame());
        renderscenes::clearTo(g, Tovan2::Color(0.55f, 0.75f, 0.6f));
        renderscenes::drawNodeTree(shift, g);
        // The room and shift stand in the scene, over its dialogs.
        renderscenes::drawNodeTree(*scene, g);
        ASSERT_TRUE(g.endFrame());
        setup.renderer->present();
        EXPECT_EQ(renderscenes::checkGoldenFile("tests/game/level/hud/golden", name, setup.readBackBuffer()),
                  "");
    }

    std::map<std::string, std::string> texts{
        {"CTEXT_DIGIT_GROUPING_SYMBOL", ","},
        {"GAME_SHIFT_FORMAT", "%s, shift %d"},
        {"SEL_ROOM2_NAME", "Children's ward"},
    };
    d3dtest::D3DSetup setup{kHudGoldenWidth, kHudGoldenHeight};
};

TEST_F(HudGolden, TheDisplayOfARunningShift)
{
    drawPictures();
    scene->getLuaTable()["gui"] = run("return " + gui());
    CareLevel* shift = runningShift(
        "{class = 'CareLevel', name = 'ward', levelId = 23, targetScore = 1200, expertScore = 1800, "
        "checkImage = 'CHECK:hud', hideGUI = false, values = {closeDelay = 60000}, difficultySettings = {"
        "{timeSpeedMultiplier = 1}, {timeSpeedMultiplier = 1}, {timeSpeedMultiplier = 1}}}");
    ASSERT_NE(shift, nullptr);
    scene->removeAllDialogs();
    ASSERT_EQ(shift->score().getTargetScore(), 1200);
    ASSERT_EQ(shift->score().getExpertScore(), 1800);
    shift->hud().layoutTargetMarks();

    // The floor under the ward, and a bed.
    auto* floorPatch = new Tovan2::Sprite(0.0f, 50.0f, nullptr);
    floorPatch->setImage(Tovan2::findImageByName("FLOOR", "ward"));
    shift->layers().getGameLayer()->addChild(floorPatch);
    auto* bed = dynamic_cast<SpriteExt*>(shift->add(run("return {class = 'SpriteExt', name = 'bed'}")));
    ASSERT_NE(bed, nullptr);
    bed->setImage(Tovan2::findImageByName("BED", "ward"));
    bed->setAnchor(Tovan2::AnchorPoint::Bottom);
    bed->setLocation(290.0f, 170.0f);

    // Fifty seconds into the minute: the alert blinks.
    ASSERT_TRUE(stepUntil([&] { return shift->clock().getElapsedTime() >= 50000.0f; }, 55000));

    // Hearts earned: past the target, short of the expert score.
    shift->heartScore().add(1500, true);

    // The event: 12 of 20 flowers, its curtain up.
    EventBar* event = shift->hud().getEventBar();
    ASSERT_NE(event, nullptr);
    event->setDescriptionText("Flowers");
    event->setShowAsInteger(true);
    event->setShowTarget(true);
    event->setShowValue(true);
    event->setTargetValue(20.0f);
    event->setValue(12.0f);
    event->activate();

    // Two patients with their hearts; a work clock over the bed; a check mark with a number.
    Patient* ann = patientAt(shift, "ann", "GRANNY", 3, 120.0f, 200.0f);
    Patient* bob = patientAt(shift, "bob", "BOY", 5, 210.0f, 214.0f);
    ASSERT_TRUE(ann && bob);
    auto timer = std::make_shared<Timer>(4000);
    timer->update(1500);
    Tovan2::SmartPtr<ClockSprite> clock(new ClockSprite(timer, 0.0f, -32.0f));
    shift->layers().getGameLayer()->addChild(clock.get());
    clock->updatePosition(bed);
    Tovan2::SmartPtr<CheckSprite> check(new CheckSprite(120.0f, 120.0f));
    check->setValue(2);
    shift->layers().getGameLayer()->addChild(check.get());

    for (int ms = 0; ms < 1200; ms += kFrame)
        step(kFrame);

    EXPECT_EQ(shift->flow().getShiftState(), CareLevel::RUNNING);
    EXPECT_EQ(ann->getHealth(), 2);
    EXPECT_EQ(bob->getHealth(), 4);
    EXPECT_TRUE(ann->getHealthSprite()->isVisible());
    EXPECT_EQ(check->getLabel()->getText().str(), "3");
    EXPECT_EQ(event->getValueLabel()->getText().str(), "12/20");
    expectFrame(*shift, "hud_shift");
}

} // namespace
} // namespace gametest
