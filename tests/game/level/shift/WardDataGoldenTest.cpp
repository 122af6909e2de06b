// Each room of the ward from the data folder, early in its first shift, drawn through the Direct3D
// back end over the software device and held against tests/game/level/shift/golden/ward_roomN.png:
// the backdrop, the reception with its line of waiting chairs, the room's stations, the check-out,
// the nurse, the doctor and the patients, sorted by where they stand, a patient being treated. The pictures are the data folder's; the
// player is the rules' own clicks. LARKSPUR_UPDATE_GOLDEN=1 writes the reference instead (look at
// it before committing it).
#include "engine/text/fonts/BitmapFont.h"
#include "engine/text/fonts/ResourceFont.h"
#include "engine/text/labels/Label.h"
#include "engine/core/context/Services.h"
#include "game/world/context/LevelServices.h"
#include "game/world/objects/Object.h"
#include "game/world/path/Path.h"
#include "game/world/path/PathFinderAStar.h"
#include "game/world/path/PathSettings.h"
#include "game/world/tasks/WalkToTask.h"
#include "tests/game/level/shift/WardDataTest.h"
#include "tests/render/d3d9/D3DTestSetup.h"
#include "tests/render/scenes/GoldenImage.h"
#include "tests/render/scenes/NodeWalk.h"
#include "tests/render/scenes/Scenes.h"
#include "tests/support/game/DataFont.h"
#include "tests/support/game/HeldResource.h"

#include <memory>

namespace gametest
{
namespace
{

constexpr int kWidth = 1024;
constexpr int kHeight = 768;
// Where the nurse walks in the walk golden frame, one walk after the other.
const Tovan2::Point_t<float> kWalks[] = {{640.0f, 440.0f}, {300.0f, 428.0f}};

class WardDataGolden : public WardDataTest, public ::testing::WithParamInterface<int>
{
protected:
    void registerClasses(Tovan2::ObjectFactory& objectFactory) override
    {
        WardDataTest::registerClasses(objectFactory);
        objectFactory.addFactory("Label", Tovan2::Label::createFactory());
    }

    Tovan2::Renderer* pictureRenderer() override
    {
        if (setup.init() != Tovan2::Renderer::ERROR_NONE)
            return nullptr;
        context->sceneRenderer = setup.renderer.get();
        context->viewWidth = kWidth;
        context->viewHeight = kHeight;
        // The labels of the ward (floaters, check marks) in the game's lettering.
        font = loadDataFont(setup.renderer.get(), "fonts/body.xml");
        if (!font->hasError())
            for (const char* name : {"FONT_HUD", "FONT_SCORE_TEXT", "FONT_NAME"})
                HeldResource::store(resources, "default", name, font->getFont());
        return setup.renderer.get();
    }

    void TearDown() override
    {
        context->sceneRenderer = nullptr;
        context->viewWidth = 0;
        context->viewHeight = 0;
        WardDataTest::TearDown();
    }

    std::shared_ptr<Tovan2::ResourceFont> font;
    d3dtest::D3DSetup setup{kWidth, kHeight};
};

TEST_P(WardDataGolden, TheRoomWhileAPatientIsTreated)
{
    const int room = GetParam();
    ASSERT_NE(setup.renderer, nullptr);
    profile->setShiftIdAndFile(room, 1);
    CareLevel* shift = buildShift("script/shifts/shift" + std::to_string(room) + "_1.lua");
    ASSERT_NE(shift, nullptr) << takeLog();
    endBeginCard(shift);
    defineQuickPlayer();
    // The second patient sits or lies on its station and the nurse treats it.
    ASSERT_TRUE(stepUntil(
        [&]
        {
            run("turn()");
            return truth("ward.admitted >= 2 and level.patients[1] ~= nil and "
                         "level.patients[#level.patients]:getState() == 'working in station'");
        },
        60000));

    Tovan2::Graphics& g = *setup.renderer->getMainContext();
    ASSERT_TRUE(g.beginFrame());
    renderscenes::clearTo(g, Tovan2::Color(0.55f, 0.75f, 0.6f));
    renderscenes::drawNodeTree(*shift, g);
    ASSERT_TRUE(g.endFrame());
    setup.renderer->present();
    EXPECT_EQ(renderscenes::checkGoldenFile("tests/game/level/shift/golden", "ward_room" + std::to_string(room),
                                            setup.readBackBuffer()),
              "");
    EXPECT_EQ(wardScriptErrors(), std::vector<std::string>());
}

INSTANTIATE_TEST_SUITE_P(Rooms, WardDataGolden, ::testing::Range(1, 6));

// The walk-in clinic's second shift before anyone comes: the guinea pig peeks from the left window
// sill, the shift's treasure lies under the cart; the guinea pig once clicked, at the top of its
// hop (tests/game/level/shift/golden/ward_hidden_peeking.png and ward_hidden_found.png).
class WardDataHiddenGolden : public WardDataGolden
{
};

TEST_F(WardDataHiddenGolden, TheGuineaPigPeeksAndHopsWhenFound)
{
    ASSERT_NE(setup.renderer, nullptr);
    profile->setShiftIdAndFile(1, 2);
    CareLevel* shift = buildShift("script/shifts/shift1_2.lua");
    ASSERT_NE(shift, nullptr) << takeLog();
    endBeginCard(shift);
    step(kFrame);
    Object* pig = shift->findObject("guineapig");
    ASSERT_NE(pig, nullptr);
    for (const char* name : {"ward_hidden_peeking", "ward_hidden_found"})
    {
        SCOPED_TRACE(name);
        if (std::string(name) == "ward_hidden_found")
        {
            const float x = pig->getWorldX() - 6.0f;
            const float y = pig->getWorldY() - 16.0f;
            moveTo(shift, x, y);
            press(shift, x, y);
            release(shift, x, y);
            // Two frames of the hop: in the air with its heart.
            for (int elapsed = 0; elapsed < 300; elapsed += kFrame)
                step(kFrame);
        }
        Tovan2::Graphics& g = *setup.renderer->getMainContext();
        ASSERT_TRUE(g.beginFrame());
        renderscenes::clearTo(g, Tovan2::Color(0.55f, 0.75f, 0.6f));
        renderscenes::drawNodeTree(*shift, g);
        ASSERT_TRUE(g.endFrame());
        setup.renderer->present();
        EXPECT_EQ(renderscenes::checkGoldenFile("tests/game/level/shift/golden", name, setup.readBackBuffer()), "");
    }
    EXPECT_EQ(wardScriptErrors(), std::vector<std::string>());
}

// Two walks of the nurse in the walk-in clinic's first shift, before anyone comes: round the
// medicine cabinet to its back, then one row up and across to the bandage table. Her trail, a dot
// every frame (red), over the grid's own ways along the cells' corners (blue): the corners are
// rounded and the one-row step becomes a slant
// (tests/game/level/shift/golden/ward_walk.png).
class WardDataWalkGolden : public WardDataGolden
{
};

TEST_F(WardDataWalkGolden, TheNursesWalksSlantAndRoundTheirCorners)
{
    ASSERT_NE(setup.renderer, nullptr);
    CareLevel* shift = buildShift("script/shifts/shift1_1.lua");
    ASSERT_NE(shift, nullptr) << takeLog();
    endBeginCard(shift);
    Object* nurse = shift->getHero();
    ASSERT_NE(nurse, nullptr);
    std::vector<Path> gridWays;
    std::vector<Tovan2::Point_t<float>> trail{{nurse->getWorldX(), nurse->getWorldY()}};
    for (const Tovan2::Point_t<float>& to : kWalks)
    {
        PathFinderAStar finder;
        gridWays.emplace_back();
        ASSERT_TRUE(Path::calculate(gridWays.back(), finder, Tovan2::findService<iLevelServices>(),
                                    Target::atPoint(trail.back()), Target::atPoint(to)));
        Path::smooth(gridWays.back(), PathSettings());
        nurse->addTask(std::make_shared<WalkToTask>(nurse, Target::atPoint(to)));
        ASSERT_TRUE(stepUntil(
            [&]
            {
                trail.emplace_back(nurse->getWorldX(), nurse->getWorldY());
                return trail.back() == to;
            },
            10000));
    }

    Tovan2::Graphics& g = *setup.renderer->getMainContext();
    ASSERT_TRUE(g.beginFrame());
    renderscenes::clearTo(g, Tovan2::Color(0.55f, 0.75f, 0.6f));
    renderscenes::drawNodeTree(*shift, g);
    g.reset();
    g.setColorWithAlpha(Tovan2::Color(0.2f, 0.35f, 0.9f));
    for (const Path& way : gridWays)
        for (int32_t i = 0; i + 1 < way.size(); ++i)
            g.drawLine(way[i].x, way[i].y, way[i + 1].x, way[i + 1].y);
    g.setColorWithAlpha(Tovan2::Color(0.9f, 0.1f, 0.1f));
    for (size_t i = 0; i < trail.size(); ++i)
    {
        if (i + 1 < trail.size())
            g.drawLine(trail[i].x, trail[i].y, trail[i + 1].x, trail[i + 1].y);
        g.fillRect(Tovan2::Rectangle_t<float>(trail[i].x - 3.0f, trail[i].y - 3.0f, 6.0f, 6.0f));
    }
    ASSERT_TRUE(g.endFrame());
    setup.renderer->present();
    EXPECT_EQ(renderscenes::checkGoldenFile("tests/game/level/shift/golden", "ward_walk", setup.readBackBuffer()), "");
    EXPECT_EQ(wardScriptErrors(), std::vector<std::string>());
}

} // namespace
} // namespace gametest
