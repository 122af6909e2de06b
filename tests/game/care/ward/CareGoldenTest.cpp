// The ward's care displays drawn through the Direct3D back end over the software device and held
// against tests/game/care/ward/golden/care_displays.png: a patient waiting in the desk's queue under
// its next station's balloon with the treatment counter and its heart row, and a second patient
// placed on a work station under the work icon with the double-heart gauge draining over it.
// LARKSPUR_UPDATE_GOLDEN=1 writes the reference instead (look at it before committing it).
#include "engine/render/graphics/Graphics.h"
#include "engine/scene/sprite/ImageByName.h"
#include "engine/scene/sprite/Sprite.h"
#include "game/care/characters/Patient.h"
#include "game/care/hearts/HealthSprite.h"
#include "game/care/stations/WorkStation.h"
#include "game/world/stations/Desk.h"
#include "tests/render/d3d9/D3DTestSetup.h"
#include "tests/support/game/CareTest.h"
#include "tests/support/game/PatientStatePrint.h"
#include "tests/support/game/WorldGoldenFrame.h"

#include <cmath>
#include <functional>
#include <string>

namespace gametest
{
namespace
{

constexpr int kFrameMs = 16;
constexpr int kGaugeMs = 4000;

// Balloons: a white body with a dark rim and a tail pointing down to the head.
constexpr int BALLOON_WIDTH = 26;
constexpr int BALLOON_HEIGHT = 28;
constexpr int BALLOON_BODY = 22;

bool inBalloon(int x, int y)
{
    if (y < BALLOON_BODY)
    {
        // Rounded corners: the corner pixels stay empty.
        const bool cornerX = x < 2 || x >= BALLOON_WIDTH - 2;
        const bool cornerY = y < 2 || y >= BALLOON_BODY - 2;
        return !(cornerX && cornerY);
    }
    const int half = BALLOON_HEIGHT - y;
    return std::abs(2 * x + 1 - BALLOON_WIDTH) < 2 * half;
}

bool onBalloonRim(int x, int y)
{
    return !inBalloon(x - 1, y) || !inBalloon(x + 1, y) || !inBalloon(x, y - 1) ||
           (y + 1 < BALLOON_HEIGHT && !inBalloon(x, y + 1)) || x == 0 || x == BALLOON_WIDTH - 1 || y == 0;
}

// A balloon with the glyph drawn in its body.
PixelFunction balloon(const std::function<uint32_t(int x, int y)>& glyph)
{
    return [glyph](int x, int y) -> uint32_t
    {
        if (!inBalloon(x, y))
            return 0x00000000u;
        if (onBalloonRim(x, y))
            return 0xFF202020u;
        const uint32_t mark = glyph(x, y);
        return mark ? mark : 0xFFFFFFFFu;
    };
}

// A blue bed: its pillow and blanket.
uint32_t bedGlyph(int x, int y)
{
    if (y >= 9 && y < 14 && x >= 5 && x < 21)
        return x < 9 ? 0xFFB0B0B0u : 0xFF3060D0u;
    return 0;
}

// A green cross.
uint32_t crossGlyph(int x, int y)
{
    const bool across = y >= 9 && y < 13 && x >= 7 && x < 19;
    const bool down = x >= 11 && x < 15 && y >= 5 && y < 17;
    return across || down ? 0xFF20A040u : 0;
}

// A dark spanner lying across the body.
uint32_t spannerGlyph(int x, int y)
{
    const int d = x - y;
    if (d >= 2 && d <= 5 && x >= 7 && x < 20)
        return 0xFF505060u;
    return 0;
}

// The gauge's fill: a see-through orange over the balloon's body.
uint32_t gaugeFillPixel(int x, int y)
{
    return y < BALLOON_BODY && inBalloon(x, y) && !onBalloonRim(x, y) ? 0x90FF8000u : 0x00000000u;
}

// A heart of the size: two lobes over a point.
bool inHeart(int x, int y, int size)
{
    const float u = ((x + 0.5f) / size - 0.5f) * 2.6f;
    const float v = (0.5f - (y + 0.5f) / size) * 2.6f + 0.25f;
    const float a = u * u + v * v - 1.0f;
    return a * a * a - u * u * v * v * v <= 0.0f;
}

// A heart's pixel: the fill inside, a dark rim around it.
uint32_t heartPixel(int x, int y, int size, uint32_t fill)
{
    if (!inHeart(x, y, size))
        return 0x00000000u;
    const bool rim = !inHeart(x - 1, y, size) || !inHeart(x + 1, y, size) || !inHeart(x, y - 1, size) ||
                     !inHeart(x, y + 1, size);
    return rim ? 0xFF301010u : fill;
}

constexpr int HEART_SIZE = 11;
constexpr int BIG_HEART_SIZE = 15;

// The row's frames: empty, full, the current heart's fill, golden.
uint32_t heartsPixel(int x, int y)
{
    const uint32_t fills[] = {0xFFE0D0D0u, 0xFFE02030u, 0xFFFF6070u, 0xFFF0C020u};
    return heartPixel(x, y % HEART_SIZE, HEART_SIZE, fills[y / HEART_SIZE]);
}

// The big current heart: a pale heart; its second frame brighter.
uint32_t bigHeartPixel(int x, int y)
{
    return heartPixel(x, y % BIG_HEART_SIZE, BIG_HEART_SIZE, y < BIG_HEART_SIZE ? 0xFFF8E8E8u : 0xFFFFFFFFu);
}

// Two small red hearts side by side on a gold disc.
uint32_t doubleHeartPixel(int x, int y)
{
    const float dx = x - 7.5f;
    const float dy = y - 7.5f;
    if (dx * dx + dy * dy > 64.0f)
        return 0x00000000u;
    const int hx = x < 8 ? x - 1 : x - 8;
    if (hx >= 0 && hx < 7 && y >= 4 && y < 11 && inHeart(hx, y - 4, 7))
        return 0xFFD01020u;
    return 0xFFF0C020u;
}

constexpr int COUNTER_SIZE = 10;
constexpr int COUNTER_FRAMES = 4;

// The counter's frames: a dark disc with as many white dots as treatments follow.
uint32_t counterPixel(int x, int y)
{
    const int frame = y / COUNTER_SIZE;
    const int row = y % COUNTER_SIZE;
    const float dx = x - 4.5f;
    const float dy = row - 4.5f;
    if (dx * dx + dy * dy > 25.0f)
        return 0x00000000u;
    const bool dotRow = row >= 4 && row < 6;
    for (int dot = 0; dot < frame; ++dot)
    {
        const int left = 5 - frame * 3 / 2 + dot * 3;
        if (dotRow && x >= left && x < left + 2)
            return 0xFFFFFFFFu;
    }
    return 0xFF4030A0u;
}

// A patient seen from the front: a head, a body of the colour, dark feet.
PixelFunction patientFigure(uint32_t body)
{
    return [body](int x, int y) -> uint32_t
    {
        if (y < 8)
        {
            const float dx = x - 7.5f;
            const float dy = y - 4.0f;
            return dx * dx + dy * dy <= 16.0f ? 0xFFF0C8A0u : 0x00000000u;
        }
        if (y >= 27)
            return (x >= 3 && x < 7) || (x >= 9 && x < 13) ? 0xFF303030u : 0x00000000u;
        return x >= 2 && x < 14 ? body : 0x00000000u;
    };
}

// A brown counter with a lighter top.
uint32_t deskPixel(int, int y)
{
    return y < 4 ? 0xFFC09060u : 0xFF805030u;
}

// A bed: a white pillow on the left, a blue blanket, dark legs.
uint32_t bedPixel(int x, int y)
{
    if (y >= 12)
        return x < 2 || x >= 34 ? 0xFF404040u : 0x00000000u;
    return x < 10 ? 0xFFF8F8F8u : 0xFF4080E0u;
}

// An x-ray table: a grey top over a dark foot.
uint32_t xrayPixel(int x, int y)
{
    if (y < 6)
        return 0xFFA0A8B0u;
    return x >= 16 && x < 24 ? 0xFF404850u : 0x00000000u;
}

class CareGolden : public CareTest
{
protected:
    void SetUp() override
    {
        CareTest::SetUp();
        ASSERT_EQ(setup.init(), Tovan2::Renderer::ERROR_NONE);
        context->sceneRenderer = setup.renderer.get();
        // As in the level: the game layer keeps its world objects in floor order, the heart rows
        // in front.
        level.sortedLayers.push_back(gameLayer);
        care.introduced.insert("treatmentCounter");
        care.introduced.insert("doubleHearts");
        level.values = [](const std::string& name, float defaultValue, SpriteExt*)
        { return name == "kelvoTreatmentDropDuration" ? static_cast<float>(kGaugeMs) : defaultValue; };
    }

    void TearDown() override
    {
        level.sortedLayers.clear();
        level.values = nullptr;
        context->sceneRenderer = nullptr;
        CareTest::TearDown();
    }

    void picture(const std::string& section, const std::string& name, int width, int height, int frames,
                 const PixelFunction& pixel)
    {
        addGoldenPicture(setup.renderer.get(), resources, level, folder, section, name, width, height, frames,
                         pixel);
    }

    // A world object standing on its feet at (x, y) with the image.
    template <class T> T* standing(T* made, const std::string& image, float x, float y)
    {
        if (!made)
            return nullptr;
        made->setBaseAnimation(image);
        made->setAnchor(Tovan2::AnchorPoint::Bottom);
        made->setLocation(x, y);
        return made;
    }

    // A patient of the look, the hearts and the steps (a Lua list) standing at (x, y).
    Patient* patientAt(const std::string& name, const std::string& look, int hearts, const std::string& steps,
                       float x, float y)
    {
        Patient* made = inGameLayer<Patient>("{class = 'Patient', name = '" + name + "', baseAnimation = '" +
                                             look + "', hearts = " + std::to_string(hearts) +
                                             ", diseaseDesc = {class = 'Disease', steps = " + steps + "}}");
        if (made)
            made->setLocation(x, y);
        return made;
    }

    // Frames until the condition holds; false when it does not within the limit.
    bool framesUntil(const std::function<bool()>& condition, int limitMs = 5000)
    {
        for (int elapsed = 0; elapsed <= limitMs; elapsed += kFrameMs)
        {
            if (condition())
                return true;
            frame(kFrameMs);
        }
        return condition();
    }

    d3dtest::D3DSetup setup{200, 150};
};

TEST_F(CareGolden, AQueuedPatientShowsItsNextStationAndAPlacedOneTheDoubleHeartGauge)
{
    picture("objects", "DESK", 36, 14, 1, &deskPixel);
    picture("objects", "BED", 36, 16, 1, &bedPixel);
    picture("objects", "XRAY", 40, 14, 1, &xrayPixel);
    picture("characters", "GRANNY", 16, 30, 1, patientFigure(0xFFD06080u));
    picture("characters", "BOY", 16, 30, 1, patientFigure(0xFF5070D0u));
    picture("icons", "ICON_BED", BALLOON_WIDTH, BALLOON_HEIGHT, 1, balloon(&bedGlyph));
    picture("icons", "ICON_XRAY", BALLOON_WIDTH, BALLOON_HEIGHT, 1, balloon(&crossGlyph));
    picture("icons", "ICON_WORK", BALLOON_WIDTH, BALLOON_HEIGHT, 1, balloon(&spannerGlyph));
    picture("icons", "ICON_WORK_FILL", BALLOON_WIDTH, BALLOON_HEIGHT, 1, &gaugeFillPixel);
    picture("icons", "ICON_DOUBLE_HEART", 16, 16, 1, &doubleHeartPixel);
    picture("icons", "TREATMENT_COUNT", COUNTER_SIZE, COUNTER_SIZE, COUNTER_FRAMES, &counterPixel);
    picture("icons", "HEALTH_HEARTS", HEART_SIZE, HEART_SIZE, 4, &heartsPixel);
    picture("icons", "HEALTH_HEARTS_BIG", BIG_HEART_SIZE, BIG_HEART_SIZE, 2, &bigHeartPixel);

    // The floor under everything, the first node of the layer.
    auto* floorPatch = keep(new Tovan2::Sprite(0.0f, 20.0f, 200.0f, 130.0f));
    floorPatch->setDrawMode(Tovan2::GraphicsSettings::DrawColor);
    floorPatch->setColor(Tovan2::Color(0.9f, 0.85f, 0.7f));
    gameLayer->addChild(floorPatch);

    // One room: the desk on the left with its queue beside it, the bed at the back, the x-ray at
    // the right.
    wardGrid(7, 5, 1);
    ASSERT_NE(room(1, "queueIn = 'desk', areas = {{0, 0, 200, 150}}, exits = {{190, 140}}"), nullptr);
    Desk* reception = standing(desk("desk", "{66, 140}, {100, 140}"), "DESK", 30.0f, 140.0f);
    ASSERT_NE(reception, nullptr);
    ASSERT_NE(addTimedStep("bed"), nullptr);
    ASSERT_NE(addStep("{class = 'Step', value = 'xray', duration = 1000, workIcon = 'ICON_WORK'}"), nullptr);
    WorkStation* bed =
        standing(inGameLayer<WorkStation>("{class = 'WorkStation', name = 'bed', treatment1 = 'bed', "
                                          "stationIcon = 'ICON_BED:icons'}"),
                 "BED", 150.0f, 48.0f);
    WorkStation* xray =
        standing(inGameLayer<WorkStation>("{class = 'WorkStation', name = 'xray', treatment1 = 'xray', "
                                          "stationIcon = 'ICON_XRAY:icons', characterPos = {160, 132}}"),
                 "XRAY", 160.0f, 140.0f);
    ASSERT_NE(bed, nullptr);
    ASSERT_NE(xray, nullptr);

    // Two patients come in and walk to the desk's queue: the first with three treatments, the bed
    // due; the second with the x-ray due and the bed after it.
    Patient* ann = patientAt("ann", "GRANNY", 3, "{'bed', 'xray', 'xray'}", 80.0f, 100.0f);
    Patient* bob = patientAt("bob", "BOY", 5, "{'xray', 'bed'}", 110.0f, 100.0f);
    ASSERT_NE(ann, nullptr);
    ASSERT_NE(bob, nullptr);
    ASSERT_TRUE(framesUntil(
        [&]
        {
            return ann->getPatientState() == PatientState::WAITING_IN_QUEUE &&
                   bob->getPatientState() == PatientState::WAITING_IN_QUEUE;
        }))
        << ann->getState() << " / " << bob->getState();

    // The player drops the second patient on the x-ray: the work icon with the gauge replaces its
    // balloon; then the gauge drains for a while.
    ASSERT_TRUE(xray->onObjectDrop(bob));
    EXPECT_EQ(bob->getPatientState(), PatientState::WAITING_IN_STATION);
    EXPECT_EQ(xray->getHeartsToReward(), 2);
    constexpr int kDrainedMs = 1600;
    for (int elapsed = 0; elapsed < kDrainedMs; elapsed += kFrameMs)
        frame(kFrameMs);

    // The first patient: its bed balloon with two treatments still to follow, two full hearts and
    // the current one.
    ASSERT_NE(ann->getOverhead(), nullptr);
    EXPECT_EQ(ann->getOverhead()->getImage(), Tovan2::findImageByName("ICON_BED:icons"));
    ASSERT_NE(ann->getCounterSprite(), nullptr);
    EXPECT_TRUE(ann->getCounterSprite()->isVisible());
    EXPECT_EQ(ann->getCounterSprite()->getParent(), ann->getOverhead());
    EXPECT_EQ(ann->getCounterSprite()->getFrame(), 2);
    EXPECT_EQ(ann->getHealth(), 2);
    ASSERT_NE(ann->getHealthSprite(), nullptr);
    EXPECT_TRUE(ann->getHealthSprite()->isVisible());

    // The second: the work icon with the gauge's fill and the double-heart icon over it, one
    // treatment to follow, four hearts and the current one.
    ASSERT_NE(bob->getOverhead(), nullptr);
    EXPECT_EQ(bob->getOverhead()->getImage(), Tovan2::findImageByName("ICON_WORK"));
    ASSERT_NE(bob->getDoubleHeartFill(), nullptr);
    ASSERT_NE(bob->getDoubleHeartIcon(), nullptr);
    EXPECT_TRUE(bob->getDoubleHeartIcon()->isVisible());
    EXPECT_EQ(bob->getDoubleHeartTimer().getTime(), kDrainedMs);
    EXPECT_EQ(bob->getCounterSprite()->getFrame(), 1);
    EXPECT_EQ(bob->getHealth(), 4);
    EXPECT_TRUE(bob->getHealthSprite()->isVisible());

    // The shell's pop-in ends with the balloons at full size.
    ann->getOverhead()->setScale(1.0f);
    bob->getOverhead()->setScale(1.0f);
    frame(0);

    expectWorldFrame(setup, *gameLayer, "tests/game/care/ward/golden", "care_displays");
}

} // namespace
} // namespace gametest
