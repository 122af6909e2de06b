// Each room of the ward from the data folder, early in its first shift, drawn through the Direct3D
// back end over the software device and held against tests/game/level/shift/golden/ward_roomN.png:
// the backdrop, the reception with its line of waiting chairs, the room's stations, the check-out,
// the nurse, the doctor and the patients, sorted by where they stand, a patient being treated. The pictures
// are the data folder's; the player is the rules' own clicks. LARKSPUR_UPDATE_GOLDEN=1 writes the reference
// instead (look at it before committing it).
#include "engine/core/context/Services.h"
#include "engine/text/fonts/BitmapFont.h"
#include "engine/text/fonts/ResourceFont.h"
#include "engine/text/labels/Label.h"
#include "game/care/characters/Patient.h"
#include "game/care/hearts/HealthSprite.h"
#include "game/care/hearts/HeartSprite.h"
#include "game/shell/hints/HintManager.h"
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

#include <fstream>
#include <memory>
#include <string>
#include <vector>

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
    // The second patient sits or lies on its station and the nurse treats it, in the room (no
    // minigame open over it).
    Tovan2::GameNode* miniGames = shift->layers().getLayer(Level::MINI_GAME_LAYER);
    ASSERT_TRUE(stepUntil(
        [&]
        {
            run("turn()");
            return truth("ward.admitted >= 2 and level.patients[1] ~= nil and "
                         "level.patients[#level.patients]:getState() == 'working in station'") &&
                   !(miniGames && miniGames->firstChild());
        },
        60000));

    Tovan2::Graphics& g = *setup.renderer->getMainContext();
    ASSERT_TRUE(g.beginFrame());
    renderscenes::clearTo(g, Tovan2::Color(0.55f, 0.75f, 0.6f));
    renderscenes::drawNodeTree(*shift, g);
    ASSERT_TRUE(g.endFrame());
    setup.renderer->present();
    EXPECT_EQ(renderscenes::checkGoldenFile("tests/game/level/shift/golden",
                                            "ward_room" + std::to_string(room), setup.readBackBuffer()),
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
    Object* pig = shift->objects().findObject("guineapig");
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
        EXPECT_EQ(
            renderscenes::checkGoldenFile("tests/game/level/shift/golden", name, setup.readBackBuffer()), "");
    }
    EXPECT_EQ(wardScriptErrors(), std::vector<std::string>());
}

// Two walks of the nurse in the walk-in clinic's first shift, before anyone comes: round the
// medicine cabinet to its back, then one row up and across to the bandage table. Her trail, a dot
// every frame (red), over the grid's own ways along the cells' corners (blue): the corners are
// rounded and the one-row step, which the grid's way takes beside the cabinet, becomes a slant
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
    Object* nurse = shift->tasks().getHero();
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
    EXPECT_EQ(
        renderscenes::checkGoldenFile("tests/game/level/shift/golden", "ward_walk", setup.readBackBuffer()),
        "");
    EXPECT_EQ(wardScriptErrors(), std::vector<std::string>());
}

// Every chair of the reception's line taken, each patient with its heart row, its treatment's
// balloon and the badge counting the treatments after it, and the first shift's arrow over the
// first patient (tests/game/level/shift/golden/ward_waiting_row.png). Nothing one patient carries
// covers another's face or balloon, nor does the arrow anywhere on its bob.
class WardDataWaitingRowGolden : public WardDataGolden
{
protected:
    using Box = Tovan2::Rectangle_t<float>;

    void registerLuaClasses(Tovan2::LuaState& luaState) override
    {
        WardDataGolden::registerLuaClasses(luaState);
        HintManager::registerLuaClass(luaState);
    }

    void SetUp() override
    {
        WardDataGolden::SetUp();
        if (HasFatalFailure())
            return;
        // The arrows' pictures, and the manager the ward's first shift places its arrow with.
        arrows = std::make_unique<DataSections>(host.get(), factory.get());
        arrows->read({"properties/sections_cards.xml"});
        ASSERT_TRUE(arrows->load(HintManager::ARROW_SECTION, 200));
        DataSections::handOn(arrows->section(HintManager::ARROW_SECTION), resources, level);
        hintManager = std::make_shared<HintManager>();
        host->getGlobals()["hintManager"] = hintManager->getLuaTable();
    }

    void TearDown() override
    {
        host->getGlobals()["hintManager"].setNil();
        hintManager.reset();
        arrows.reset();
        WardDataGolden::TearDown();
    }

    // Where a node's picture lies on the screen.
    static Box screenBox(Tovan2::GameNode& node, float width, float height)
    {
        const Tovan2::Point_t<float> topLeft = node.localToGlobal(0.0f, 0.0f);
        const Tovan2::Point_t<float> bottomRight = node.localToGlobal(width, height);
        return Box(topLeft.x, topLeft.y, bottomRight.x - topLeft.x, bottomRight.y - topLeft.y);
    }

    static bool overlap(const Box& a, const Box& b)
    {
        return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
    }

    // The face: the upper middle of the patient's picture, where the pictures draw the head.
    static Box face(Patient& patient)
    {
        const Box all = screenBox(patient, patient.getWidth(), patient.getHeight());
        return Box(all.x + all.width * 0.2f, all.y, all.width * 0.6f, all.height * 0.4f);
    }

    // The balloon with its badge, and each heart of the row.
    static std::vector<Box> marks(Patient& patient)
    {
        std::vector<Box> found;
        if (SpriteExt* balloon = patient.getOverhead())
            found.push_back(screenBox(*balloon, balloon->getWidth(), balloon->getHeight()));
        if (Tovan2::Sprite* badge = patient.getCounterSprite(); badge && badge->isVisible())
            found.push_back(screenBox(*badge, badge->getWidth(), badge->getHeight()));
        if (HealthSprite* row = patient.getHealthSprite(); row && row->isVisible())
            for (int i = 0; HeartSprite* heart = row->getHeart(i); ++i)
                found.push_back(screenBox(*heart, heart->getWidth(), heart->getHeight()));
        return found;
    }

    std::unique_ptr<DataSections> arrows;
    std::shared_ptr<HintManager> hintManager;
};

TEST_F(WardDataWaitingRowGolden, NothingCoversAFaceOrAnotherPatientsBalloon)
{
    ASSERT_NE(setup.renderer, nullptr);
    // The walk-in clinic's third shift (the badge is known by then) with the first shift's arrow,
    // five patients of every look, each with a treatment after the first, close after each other.
    std::ofstream(folder.path() + "/full_row.lua") << R"(
        levelDesc = ward.shiftDescription({
            room = 1, shift = 3, target = 28, expert = 37, patience = 60000, tutorial = true,
            arrivals = {
                { at = 1000, look = "MAN", steps = { "bandage", "checkup" } },
                { at = 2000, look = "GIRL", steps = { "medicine", "bandage" } },
                { at = 3000, look = "WOMAN", steps = { "checkup", "medicine" } },
                { at = 4000, look = "BOY", steps = { "bandage", "medicine" } },
                { at = 5000, look = "GRANDPA", steps = { "medicine", "checkup" } },
            },
        })
    )";
    profile->setShiftIdAndFile(1, 3);
    CareLevel* shift = buildShift("full_row.lua");
    ASSERT_NE(shift, nullptr) << takeLog();
    endBeginCard(shift);
    ASSERT_TRUE(stepUntil(
        [&]
        {
            return truth(
                "#level.patients == 5 and (function() for _, p in ipairs(level.patients) do "
                "if p:getState() ~= 'waiting in queue' then return false end end return true end)()");
        },
        20000))
        << takeLog();
    // The balloons and the arrow have popped in.
    for (int elapsed = 0; elapsed < 1000; elapsed += kFrame)
        step(kFrame);
    ASSERT_TRUE(hintManager->hasArrow("ward_tutorial"));

    Tovan2::Graphics& g = *setup.renderer->getMainContext();
    ASSERT_TRUE(g.beginFrame());
    renderscenes::clearTo(g, Tovan2::Color(0.55f, 0.75f, 0.6f));
    renderscenes::drawNodeTree(*shift, g);
    ASSERT_TRUE(g.endFrame());
    setup.renderer->present();
    EXPECT_EQ(renderscenes::checkGoldenFile("tests/game/level/shift/golden", "ward_waiting_row",
                                            setup.readBackBuffer()),
              "");

    std::vector<Patient*> row;
    for (int n = 1; n <= 5; ++n)
    {
        auto* patient = dynamic_cast<Patient*>(shift->objects().findObject("patient" + std::to_string(n)));
        ASSERT_NE(patient, nullptr) << n;
        ASSERT_NE(patient->getOverhead(), nullptr) << n;
        ASSERT_TRUE(patient->getCounterSprite() && patient->getCounterSprite()->isVisible()) << n;
        row.push_back(patient);
    }
    for (Patient* patient : row)
        for (Patient* other : row)
        {
            if (other == patient)
                continue;
            const Box otherBalloon = screenBox(*other->getOverhead(), other->getOverhead()->getWidth(),
                                               other->getOverhead()->getHeight());
            for (const Box& mark : marks(*patient))
            {
                EXPECT_FALSE(overlap(mark, face(*other)))
                    << patient->getName() << " covers " << other->getName();
                EXPECT_FALSE(overlap(mark, otherBalloon))
                    << patient->getName() << " covers the balloon of " << other->getName();
            }
        }
    // The arrow over the first patient, through a whole bob.
    SpriteExt* arrow = hintManager->getArrow(0);
    ASSERT_NE(arrow, nullptr);
    for (int elapsed = 0; elapsed < HintManager::BOB_MS; elapsed += kFrame)
    {
        step(kFrame);
        const Box pointer = screenBox(*arrow, arrow->getWidth(), arrow->getHeight());
        for (Patient* patient : row)
        {
            SpriteExt& balloon = *patient->getOverhead();
            EXPECT_FALSE(overlap(pointer, face(*patient))) << elapsed << " ms: " << patient->getName();
            EXPECT_FALSE(overlap(pointer, screenBox(balloon, balloon.getWidth(), balloon.getHeight())))
                << elapsed << " ms: " << patient->getName();
        }
    }
    EXPECT_EQ(wardScriptErrors(), std::vector<std::string>());
}

} // namespace
} // namespace gametest
