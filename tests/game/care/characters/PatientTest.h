#pragma once
// The fixture of the patient tests: the care fixture with a ward of one room (id 1, its exit far from the
// patients) on a walk grid, its "queueIn" desk with a queue of one place, a station "bed" in the room, the
// timed treatment "bed" at it, the sounds a patient plays, a floater layer, and helpers that make patients
// from descriptions and look at their tasks.
#include "game/care/characters/Patient.h"
#include "game/care/hearts/HealthSprite.h"
#include "game/care/hearts/HeartSprite.h"
#include "game/world/queue/Queue.h"
#include "game/world/tasks/ExitTask.h"
#include "game/world/tasks/Task.h"
#include "tests/support/game/CareTest.h"
#include "tests/support/game/PatientStatePrint.h"
#include "tests/support/game/TestSounds.h"

#include <memory>
#include <string>
#include <vector>

namespace gametest
{

class PatientTest : public CareTest
{
protected:
    static constexpr int ROOM_ID = 1;

    void SetUp() override
    {
        CareTest::SetUp();
        ASSERT_TRUE(addImage("icons", "HEALTH_HEARTS", 16, 16, 4));
        ASSERT_TRUE(addImage("icons", "HEALTH_HEARTS_BIG", 24, 24, 2));
        ASSERT_TRUE(addImage("icons", "HEALTH_HEART_BREAK", 24, 24, 3));
        for (const char* id : {"SND_GAIN_1HEART", "SND_LOSE_HEART", "SND_GOLDEN_HEART", "SND_HAND_PRESENT",
                               "SND_SEL_GRANNY1", "SND_SEL_GRANNY2"})
            ASSERT_TRUE(sounds.add("sound", id)) << id;
        floaterLayer = keep(new Tovan2::GameNode("Floater layer"));
        root->addChild(floaterLayer);
        care.floaterLayer = floaterLayer;
        wardGrid(10, 10, ROOM_ID);
        Room* ward = create<Room>(
            "{class = 'Room', queueIn = 'inDesk', exits = {{300, 300}}, areas = {{0, 0, 320, 320}}}");
        ASSERT_NE(ward, nullptr);
        ward->setId(ROOM_ID);
        level.areas[ROOM_ID] = ward;
        inDesk = desk("inDesk", "{64, 64}");
        ASSERT_NE(inDesk, nullptr);
        inDesk->onLevelInitialized();
        bed = inGameLayer<Station>("{class = 'Station', name = 'bed'}");
        ASSERT_NE(bed, nullptr);
        ASSERT_TRUE(addTimedStep("bed"));
    }

    void TearDown() override
    {
        care.floaterLayer = nullptr;
        CareTest::TearDown();
    }

    // A patient made by the factory from a description, in the game layer and published as "patient".
    Patient* patient(const std::string& description = "{class = 'Patient'}")
    {
        Patient* made = inGameLayer<Patient>(description);
        EXPECT_NE(made, nullptr) << description;
        if (made)
            publish("patient", made);
        return made;
    }

    // A patient whose treatment is the bed, at the step index.
    Patient* bedPatient(int stepIndex = 0)
    {
        return patient("{class = 'Patient', diseaseDesc = {class = 'Disease', step = " +
                       std::to_string(stepIndex) + ", steps = {'bed', 'bed'}}}");
    }

    // Another character holds the desk's only place.
    void fillQueue()
    {
        blocker = keep(new Character());
        gameLayer->addChild(blocker);
        blocker->createQueueSpot(inDesk->getQueue()->findBestFreePosition());
        ASSERT_NE(blocker->getQueueSpot(), nullptr);
    }

    // The tasks waiting or running for the actor, of the class.
    template <class T> int tasksOf(Actor* actor) const
    {
        int count = 0;
        for (const auto& list : {system->getPending(), system->getRunning()})
            for (const std::shared_ptr<Task>& task : list)
                count += task->getActor() == actor && dynamic_cast<T*>(task.get()) ? 1 : 0;
        return count;
    }

    int soundsPlayed(const std::string& id) const
    {
        int count = 0;
        for (const TestSounds::Play& play : sounds.sounding())
            count += play.id == id ? 1 : 0;
        return count;
    }

    TestSounds sounds{resources};
    Tovan2::GameNode* floaterLayer = nullptr;
    Desk* inDesk = nullptr;
    Station* bed = nullptr;
    Character* blocker = nullptr;
};

} // namespace gametest
