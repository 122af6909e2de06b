// Which patients a work station takes, the drop preview, the placing and the click.
#include "game/world/objects/ObjectController.h"
#include "game/world/stations/StationTask.h"
#include "game/world/tasks/TaskSystem.h"
#include "tests/game/care/stations/WorkStationTest.h"

#include <gtest/gtest.h>

namespace
{

using gametest::WorkStationTest;

// Each test builds a station from a string of Lua fields and a patient from a list of step names,
// then calls the station's entry points directly (canPlace, onMouseEnter, onObjectDrop,
// enterCharacter, onClick) and checks what changed in the station, the patient and the scene. The
// fixture adds a script-side log and two steps, one timed and one with a minigame, which the
// stations name in their treatment fields. What the surrounding game answers comes from the
// inherited level, care, hints and progress objects. These last for a whole test, so a
// table-driven test resets what it changes before each row.
class WorkStationPlacementTest : public WorkStationTest
{
protected:
    void SetUp() override
    {
        WorkStationTest::SetUp();
        // The entries are joined by spaces, so comparing the whole text also proves that nothing
        // else was recorded: two calls would read "ordered patient".
        run("log = {}\nfunction rec(entry) log[#log + 1] = entry end\n"
            "function logText() return table.concat(log, ' ') end");
        addImage("icons", "ICON_XRAY", 20, 20);
        // This step has a duration and no minigame, the next one a minigame and no duration; the
        // double hearts depend on that difference. Both have an icon, so a patient placed for
        // either gets something overhead.
        addStep("{class = 'Step', value = 'xray', duration = 1000, workIcon = 'ICON_XRAY:icons'}");
        addStep("{class = 'Step', value = 'puzzle', miniGame = 'Puzzle', workIcon = 'ICON_XRAY:icons'}");
    }

    // The living nodes of that name anywhere under the root.
    int countNamed(const std::string& name)
    {
        // The root itself is not counted, only what hangs below it at any depth.
        int count = 0;
        countNamed(root.get(), name, count);
        return count;
    }
    static void countNamed(Tovan2::GameNode* node, const std::string& name, int& count)
    {
        for (Tovan2::GameNode* child = node->firstChild(); child; child = child->getSibling())
        {
            // Skips the node together with its whole subtree. Without this, a copy that is marked
            // for removal but still linked to its parent would count as present.
            if (child->isObsolete())
                continue;
            if (child->getName() == name)
                ++count;
            countNamed(child, name, count);
        }
    }
};

TEST_F(WorkStationPlacementTest, PlacementFollowsTheDueStepAndTheRoomLeft)
{
    struct Case
    {
        const char* name;
        const char* steps;
        // Index of the due step, from 0: 1 in {'cast', 'xray'} makes 'xray' due, while 1 in
        // {'xray'} is past the end, so no step is due.
        int due;
        const char* other; // "occupant", "incoming" or ""
        const char* self;  // the same for the tested patient
        bool expected;
    };
    // One patient fills the station, and one on its way takes the place just as an occupant does.
    // A patient never blocks itself, so the tested one may be placed again where it already is or
    // is heading.
    const Case cases[] = {
        {"step not offered", "{'cast'}", 0, "", "", false},
        {"step offered", "{'cast', 'xray'}", 1, "", "", true},
        {"full with another", "{'xray'}", 0, "occupant", "", false},
        {"full, other on the way", "{'xray'}", 0, "incoming", "", false},
        {"full with itself", "{'xray'}", 0, "", "occupant", true},
        {"on its way itself", "{'xray'}", 0, "", "incoming", true},
        {"full, step not offered", "{'cast'}", 0, "occupant", "", false},
        {"steps done", "{'xray'}", 1, "", "", false},
        {"no steps", "{}", 0, "", "", false},
    };
    for (const Case& c : cases)
    {
        // 'xray' stands in the second treatment field, so the rows that expect true also prove
        // that the match does not stop at the first.
        WorkStation* at = station("name = 'bed', treatment1 = 'cure', treatment2 = 'xray'");
        Patient* tested = patient("tested", c.steps, c.due);
        Patient* other = patient("other", "{'xray'}");
        const std::string otherWhere = c.other;
        const std::string selfWhere = c.self;
        if (otherWhere == "occupant")
            at->enterCharacter(other);
        if (otherWhere == "incoming")
            at->comeIn(other);
        if (selfWhere == "occupant")
            at->enterCharacter(tested);
        if (selfWhere == "incoming")
            at->comeIn(tested);
        EXPECT_EQ(at->canPlace(tested), c.expected) << c.name;
        EXPECT_EQ(at->acceptsDrop(tested), c.expected) << c.name;
        // Acceptance asks the disease and the gender only.
        EXPECT_EQ(at->acceptsMe(tested), at->acceptsDisease(tested->getDisease().get())) << c.name;
    }
}

TEST_F(WorkStationPlacementTest, WithoutADiseaseNothingIsAccepted)
{
    WorkStation* at = station("treatment1 = 'xray'");
    // Made from a bare table instead of through patient(), which takes a list of steps, so this
    // patient has no disease to ask.
    Patient* bare = inGameLayer<Patient>("{class = 'Patient', name = 'bare', hearts = 2}");
    EXPECT_FALSE(at->canPlace(bare));
    EXPECT_FALSE(at->acceptsMe(bare));
    EXPECT_FALSE(at->acceptsDrop(bare));
    EXPECT_FALSE(at->acceptsDrop(hero));
    EXPECT_FALSE(at->acceptsDisease(nullptr));
}

TEST_F(WorkStationPlacementTest, AStationOfTheOtherGenderStillTakesTheDrop)
{
    // The gender counts in acceptsMe but not in acceptsDrop, so the two answers differ for the
    // same patient and the drop goes through.
    WorkStation* at = station("treatment1 = 'xray', acceptsGender = 'male'");
    Patient* ann = patient("ann", "{'xray'}");
    ann->editProfile().name = "Ann";
    ann->editProfile().gender = "female";
    EXPECT_FALSE(at->acceptsMe(ann));
    EXPECT_TRUE(at->acceptsDrop(ann));
    EXPECT_TRUE(at->onObjectDrop(ann));
    EXPECT_TRUE(at->isOccupant(ann));
    EXPECT_EQ(ann->getPatientState(), PatientState::WAITING_IN_STATION);

    // The profile is read at each question: changing it after the placing turns the answer without
    // any other call to the station.
    ann->editProfile().gender = "male";
    EXPECT_TRUE(at->acceptsMe(ann));
}

TEST_F(WorkStationPlacementTest, DraggingInAndOutShowsAndRemovesOneCopy)
{
    WorkStation* at = station("name = 'bed', treatment1 = 'xray', characterPos = {40, 50}");
    Patient* ann = patient("ann", "{'xray'}");
    at->onMouseEnter(ann);
    // Entering twice without leaving must not add a second copy.
    at->onMouseEnter(ann);
    EXPECT_EQ(countNamed("ann_dropCopy"), 1);
    ASSERT_NE(at->getDropCopy(), nullptr);
    // The preview takes no room: it is neither an occupant nor on its way in.
    EXPECT_FALSE(at->isOccupant(at->getDropCopy()));
    EXPECT_EQ(at->getNumIncoming(), 0);
    at->onMouseLeave(ann);
    EXPECT_EQ(countNamed("ann_dropCopy"), 0);
    EXPECT_EQ(at->getDropCopy(), nullptr);

    // A drop takes the copy away too.
    at->onMouseEnter(ann);
    // The drop comes without an onMouseLeave before it, so onObjectDrop has to remove the copy
    // itself.
    EXPECT_TRUE(at->onObjectDrop(ann));
    EXPECT_EQ(countNamed("ann_dropCopy"), 0);
    EXPECT_EQ(at->getDropCopy(), nullptr);
}

TEST_F(WorkStationPlacementTest, ARefusedPatientGetsNoPreview)
{
    WorkStation* at = station("name = 'bed', treatment1 = 'xray'");
    Patient* bob = patient("bob", "{'cast'}");
    at->onMouseEnter(bob);
    EXPECT_EQ(at->getDropCopy(), nullptr);
    EXPECT_EQ(countNamed("bob_dropCopy"), 0);
    EXPECT_FALSE(at->onObjectDrop(bob));
}

TEST_F(WorkStationPlacementTest, PlacingOffersDoubleHeartsForTimedStepsOnly)
{
    // Only this one name answers 5000, so a heart timer of that duration can only have got it from
    // here.
    level.values = [](const std::string& name, float defaultValue, SpriteExt*)
    { return name == "kelvoTreatmentDropDuration" ? 5000.0f : defaultValue; };
    struct Case
    {
        const char* name;
        const char* step;
        bool introduced;
        int expectedHearts;
        bool expectedGauge;
    };
    const Case cases[] = {
        {"timed, introduced", "xray", true, 2, true},
        {"timed, not introduced", "xray", false, 1, false},
        {"minigame, introduced", "puzzle", true, 1, false},
    };
    for (const Case& c : cases)
    {
        care.introduced.clear();
        if (c.introduced)
            care.introduced.insert("doubleHearts");
        WorkStation* at = station(std::string("treatment1 = '") + c.step + "'");
        Patient* ann = patient(c.name, std::string("{'") + c.step + "'}");
        // 7 is a result no row expects, so a 1 or 2 afterwards proves that the placing set the
        // hearts.
        at->setHeartsToReward(7);
        at->enterCharacter(ann);
        EXPECT_EQ(at->getHeartsToReward(), c.expectedHearts) << c.name;
        // The two sides are compared as booleans: a row without a gauge only requires that the
        // duration is not 5000.
        EXPECT_EQ(ann->getDoubleHeartTimer().getDuration() == 5000, c.expectedGauge) << c.name;
        EXPECT_NE(ann->getOverhead(), nullptr) << c.name;
    }
}

TEST_F(WorkStationPlacementTest, AnUnknownStepIsPlacedWithoutIcon)
{
    // No step 'mystery' was added. The station still takes the patient because the names match,
    // but there is no icon to show and the hearts fall from 2 to 1.
    WorkStation* at = station("treatment1 = 'mystery'");
    Patient* ann = patient("ann", "{'mystery'}");
    at->setHeartsToReward(2);
    EXPECT_TRUE(at->onObjectDrop(ann));
    EXPECT_EQ(at->getHeartsToReward(), 1);
    EXPECT_EQ(ann->getOverhead(), nullptr);
}

TEST_F(WorkStationPlacementTest, AnAutoStartStationHandsThePatientItsOwnTask)
{
    // Introduced as in the row above that earns two hearts, so a missing introduction cannot
    // explain the single heart here.
    care.introduced.insert("doubleHearts");
    WorkStation* at = station("treatment1 = 'xray', autoStart = true");
    Patient* ann = patient("ann", "{'xray'}");
    at->setHeartsToReward(2);
    at->enterCharacter(ann);
    EXPECT_EQ(at->getHeartsToReward(), 1);
    EXPECT_EQ(ann->getOverhead(), nullptr);
    // The task is found through the task system by asking for the patient, and its target has to
    // be this station.
    std::shared_ptr<Task> task = system->findTaskFor(ann, nullptr);
    auto* stationTask = dynamic_cast<StationTask*>(task.get());
    ASSERT_NE(stationTask, nullptr);
    EXPECT_EQ(stationTask->getTargetObject(), at);
}

TEST_F(WorkStationPlacementTest, APatientIsPlacedAtCharacterPosUnderTheStation)
{
    WorkStation* at = station("treatment1 = 'xray', x = 100, y = 100, characterPos = {130, 150}");
    Patient* ann = patient("ann", "{'xray'}");
    at->enterCharacter(ann);
    EXPECT_EQ(ann->getParent(), at);
    // As a child of the station the patient has relative coordinates: 130 - 100 = 30 and 150 - 100
    // = 50.
    EXPECT_FLOAT_EQ(ann->getX(), 30.0f);
    EXPECT_FLOAT_EQ(ann->getY(), 50.0f);

    // With characterPosRel off the patient goes to the game layer instead, and its x stays 130.
    WorkStation* flat = station("treatment1 = 'xray', characterPosRel = false, characterPos = {130, 150}");
    Patient* bob = patient("bob", "{'xray'}");
    flat->enterCharacter(bob);
    EXPECT_EQ(bob->getParent(), gameLayer);
    EXPECT_FLOAT_EQ(bob->getX(), 130.0f);
}

TEST_F(WorkStationPlacementTest, AClickOnADoneStationIsAClickOnItsPatient)
{
    WorkStation* at =
        station("treatment1 = 'xray', addToStationTask = function(self) rec('ordered') return true end");
    Patient* ann = patient("ann", "{'xray'}");
    run("ann.onClick = function(self) rec('patient') return true end");
    at->enterCharacter(ann);
    EXPECT_TRUE(at->onClick());
    EXPECT_EQ(text("logText()"), "ordered");

    // rec looks up the global at each call, so a fresh table is enough to drop the earlier entry.
    run("log = {}");
    std::shared_ptr<WorkTask> task = heroWork(at);
    // The finish alone marks the work as done; no onWorkStart is needed first. From then on the
    // click goes to the patient and no longer to addToStationTask.
    at->onWorkFinish(task.get());
    ASSERT_TRUE(at->isWorkDone());
    EXPECT_TRUE(at->onClick());
    EXPECT_EQ(text("logText()"), "patient");
}

TEST_F(WorkStationPlacementTest, GenderHintsOnlyInTheGenderRoom)
{
    struct Case
    {
        const char* name;
        int room;
        const char* gender;
        const char* acceptsGender;
        bool hasOrderCallback;
        std::vector<int> expectedShown;
        std::set<int> expectedNever;
    };
    // A hint needs room 3, a gender the station does not accept and an order callback. A male
    // patient then gets hint 14 and 15 is marked never to show; for a female patient it is the
    // other way round.
    const Case cases[] = {
        {"male at a female station", 3, "male", "female", true, {14}, {15}},
        {"female at a male station", 3, "female", "male", true, {15}, {14}},
        {"another room", 1, "male", "female", true, {}, {}},
        {"the right gender", 3, "female", "female", true, {}, {}},
        {"no order callback", 3, "male", "female", false, {}, {}},
    };
    for (const Case& c : cases)
    {
        hints.hints.clear();
        progress.neverShow.clear();
        care.roomNumber = c.room;
        std::string fields = std::string("treatment1 = 'xray', acceptsGender = '") + c.acceptsGender + "'";
        if (c.hasOrderCallback)
            fields += ", addToStationTask = function(self) return true end";
        WorkStation* at = station(fields);
        Patient* ann = patient(c.name, "{'xray'}");
        ann->editProfile().name = c.name;
        ann->editProfile().gender = c.gender;
        // The patient is selected but never placed, so the click and its hint concern the selected
        // patient, not an occupant.
        level.selectedObject = ann;
        EXPECT_EQ(at->onClick(), c.hasOrderCallback) << c.name;
        std::vector<int> shown;
        for (const auto& hint : hints.hints)
        {
            shown.push_back(hint.id);
            EXPECT_EQ(hint.node, ann) << c.name;
        }
        EXPECT_EQ(shown, c.expectedShown) << c.name;
        EXPECT_EQ(progress.neverShow, c.expectedNever) << c.name;
    }
    // Otherwise the level would still point to the last row's patient after the loop.
    level.selectedObject = nullptr;
}

TEST_F(WorkStationPlacementTest, LeavingMakesTheStationClickableAgain)
{
    WorkStation* at = station("treatment1 = 'xray'");
    Patient* ann = patient("ann", "{'xray'}");
    at->enterCharacter(ann);
    // Switched off after the placing, so only the leaving can have switched it on again.
    at->setClickable(false);
    EXPECT_TRUE(at->leaveCharacter(ann));
    EXPECT_TRUE(at->isClickable());
}

} // namespace
