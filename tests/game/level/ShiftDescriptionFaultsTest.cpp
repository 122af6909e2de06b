// A shift description that builds a ward nobody can play (no cells, no room, no desk, no station for
// a treatment, a clock that never runs out) is logged while the level is built, naming the shift,
// the key and the value, and the level keeps the fault for the data check. One whose lists would make
// far more nodes than it holds tables is built without them.
#include "game/care/CareClasses.h"
#include "game/level/CareLevel.h"
#include "game/world/sprite/SpriteExt.h"
#include "tests/support/game/LevelTest.h"
#include "tests/support/game/WardScenario.h"

#include <string>
#include <vector>

namespace gametest
{
namespace
{

// The small ward made a complete shift: its room, a view, a hero made by the script, a clock that
// runs at every difficulty and a timeline whose patient needs the ward's two treatments.
const char* const kCompleteShift = R"LUA(
wardDesc.areaId = 1
wardDesc.view = { class = 'View', viewport = { 0, 0, 1024, 768 } }
wardDesc.heroDesc = { class = 'Character', name = 'nurse', x = 500, y = 300 }
wardDesc.createCharacter = function(level, desc) return level:add(desc) end
wardDesc.difficultySettings = { { timeSpeedMultiplier = 1, heartDropTime = 4000 }, { timeSpeedMultiplier = 1 },
                                { timeSpeedMultiplier = 1.5, heartDropTime = -3000 } }
wardDesc.values = { closeDelay = 30000 }
wardDesc.trigger = { class = 'TriggerSystem',
                     triggers = { { trigger = 'patient', delay = 2000, steps = { 'xray', 'plaster' } } } }
)LUA";

class ShiftDescriptionFaultsTest : public LevelTest
{
protected:
    void registerClasses(Tovan2::ObjectFactory& objectFactory) override
    {
        LevelTest::registerClasses(objectFactory);
        registerCareClasses(objectFactory);
    }

    void TearDown() override
    {
        levels->context.releaseCurrent();
        step(0);
        LevelTest::TearDown();
    }

    // The complete shift, changed by the script, built as the game scene builds it; the log kept.
    CareLevel* build(const std::string& change)
    {
        run(wardDescriptionScript());
        run(kCompleteShift);
        run(change);
        testing::internal::CaptureStderr();
        auto* made = create<CareLevel>("wardDesc");
        m_log = testing::internal::GetCapturedStderr();
        if (made)
            root->addChild(made);
        return made;
    }

    std::string m_log;
};

TEST_F(ShiftDescriptionFaultsTest, ACompleteShiftHasNoFault)
{
    CareLevel* made = build("");
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->descriptionFaults().getAll(), std::vector<std::string>()) << m_log;
    EXPECT_NE(made->tasks().getHero(), nullptr);
    EXPECT_EQ(made->clock().getLevelDuration(), 32000);
}

TEST_F(ShiftDescriptionFaultsTest, AMenusLevelNeedsNoRoomNoHeroAndNoClock)
{
    auto* made = create<CareLevel>("{class = 'CareLevel', name = 'selection', "
                                   "onLevelInitialized = function(self) self.isGamePlayLevel = false end}");
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->descriptionFaults().getAll(), std::vector<std::string>());
}

// Rows of the grid's width, walls and open floor, are what the grid reads.
TEST_F(ShiftDescriptionFaultsTest, GridRowsOfTheGridsWidthAreNoFault)
{
    CareLevel* made = build("wardDesc.grid.cells = {} for i = 1, 24 do wardDesc.grid.cells[i] = "
                            "string.rep(i < 4 and '#' or '.', 40) end");
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->descriptionFaults().getAll(), std::vector<std::string>()) << m_log;
}

struct FaultCase
{
    const char* name;
    const char* change;
    std::vector<const char*> parts; // each in the one fault and its log line
};

class ShiftDescriptionFaultTable : public ShiftDescriptionFaultsTest,
                                   public testing::WithParamInterface<FaultCase>
{
};

TEST_P(ShiftDescriptionFaultTable, IsLoggedWithTheShiftTheKeyAndTheValue)
{
    const FaultCase& c = GetParam();
    CareLevel* made = build(c.change);
    ASSERT_NE(made, nullptr);
    const std::vector<std::string>& faults = made->descriptionFaults().getAll();
    ASSERT_EQ(faults.size(), 1u) << testing::PrintToString(faults);
    EXPECT_EQ(faults[0].rfind("shift 12 (\"ward\"): ", 0), 0u) << faults[0];
    EXPECT_NE(m_log.find("Level: " + faults[0]), std::string::npos) << m_log;
    for (const char* part : c.parts)
        EXPECT_NE(faults[0].find(part), std::string::npos) << faults[0] << " lacks " << part;
}

INSTANTIATE_TEST_SUITE_P(
    Shifts, ShiftDescriptionFaultTable,
    testing::Values(
        FaultCase{"NoCellWidth", "wardDesc.grid.cellWidth = 0", {"\"cellWidth\" is 0", "no cells"}},
        FaultCase{"NegativeCellHeight", "wardDesc.grid.cellHeight = -16", {"\"cellHeight\" is -16"}},
        FaultCase{"ViewportNotANumber",
                  "wardDesc.view.viewport = { 0, 0 / 0, 1024, 768 }",
                  {"\"viewport\"", "nan"}},
        FaultCase{"ViewportWithoutSize", "wardDesc.view.viewport = nil", {"\"viewport\" {0, 0, 0, 0}"}},
        FaultCase{"QueueNamesNoDesk",
                  "wardDesc.areas[1].queueIn = 'front_desk'",
                  {"room 1 (\"exam\")", "\"queueIn\" \"front_desk\"", "no desk"}},
        FaultCase{"RoomWithoutCheckout", "wardDesc.areas[1].queueOut = nil", {"\"queueOut\" \"\""}},
        FaultCase{"AreaIdOfNoArea", "wardDesc.areaId = 7", {"\"areaId\" 7", "no room"}},
        FaultCase{"NoAreaId", "wardDesc.areaId = nil", {"\"areaId\" is nil"}},
        FaultCase{"AreaWithoutId",
                  "wardDesc.areas[1].id = nil; wardDesc.areaId = 0",
                  {"\"exam\"", "\"id\" is nil"}},
        FaultCase{"AreaNotANumber",
                  "wardDesc.areas[1].areas = { { 0, 0 / 0, 1280, 384 } }",
                  {"\"areas\" rectangle 1", "not finite"}},
        FaultCase{"HugeArea",
                  "wardDesc.areas[1].areas = { { 0, 0, 1e30, 384 } }",
                  {"{0, 0, 1e+30, 384}", "beyond the walk grid"}},
        FaultCase{"TreatmentNotListed",
                  "wardDesc.trigger.triggers[1].steps = { 'xray', 'laser' }",
                  {"trigger 1 (at 2000 ms)", "\"laser\"", "\"treatments\" lack"}},
        FaultCase{"TreatmentWithoutStation",
                  "wardDesc.treatments.laser = { class = 'Step', duration = 1000 }\n"
                  "table.insert(wardDesc.trigger.triggers, { trigger = 'patient', delay = 500, steps = { "
                  "'laser' } })",
                  {"trigger 2", "\"laser\"", "no station"}},
        FaultCase{
            "EndlessCloseDelay", "wardDesc.values.closeDelay = 1e308", {"\"closeDelay\" 1e+308", "3600000"}},
        FaultCase{"CloseDelayNotANumber",
                  "wardDesc.values.closeDelay = 0 / 0",
                  {"\"closeDelay\"", "nan", "no number"}},
        FaultCase{"NoDifficultySettings",
                  "wardDesc.difficultySettings = nil",
                  {"\"difficultySettings\" is nil", "never ends"}},
        FaultCase{"DifficultySettingsOfAnotherType",
                  "wardDesc.difficultySettings = 'hard'",
                  {"\"difficultySettings\" is \"hard\""}},
        FaultCase{"ADifficultyMissing",
                  "wardDesc.difficultySettings[3] = nil",
                  {"\"difficultySettings\"[3] is nil"}},
        FaultCase{"AClockThatStands",
                  "wardDesc.difficultySettings[2].timeSpeedMultiplier = 0",
                  {"\"difficultySettings\"[2]", "\"timeSpeedMultiplier\" is 0"}},
        FaultCase{"ASpeedOfAnotherType",
                  "wardDesc.difficultySettings[1].timeSpeedMultiplier = 'fast'",
                  {"\"timeSpeedMultiplier\" is \"fast\""}},
        FaultCase{"AHeartDropOfAnotherType",
                  "wardDesc.difficultySettings[1].heartDropTime = {}",
                  {"\"heartDropTime\" is table"}},
        FaultCase{"NoHero", "wardDesc.heroDesc = nil", {"\"heroDesc\" (nil) makes no hero"}},
        FaultCase{"AGridRowTooShort",
                  "wardDesc.grid.cells = { string.rep('.', 40), string.rep('#', 39), string.rep('.', 40) }",
                  {"\"cells\" row 2", "39 cells", "width 40", "1 of 3 rows"}},
        FaultCase{"AGridRowTooLong",
                  "wardDesc.grid.cells = { string.rep('.', 40), string.rep('.', 41) }",
                  {"\"cells\" row 1", "40 cells", "width 41", "1 of 2 rows"}},
        FaultCase{"AGridRowOfAnotherType",
                  "wardDesc.grid.cells = { string.rep('.', 40), false, string.rep('.', 40) }",
                  {"\"cells\" row 2 is false", "width 40"}}),
    [](const testing::TestParamInfo<FaultCase>& info) { return std::string(info.param.name); });

// The clock of a shift whose close delay is out of all measure runs for the longest shift only.
TEST_F(ShiftDescriptionFaultsTest, AnEndlessCloseDelayEndsWithTheLongestShift)
{
    CareLevel* made = build("wardDesc.values.closeDelay = 1e308");
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->clock().getLevelDuration(), Level::LONGEST_SHIFT_MS);
    // Worked out again after a pause, it is logged no more.
    testing::internal::CaptureStderr();
    made->updateCloseDelay();
    EXPECT_EQ(testing::internal::GetCapturedStderr().find("closeDelay"), std::string::npos);
    EXPECT_EQ(made->descriptionFaults().getAll().size(), 1u);
}

// An object whose children would make far more sprites than the description holds tables (a sprite
// listing the one below it twice, seventeen levels deep; 200,000 below one child) is made without
// them, with a logged error naming "children"; the rest of the shift is built as before.
TEST_F(ShiftDescriptionFaultsTest, ChildrenOverTheLimitOfEntriesAreLeftOutAndTheShiftGoesOn)
{
    run(R"LUA(
        function shared(k)
            local t = { class = 'SpriteExt' }
            for i = 1, k do t = { class = 'SpriteExt', children = { t, t } } end
            return t
        end
        function crowd(n)
            local below = {}
            for i = 1, n do below[i] = { class = 'SpriteExt' } end
            return { { class = 'SpriteExt', children = below } }
        end
    )LUA");
    for (const char* children : {"{ shared(17) }", "crowd(200000)"})
    {
        CareLevel* made = build(std::string("table.insert(wardDesc.objects, { class = 'SpriteExt', name = "
                                            "'crowded', x = 300, y = 300, children = ") +
                                children + " })");
        ASSERT_NE(made, nullptr) << children;
        SpriteExt* crowded = made->objects().findSpriteExt("crowded");
        ASSERT_NE(crowded, nullptr) << children;
        EXPECT_EQ(crowded->firstChild(), nullptr) << children;
        EXPECT_NE(
            m_log.find("Error: the Lua description 'crowded' of class SpriteExt has more than 10000 entries "
                       "below \"children\"; none of them is made"),
            std::string::npos)
            << children << "\n"
            << m_log;
        EXPECT_EQ(made->descriptionFaults().getAll(), std::vector<std::string>()) << children;
        EXPECT_NE(made->tasks().getHero(), nullptr) << children;
        EXPECT_EQ(made->clock().getLevelDuration(), 32000) << children;
        levels->context.releaseCurrent();
        step(0);
    }
}

} // namespace
} // namespace gametest
