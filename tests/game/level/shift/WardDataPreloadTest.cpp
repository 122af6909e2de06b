// The game's own ward loads ahead what its shift will draw: the busiest shift's level queues the
// looks of its patients in the background, and the first patient who walks in finds every picture
// it wears loaded already, nothing decoded on its first use; a minigame finds its own pictures.
#include "tests/game/level/shift/WardDataTest.h"

#include <map>
#include <set>
#include <string>
#include <vector>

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

TEST_F(WardDataPreloadTest, AShiftLoadsTheMiniGamesItPlaysRightAfterThePatientWhoPlaysTheFirst)
{
    // A minigame opens over the ward with its pictures, its patient's portrait and the common frame
    // decoded already, not in its first frame: they are loaded right after the look of the first
    // patient who plays one, before the looks of the patients behind, and the pictures of the
    // minigames the shift never plays are not loaded at all.
    // From the level's description: the minigames the shift plays (their pictures' beginnings), the
    // first one's, and the looks of the patients up to the one who plays it.
    run(R"(
        function preloadFacts()
            local arrivals = {}
            for _, a in ipairs(levelDesc.introPatients or {}) do arrivals[#arrivals + 1] = a end
            for _, a in ipairs(levelDesc.trigger.triggers) do arrivals[#arrivals + 1] = a end
            local facts = { played = {}, first = "", looksBefore = {} }
            for _, a in ipairs(arrivals) do
                if facts.first == "" then
                    facts.looksBefore[ward.looks[a.look] and a.look or "MAN"] = true
                end
                for _, step in ipairs(a.steps or {}) do
                    local game = ward.miniGameTreatments[step]
                    if game then
                        local prefix = string.upper(game.miniGame)
                        facts.played[prefix] = true
                        if facts.first == "" then facts.first = prefix end
                    end
                end
            end
            return facts
        end
    )");
    const std::vector<std::string> games = {"BANDAID", "BLOODPRESSURE", "CHART",   "GERMMATCH",
                                            "LASER",   "PLACEHAIR",     "YOGA",    "REMOVAL",
                                            "XRAY",    "ULTRASOUND",    "SORESPOT"};
    auto begins = [](const std::string& name, const std::string& prefix)
    { return name.compare(0, prefix.size() + 1, prefix + "_") == 0; };
    auto miniGamePictures = [&](const std::string& prefix, bool loaded)
    {
        std::set<std::string> names;
        for (const auto& entry : resources.getSection("minigames")->getResources())
            if (begins(entry.first, prefix) && entry.second->isLoaded() == loaded)
                names.insert(entry.first);
        return names;
    };
    const struct
    {
        int room;
        int shiftNumber;
    } cases[] = {{1, 1}, {1, 5}, {3, 2}};
    for (const auto& c : cases)
    {
        const std::string where = std::to_string(c.room) + "_" + std::to_string(c.shiftNumber);
        resources.releaseSection("minigames");
        resources.releaseSection("characters");
        profile = addProfile("cai" + where, c.room, c.shiftNumber);
        CareLevel* shift = buildShift("script/shifts/shift" + where + ".lua");
        ASSERT_NE(shift, nullptr) << where;
        run("facts = preloadFacts()");
        const std::string first = text("facts.first");
        std::map<std::string, std::set<std::string>> waiting;
        for (const std::string& game : games)
            waiting[game] = miniGamePictures(game, false);
        waiting["MINIGAME"] = miniGamePictures("MINIGAME", false);

        if (!first.empty())
        {
            // The loader's passes until the first minigame's own pictures and the common frame are in.
            while (
                (!miniGamePictures(first, false).empty() || !miniGamePictures("MINIGAME", false).empty()) &&
                resources.runLoaderPass())
            {
            }
            EXPECT_TRUE(miniGamePictures(first, false).empty()) << where;
            for (const std::string& name : loadedCharacterPictures())
            {
                const size_t lookEnd = name.find('_', std::string("PATIENT_").size());
                if (name.rfind("PATIENT_", 0) != 0 || lookEnd == std::string::npos)
                    continue;
                const std::string look = name.substr(8, lookEnd - 8);
                EXPECT_TRUE(truth("facts.looksBefore['" + look + "'] == true"))
                    << where << ": " << name << " was loaded before the first minigame's pictures";
            }
        }
        while (resources.runLoaderPass())
        {
        }
        // Masks stay loaded through a release: only what the release unloaded tells.
        for (const std::string& game : games)
        {
            const bool played = truth("facts.played['" + game + "'] == true");
            ASSERT_FALSE(waiting[game].empty()) << where << " " << game;
            for (const std::string& name : waiting[game])
                EXPECT_EQ(resources.getSection("minigames")->find(name)->isLoaded(), played)
                    << where << " " << name;
        }
        for (const std::string& name : waiting["MINIGAME"])
            EXPECT_EQ(resources.getSection("minigames")->find(name)->isLoaded(), !first.empty())
                << where << " " << name;
        // The portrait on the minigame's patient card, too.
        bool portraitLoaded = false;
        for (const std::string& name : loadedCharacterPictures())
            portraitLoaded = portraitLoaded || name.rfind("PORTRAIT_PATIENT_", 0) == 0;
        EXPECT_EQ(portraitLoaded, !first.empty()) << where;
        shift->setObsolete(true);
        step(0);
    }
    const std::string log = takeLog();
    // The fixture has only the pictures' sections: those are the ones to find.
    for (const char* missing :
         {"ShiftPreload: no picture", "no section \"minigames\"", "no section \"characters\""})
        EXPECT_EQ(log.find(missing), std::string::npos) << log;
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
