// The game's own ward loads ahead what its shift will draw: the busiest shift's level queues the
// looks of its patients in the background, and the first patient who walks in finds every picture
// it wears loaded already, nothing decoded on its first use.
#include "tests/game/level/shift/WardDataTest.h"

#include <set>
#include <string>

namespace gametest
{
namespace
{

class WardDataPreloadTest : public WardDataTest
{
protected:
    std::set<std::string> loadedCharacterPictures()
    {
        std::set<std::string> loaded;
        for (const auto& entry : resources.getSection("characters")->getResources())
            if (entry.second->isLoaded())
                loaded.insert(entry.first);
        return loaded;
    }
};

TEST_F(WardDataPreloadTest, TheFirstPatientFindsThePicturesItWearsLoadedBeforeItArrives)
{
    // As in the game, the people's pictures are not loaded before the shift.
    resources.releaseSection("characters");
    profile = addProfile("bea", 5, 5);
    CareLevel* shift = buildShift("script/shifts/shift5_5.lua");
    ASSERT_NE(shift, nullptr);
    const std::string look = text("ward.plannedShift(5, 5).arrivals[1].look");
    const std::string walking = "characters/PATIENT_" + look + "_WALK";
    ASSERT_NE(resources.getSection(walking), nullptr) << look;
    EXPECT_FALSE(resources.getSection(walking)->isLoaded());
    EXPECT_GT(resources.getPrefetchCount(), 0);
    // Queued in the background: nothing a fade or a loading screen waits for.
    EXPECT_EQ(resources.getPendingCount(), 0);

    // The loader's passes, as its thread makes them while the begin card shows.
    while (resources.runLoaderPass())
    {
    }
    EXPECT_TRUE(resources.getSection(walking)->isLoaded());
    const std::set<std::string> before = loadedCharacterPictures();

    endBeginCard(shift);
    ASSERT_TRUE(stepUntil([&] { return number("#level.patients") >= 1; }, 20000));
    step(3000);
    const std::set<std::string> after = loadedCharacterPictures();
    for (const std::string& name : after)
        EXPECT_TRUE(before.count(name)) << name << " was loaded on its first use";
    EXPECT_TRUE(wardScriptErrors().empty());
}

TEST_F(WardDataPreloadTest, OnlyAShiftWithAMiniGameLoadsTheMiniGamesPicturesAhead)
{
    // The bandage game opens over the ward with its pictures and its patient's portrait decoded
    // already, not in its first frame.
    const struct
    {
        int shiftNumber;
        bool playsMiniGame;
    } cases[] = {{1, false}, {5, true}};
    for (const auto& c : cases)
    {
        resources.releaseSection("minigames");
        resources.releaseSection("characters");
        profile = addProfile("cai" + std::to_string(c.shiftNumber), 1, c.shiftNumber);
        CareLevel* shift = buildShift("script/shifts/shift1_" + std::to_string(c.shiftNumber) + ".lua");
        ASSERT_NE(shift, nullptr);
        EXPECT_FALSE(resources.getSection("minigames")->isLoaded());
        while (resources.runLoaderPass())
        {
        }
        EXPECT_EQ(resources.getSection("minigames")->isLoaded(), c.playsMiniGame) << c.shiftNumber;
        // The portrait on the minigame's patient card, too.
        bool portraitLoaded = false;
        for (const std::string& name : loadedCharacterPictures())
            portraitLoaded = portraitLoaded || name.rfind("PORTRAIT_PATIENT_", 0) == 0;
        EXPECT_EQ(portraitLoaded, c.playsMiniGame) << c.shiftNumber;
        shift->setObsolete(true);
        step(0);
    }
    const std::string log = takeLog();
    EXPECT_EQ(log.find("no section \"minigames\""), std::string::npos) << log;
}

TEST_F(WardDataPreloadTest, EveryShiftNamesOnlyPicturesAndSectionsThatExist)
{
    // Everything the shifts list is there: a wrong name would silently fall back to a decode on
    // first use.
    for (int room = 1; room <= 5; ++room)
        for (int shiftNumber = 1; shiftNumber <= 5; ++shiftNumber)
        {
            const std::string script =
                "script/shifts/shift" + std::to_string(room) + "_" + std::to_string(shiftNumber) + ".lua";
            CareLevel* shift = buildShift(script);
            ASSERT_NE(shift, nullptr) << script;
            shift->setObsolete(true);
            step(0);
        }
    const std::string log = takeLog();
    EXPECT_EQ(log.find("ShiftPreload: no picture"), std::string::npos) << log;
    EXPECT_EQ(log.find("is not \"beginning:section\""), std::string::npos) << log;
}

} // namespace
} // namespace gametest
