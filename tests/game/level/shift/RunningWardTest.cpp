// The ward while its shift runs: the resident fetching drooling patients (one on a reserved cell
// only once the time is up), the sparkles on newly introduced and bought furniture (once per
// player), and the clock's alert following the highlight pulse in the last 15 seconds.
#include "engine/scene/modifiers/kinds/ModifierBlink.h"
#include "game/care/characters/CareCharacter.h"
#include "game/world/grid/Grid.h"
#include "game/world/grid/GridNodeLock.h"
#include "game/world/sprite/SpriteExt.h"
#include "tests/game/level/shift/ShiftTest.h"

#include <map>
#include <string>
#include <vector>

namespace gametest
{
namespace
{

class RunningWardTest : public ShiftTest
{
protected:
    // A drooling patient at (x, y) of the ward; its mark for the resident is set by the level.
    Patient* droolingPatient(CareLevel* level, const std::string& name, float x, float y, bool drools = true)
    {
        auto* patient =
            dynamic_cast<Patient*>(level->add(run("return {class = 'Patient', name = '" + name +
                                                  "', diseaseDesc = {class = 'Disease', steps = {}}}")));
        EXPECT_NE(patient, nullptr) << name;
        if (!patient)
            return nullptr;
        patient->setLocation(x, y);
        patient->setDoesDrool(drools);
        patient->setState(PatientState::DROOL);
        return patient;
    }

    // A resident whose pick-up sequence scripts write what they are called with into "calls".
    CareCharacter* recordingResident(CareLevel* level)
    {
        auto* resident = create<CareCharacter>("{class = 'Character', name = 'resident'}");
        if (!resident)
            return nullptr;
        level->layers().getGameLayer()->addChild(resident);
        level->setResident(resident);
        run("calls = {}\n"
            "function resident:startPickupDroolSequence() calls[#calls + 1] = 'start' end\n"
            "function resident:addPickupDroolSequence(p) calls[#calls + 1] = 'add ' .. p.name end\n"
            "function resident:endPickupDroolSequence() calls[#calls + 1] = 'end' end");
        return resident;
    }

    std::string calls() { return run("return table.concat(calls, ', ')").toString(); }

    static int sparklesOn(Tovan2::GameNode* sprite)
    {
        int count = 0;
        for (Tovan2::GameNode* child = sprite->firstChild(); child; child = child->getSibling())
            count += dynamic_cast<Tovan2::Sprite*>(child) && !child->isObsolete() ? 1 : 0;
        return count;
    }
};

TEST_F(RunningWardTest, AResidentFetchesDroolingPatientsOnReservedCellsOnlyOnceTheTimeIsUp)
{
    InstalledRecorder recording;
    CareLevel* level = runningShift(wardDescription(
        "grid = {class = 'Grid', gridWidth = 10, gridHeight = 10, cellWidth = 32, cellHeight = 32}", 2000));
    ASSERT_NE(level, nullptr);
    ASSERT_NE(level->grid().getGrid(), nullptr);
    ASSERT_NE(recordingResident(level), nullptr);
    Patient* onFreeCell = droolingPatient(level, "free", 48.0f, 48.0f);
    Patient* onReservedCell = droolingPatient(level, "reserved", 112.0f, 112.0f);
    Patient* dry = droolingPatient(level, "dry", 176.0f, 176.0f, false);
    ASSERT_TRUE(onFreeCell && onReservedCell && dry);
    GridNodeLock reservation(level->grid().getGrid(), GridNodeLock::RESERVING, 3, 3);
    ASSERT_EQ(level->grid().getGrid()->nodeAt(112.0f, 112.0f)->getReserved(), 1);

    // A patient lying down in "drool" is marked for the resident; the one on the reserved cell waits.
    EXPECT_TRUE(level->hasDroolPatients());
    step(kFrame);
    EXPECT_EQ(calls(), "start, add free, end");
    EXPECT_FLOAT_EQ(onFreeCell->getWalkSpeed(), level->getResident()->getWalkSpeed());
    // Fetched once: its mark is cleared until the marks are set again.
    step(kFrame);
    EXPECT_EQ(calls(), "start, add free, end");
    EXPECT_FALSE(level->hasDroolPatients());
    level->resetDroolingPatients();
    EXPECT_TRUE(level->hasDroolPatients());
    step(kFrame);
    EXPECT_EQ(calls(), "start, add free, end, start, add free, end");

    // The reserved cell no longer holds the patient back once the clock has run out.
    ASSERT_TRUE(stepUntil([&] { return level->flow().isTimeUp(); }, 2500));
    step(kFrame);
    EXPECT_EQ(calls(), "start, add free, end, start, add free, end, start, add reserved, end");

    // Not while the resident is off duty.
    run("resident.residentActive = false");
    level->resetDroolingPatients();
    step(kFrame);
    EXPECT_EQ(calls(), "start, add free, end, start, add free, end, start, add reserved, end");

    for (Patient* patient : {onFreeCell, onReservedCell, dry})
        patient->setObsolete(true);
    ASSERT_TRUE(stepUntil([&] { return level->flow().hasShiftFinished(); }, 3000));
    ASSERT_NE(level->record().get(), nullptr);
    EXPECT_EQ(level->record().get()->getString("numPatientsLostShift"), "3");
}

TEST_F(RunningWardTest, TheNewestEntertainmentAndBoughtUpgradesSparkleOncePerPlayer)
{
    addImage("default", "SPARKLE_MEDIUM", 4, 4, 2, 0xFFFFFFFFu);
    run("sparkles_per_pixel = 0.05");
    const char* furniture[] = {"watercooler",   "coffee1",        "pencil_table", "brochures",
                               "baby_bed_back", "baby_bed_front", "bed"};
    struct Case
    {
        const char* name;
        // The level ids from which entertain1 … entertain5 are introduced (this level is 23).
        int introducedFrom[5];
        const char* alreadySeen;
        int bedLevel;
        std::vector<std::string> sparkling;
    };
    const Case cases[] = {
        // The first one introduced decides, whatever else is.
        {"every entertainment", {1, 2, 3, 4, 5}, nullptr, 0, {"watercooler"}},
        {"the pencils", {99, 99, 20, 4, 99}, nullptr, 0, {"pencil_table"}},
        {"the baby beds", {99, 99, 99, 99, 23}, nullptr, 0, {"baby_bed_back", "baby_bed_front"}},
        {"seen before", {1, 99, 99, 99, 99}, "watercooler", 0, {}},
        {"nothing introduced", {99, 99, 99, 99, 99}, nullptr, 0, {}},
        // An object without an upgrade of the level stands at level 1 unbought; it sparkles once
        // a higher level is bought.
        {"the bed's first level", {99, 99, 99, 99, 99}, nullptr, 1, {}},
        {"a bought bed", {99, 99, 99, 99, 99}, nullptr, 2, {"bed"}},
    };
    std::map<std::string, std::shared_ptr<Tovan2::Image>> pictures;
    for (const char* name : furniture)
        pictures[name] = addImage("furniture", name, 20, 10);
    int players = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::shared_ptr<CarePlayer> ann = addProfile("player" + std::to_string(++players), 2, 3);
        if (c.alreadySeen)
            ann->getSeenSparkles().insert(c.alreadySeen);
        if (c.bedLevel > 0)
            ann->setUpgradeLevel("bed", 4, c.bedLevel);
        std::string introductions;
        for (int n = 0; n < 5; ++n)
            introductions += "entertain" + std::to_string(n + 1) +
                             " = {levelId = " + std::to_string(c.introducedFrom[n]) + "}, ";
        CareLevel* level =
            makeShift(wardDescription("layoutId = 4, introductions = {" + introductions + "}"));
        ASSERT_NE(level, nullptr);
        std::map<std::string, SpriteExt*> sprites;
        for (const char* name : furniture)
        {
            auto* sprite = create<SpriteExt>(std::string("{class = 'SpriteExt', name = '") + name + "'}");
            ASSERT_NE(sprite, nullptr);
            sprite->setImage(pictures[name]);
            level->layers().getGameLayer()->addChild(sprite);
            sprites[name] = sprite;
        }

        level->introduceFurniture();
        std::vector<std::string> sparkling;
        for (const char* name : furniture)
            if (sparklesOn(sprites[name]) > 0)
                sparkling.push_back(name);
        EXPECT_EQ(sparkling, c.sparkling);
        for (const std::string& name : c.sparkling)
            EXPECT_EQ(ann->getSeenSparkles().count(name), 1u) << name;

        // Seen now: a second introduction sparkles nothing new.
        for (const char* name : furniture)
            for (Tovan2::GameNode* child = sprites[name]->firstChild(); child; child = child->getSibling())
                child->setObsolete(true);
        step(0);
        level->introduceFurniture();
        for (const char* name : furniture)
            EXPECT_EQ(sparklesOn(sprites[name]), 0) << name;
        levels->context.releaseCurrent();
        step(0);
    }
}

TEST_F(RunningWardTest, TheClockAlertFollowsTheHighlightPulseOnlyInTheLastFifteenSeconds)
{
    scene->getLuaTable()["gui"] = run("return {class = 'Sprite', name = 'HUD', children = {"
                                      "  {class = 'ThresholdSprite', name = 'CLOCK_FILL'},"
                                      "  {class = 'Sprite', name = 'CLOCK_POINTER'},"
                                      "  {class = 'Sprite', name = 'CLOCK_POINTER_SHADOW'},"
                                      "  {class = 'Sprite', name = 'CLOCK_ALERT'}}}");
    CareLevel* level = runningShift(wardDescription("", 20000));
    ASSERT_NE(level, nullptr);
    ASSERT_EQ(level->clock().getLevelDuration(), 20000);
    auto* alert = dynamic_cast<Tovan2::Sprite*>(level->findChild("CLOCK_ALERT", true));
    ASSERT_NE(alert, nullptr);
    ASSERT_NE(level->presentation().getHighlightPulse(), nullptr);
    EXPECT_FLOAT_EQ(alert->getAlpha(), 0.0f);

    int pulsingEarly = 0;
    int pulsingLate = 0;
    while (!level->flow().isTimeUp())
    {
        step(kFrame);
        const float left =
            static_cast<float>(level->clock().getLevelDuration()) - level->clock().getElapsedTime();
        const float pulse = level->presentation().getHighlightPulse()->getCurrentAlpha();
        SCOPED_TRACE(left);
        if (left > 0.0f && left < 15000.0f)
        {
            EXPECT_FLOAT_EQ(alert->getAlpha(), pulse);
            pulsingLate += pulse > 0.1f ? 1 : 0;
        }
        else
        {
            EXPECT_FLOAT_EQ(alert->getAlpha(), 0.0f);
            pulsingEarly += pulse > 0.1f && left > 0.0f ? 1 : 0;
        }
        ASSERT_LT(level->clock().getElapsedTime(), 25000.0f);
    }
    // The pulse was visible on both sides of the line, so the alert's silence before it counts.
    EXPECT_GT(pulsingEarly, 0);
    EXPECT_GT(pulsingLate, 0);
    EXPECT_FLOAT_EQ(alert->getAlpha(), 0.0f);
}

} // namespace
} // namespace gametest
