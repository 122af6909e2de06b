// The shift's ward services: rooms by id and name with their blackouts in the area layer,
// furniture waiting for its introduction, the minigame pause, the door sound and drooling patients
// outside a running shift.
#include "game/care/CareClasses.h"
#include "game/care/characters/Patient.h"
#include "game/level/CareLevel.h"
#include "game/world/areas/Room.h"
#include "tests/support/game/LevelTest.h"
#include "tests/support/game/TestSounds.h"

#include <memory>
#include <string>

namespace gametest
{
namespace
{

// Exercises the ward services directly on a level whose shift has not been started, mostly through
// native calls. The fixture registers the care classes on top of the base ones, hangs each level
// under the root with its standard layers, and records played sounds so they can be counted.
// Descriptions go in as Lua tables, and results are read from the level's layers, the recorded
// plays or Lua globals. Teardown undoes this before the base does: first the sounds, then the
// current level, then one frame.
class CareLevelWardTest : public LevelTest
{
protected:
    void SetUp() override
    {
        // The base goes first, because TestSounds is built on the resources the fixture inherits.
        LevelTest::SetUp();
        sounds = std::make_unique<TestSounds>(resources);
        sounds->add("sound", "SND_NEW_PATIENT");
    }

    void TearDown() override
    {
        sounds.reset();
        levels->context.releaseCurrent();
        step(0);
        LevelTest::TearDown();
    }

    void registerClasses(Tovan2::ObjectFactory& objectFactory) override
    {
        LevelTest::registerClasses(objectFactory);
        registerCareClasses(objectFactory);
    }

    CareLevel* makeShift(const std::string& description)
    {
        auto* made = create<CareLevel>(description);
        // A description that can't be made gives null, which the tests assert on. Otherwise the
        // level is in the tree before its layers are created, and the tests use the returned
        // pointer without owning it.
        if (!made)
            return nullptr;
        root->addChild(made);
        made->createStandardLayers();
        return made;
    }

    std::unique_ptr<TestSounds> sounds;
};

TEST_F(CareLevelWardTest, RoomsAreFoundByIdOrNameAndDimmedInTheAreaLayer)
{
    CareLevel* made = makeShift("{class = 'CareLevel', areaId = 2}");
    ASSERT_NE(made, nullptr);
    // The hall is a plain Area, not a Room, so that a lookup by its name can be shown to find
    // nothing.
    made->createAreas(run("return {"
                          "  {class = 'Room', name = 'exam', id = 1, areas = {{0, 0, 64, 64}}},"
                          "  {class = 'Room', name = 'xray', id = 2, areas = {{100, 0, 64, 64}}},"
                          "  {class = 'Area', name = 'hall', id = 3, areas = {{200, 0, 64, 64}}}}"));
    Tovan2::LuaState* host = made->getLuaTable().getHost();
    struct Case
    {
        Tovan2::LuaVar key;
        const char* name;
    };
    // A fractional id is cut, not rounded: 2.7 becomes 2 and finds xray, while 3 would be the hall
    // and give no room. Unknown ids, unknown names and an empty value give null.
    const Case cases[] = {
        {Tovan2::LuaVar(host, 1), "exam"},
        {Tovan2::LuaVar(host, 2.7), "xray"},
        {Tovan2::LuaVar(host, "xray"), "xray"},
        {Tovan2::LuaVar(host, "hall"), nullptr},
        {Tovan2::LuaVar(host, 9), nullptr},
        {Tovan2::LuaVar(host, "nowhere"), nullptr},
        {Tovan2::LuaVar(), nullptr},
    };
    for (const Case& c : cases)
    {
        Room* room = made->getRoom(c.key);
        EXPECT_EQ(room ? room->getName() : std::string("(none)"), c.name ? c.name : "(none)")
            << c.key.toString();
    }
    ASSERT_NE(made->getCurrentRoom(), nullptr);
    EXPECT_EQ(made->getCurrentRoom()->getName(), "xray");
    Room* exam = made->getRoom(Tovan2::LuaVar(host, 1));
    EXPECT_EQ(exam->getParent(), made->layers().getLayer(Level::AREA_LAYER));
    // With areaId 2 the xray is the current room, so exam is dimmed to 0.2.
    EXPECT_FLOAT_EQ(exam->getVisibility(), 0.2f);
    for (const auto& blackout : exam->getBlackoutSprites())
        EXPECT_EQ(blackout->getParent(), made->layers().getLayer(Level::AREA_LAYER));
}

TEST_F(CareLevelWardTest, FurnitureWaitsForItsIntroductionWhileAPlayerPlays)
{
    struct Case
    {
        bool player;
        const char* name;
        bool added;
    };
    // The level is 12, and introductions set for 13, 40 and 55 are still to come, while one set
    // for 12 counts as reached. With a player, three pieces are held back; coffee1 and the plant
    // go in. Without a player nothing waits, so the watercooler and the pencil_chair are added as
    // well.
    const Case cases[] = {
        {true, "watercooler", false},  {true, "coffee1", true}, {true, "pencil_chair", false},
        {true, "brochures", false},    {true, "plant", true},   {false, "watercooler", true},
        {false, "pencil_chair", true},
    };
    for (const Case& c : cases)
    {
        // Set before the level is made, so the whole case runs with the same player setting.
        player->current = c.player;
        CareLevel* made = makeShift("{class = 'CareLevel', levelId = 12, introductions = {"
                                    "  entertain1 = {levelId = 13}, entertain2 = {levelId = 12},"
                                    "  entertain3 = {levelId = 40}, entertain4 = {levelId = 55}}}");
        ASSERT_NE(made, nullptr);
        // The test holds its own reference, so a piece that was refused can still be asked for its
        // parent.
        Tovan2::SmartPtr<Tovan2::GameNode> piece(new Tovan2::GameNode(c.name));
        Tovan2::GameNode* result = made->addToGameLayer(piece.get());
        EXPECT_EQ(result != nullptr, c.added) << c.name << " " << c.player;
        EXPECT_EQ(piece->getParent() == made->layers().getGameLayer(), c.added);
    }
}

TEST_F(CareLevelWardTest, TheWardStaysSuspendedUntilTheLastMinigamePauseIsGivenBack)
{
    CareLevel* made = makeShift("{class = 'CareLevel'}");
    ASSERT_NE(made, nullptr);
    // The pauses are counted: two taken and one given back leave 1, so five layers stay suspended.
    // The GUI layer is not among them and keeps running.
    made->incPausedForMinigame();
    made->incPausedForMinigame();
    made->decPausedForMinigame();
    for (int index :
         {Level::GAME_LAYER, Level::AREA_LAYER, Level::GRID_LAYER, Level::DRAG_LAYER, Level::SYSTEM_LAYER})
        EXPECT_TRUE(made->layers().getLayer(index)->isSuspended()) << index;
    EXPECT_FALSE(made->layers().getLayer(Level::GUI_LAYER)->isSuspended());
    made->decPausedForMinigame();
    EXPECT_EQ(made->getPausedForMinigame(), 0);
    for (int index :
         {Level::GAME_LAYER, Level::AREA_LAYER, Level::GRID_LAYER, Level::DRAG_LAYER, Level::SYSTEM_LAYER})
        EXPECT_FALSE(made->layers().getLayer(index)->isSuspended()) << index;
}

// A script that gives the pause back once too often must not leave the ward frozen after the next
// minigame has come and gone.
TEST_F(CareLevelWardTest, AnExtraMinigamePauseReleaseIsLoggedAndTheNextMinigameStillFreesTheWard)
{
    CareLevel* made = makeShift("{class = 'CareLevel'}");
    ASSERT_NE(made, nullptr);
    // The capture surrounds only the surplus release, so the text found can't come from another
    // call.
    testing::internal::CaptureStderr();
    made->decPausedForMinigame();
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("released more often than it was taken"), std::string::npos) << log;
    // The count must stop at 0. If it went to -1, the next pause would only bring it back to 0 and
    // the counting would stay one off for good.
    EXPECT_EQ(made->getPausedForMinigame(), 0);
    made->incPausedForMinigame();
    EXPECT_TRUE(made->layers().getGameLayer()->isSuspended());
    made->decPausedForMinigame();
    EXPECT_EQ(made->getPausedForMinigame(), 0);
    for (int index :
         {Level::GAME_LAYER, Level::AREA_LAYER, Level::GRID_LAYER, Level::DRAG_LAYER, Level::SYSTEM_LAYER})
        EXPECT_FALSE(made->layers().getLayer(index)->isSuspended()) << index;
}

TEST_F(CareLevelWardTest, TheDoorSoundPlaysOnceForArrivalsCloseTogether)
{
    CareLevel* made = makeShift("{class = 'CareLevel'}");
    ASSERT_NE(made, nullptr);
    auto* door = create<SpriteExt>("{class = 'SpriteExt', name = 'door', x = 0}");
    ASSERT_NE(door, nullptr);
    // A null door is accepted and doesn't use up the sound: the one play heard carries the pan of
    // the door passed next.
    made->sounds().playDoorSound(nullptr);
    made->sounds().playDoorSound(door);
    made->sounds().playDoorSound(door);
    std::vector<TestSounds::Play> plays = sounds->sounding();
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_EQ(plays[0].id, "SND_NEW_PATIENT:sound");
    // A door at x = 0 is heard from the left, which is a negative pan.
    EXPECT_NEAR(plays[0].pan, -0.85f, 0.02f);
}

TEST_F(CareLevelWardTest, TheDoorSoundPlaysAgainOnceTheLevelsFramesHaveRun600Ms)
{
    CareLevel* made = makeShift("{class = 'CareLevel'}");
    ASSERT_NE(made, nullptr);
    auto* door = create<SpriteExt>("{class = 'SpriteExt', name = 'door', x = 0}");
    ASSERT_NE(door, nullptr);
    made->sounds().playDoorSound(door);
    // Frames run, then an arrival: the plays heard in all.
    struct Case
    {
        int frameMs;
        int frames;
        // The running total, including the play made before the first case.
        size_t plays;
    };
    // The wait runs from the last sound heard, and a refused arrival doesn't restart it. After 5 ×
    // 100 = 500 ms and then 599 ms the door stays silent; at 600 ms it sounds. Next, 11 × 50 = 550
    // ms is too short and one more frame makes 600.
    const Case cases[] = {
        {100, 5, 1}, {99, 1, 1}, {1, 1, 2}, {50, 11, 2}, {50, 1, 3}, {1000, 1, 4},
    };
    for (const Case& c : cases)
    {
        for (int i = 0; i < c.frames; ++i)
            step(c.frameMs);
        made->sounds().playDoorSound(door);
        EXPECT_EQ(sounds->sounding().size(), c.plays) << c.frames << " × " << c.frameMs << " ms";
    }
}

TEST_F(CareLevelWardTest, NoDroolingPatientIsFetchedBeforeTheShiftRuns)
{
    CareLevel* made = makeShift("{class = 'CareLevel'}");
    ASSERT_NE(made, nullptr);
    auto* resident = create<CareCharacter>("{class = 'Character', name = 'resident'}");
    ASSERT_NE(resident, nullptr);
    made->setResident(resident);
    EXPECT_TRUE(truth("resident.residentActive"));
    EXPECT_DOUBLE_EQ(number("resident.patientPickup"), 0.0);
    // Had the pick-up sequence been started, this would leave picked set to true.
    run("resident.startPickupDroolSequence = function() picked = true end");
    auto* patient =
        create<Patient>("{class = 'Patient', name = 'p1', diseaseDesc = {class = 'Disease', steps = {}}}");
    ASSERT_NE(patient, nullptr);
    made->layers().getGameLayer()->addChild(patient);
    patient->setState(PatientState::DROOL);
    // The patient drools, but the shift isn't running, so the reset finds no candidate and the
    // handling that follows calls no script.
    made->resetDroolingPatients();
    EXPECT_FALSE(made->hasDroolPatients());
    made->handleDroolingPatients();
    EXPECT_TRUE(run("return picked").isNil());
    // Taking the resident away also clears the Lua global of that name.
    made->setResident(nullptr);
    EXPECT_TRUE(run("return resident").isNil());
}

} // namespace
} // namespace gametest
