// The level's look-ups on the game's own ward: its desks, stations and people found by name and
// class, its characters listed, and the stations that give a treatment, from native code and from
// the level's scripts.
#include "game/care/characters/CareCharacter.h"
#include "game/world/characters/Character.h"
#include "game/world/stations/Desk.h"
#include "game/world/stations/Station.h"
#include "tests/game/level/shift/WardDataTest.h"

#include <string>
#include <vector>

namespace gametest
{
namespace
{

class WardDataLookupsTest : public WardDataTest
{
protected:
    void SetUp() override
    {
        WardDataTest::SetUp();
        if (HasFatalFailure())
            return;
        shift = buildShift("script/shifts/shift1_1.lua");
        ASSERT_NE(shift, nullptr) << takeLog();
    }

    // The names of the ward's stations, as the rules list them.
    std::vector<std::string> stationNames()
    {
        std::vector<std::string> names;
        const Tovan2::LuaVar list = run("return ward.stationNames");
        for (int i = 1; i <= list.length(); ++i)
            names.push_back(list.getAt(i).toString());
        return names;
    }

    CareLevel* shift = nullptr;
};

TEST_F(WardDataLookupsTest, DesksStationsAndPeopleAreFoundByNameAndClass)
{
    struct Case
    {
        const char* name;
        bool desk;
        bool station;
        bool character;
    };
    const Case cases[] = {
        {"reception", true, true, false}, {"checkout", true, true, false},
        {"bandage", false, true, false},  {"hero", false, false, true},
        {"resident", false, false, true}, {"backdrop", false, false, false},
        {"nobody", false, false, false},  {"Reception", false, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Desk* desk = shift->objects().findDesk(c.name);
        Station* station = shift->objects().findStation(c.name);
        Character* character = shift->objects().findCharacter(c.name);
        EXPECT_EQ(desk != nullptr, c.desk);
        EXPECT_EQ(station != nullptr, c.station);
        EXPECT_EQ(character != nullptr, c.character);
        // A desk is a station: both look-ups find the same one.
        if (desk)
        {
            EXPECT_EQ(static_cast<Station*>(desk), station);
        }
        const std::string quoted = std::string("'") + c.name + "'";
        EXPECT_EQ(truth("level:getDesk(" + quoted + ") ~= nil"), c.desk);
        EXPECT_EQ(truth("level:getStation(" + quoted + ") ~= nil"), c.station);
        EXPECT_EQ(truth("level:getCharacter(" + quoted + ") ~= nil"), c.character);
        EXPECT_TRUE(truth("level:getDesk(" + quoted + ") == nil or level:getDesk(" + quoted +
                          ") == level:getObject(" + quoted + ")"));
    }
    EXPECT_EQ(shift->objects().findCharacter("hero"), shift->tasks().getHero());
    EXPECT_EQ(shift->objects().findCharacter("resident"), shift->getResident());
    EXPECT_TRUE(truth("level:getCharacter('hero') == hero"));

    // A hidden desk is still found; one on its way out is not.
    Desk* reception = shift->objects().findDesk("reception");
    reception->setVisible(false);
    EXPECT_EQ(shift->objects().findDesk("reception"), reception);
    reception->setObsolete(true);
    EXPECT_EQ(shift->objects().findDesk("reception"), nullptr);
    EXPECT_TRUE(truth("level:getDesk('reception') == nil"));
}

TEST_F(WardDataLookupsTest, TheCharactersAreTheGameLayersWalkersInChildOrder)
{
    std::vector<Tovan2::GameNode*> walkers;
    for (Tovan2::GameNode* child = shift->layers().getGameLayer()->firstChild(); child;
         child = child->getSibling())
        if (dynamic_cast<Character*>(child))
            walkers.push_back(child);
    ASSERT_GE(walkers.size(), 2u) << "the nurse and the doctor at least";
    run("listed = level:getCharacters()");
    ASSERT_EQ(number("#listed"), static_cast<double>(walkers.size()));
    for (size_t i = 0; i < walkers.size(); ++i)
        EXPECT_EQ(dynamic_cast<Tovan2::GameNode*>(
                      run("return listed[" + std::to_string(i + 1) + "]").toInterface()),
                  walkers[i])
            << i;
    EXPECT_TRUE(
        truth("(function() for _, c in ipairs(listed) do if c == hero then return true end end end)()"));

    // A new list each time; a character on its way out is left out.
    shift->getResident()->setObsolete(true);
    EXPECT_EQ(number("#level:getCharacters()"), static_cast<double>(walkers.size() - 1));
    EXPECT_EQ(number("#listed"), static_cast<double>(walkers.size()));
}

TEST_F(WardDataLookupsTest, EachTreatmentLeadsToTheStationNamedAfterIt)
{
    const std::vector<std::string> names = stationNames();
    ASSERT_FALSE(names.empty());
    for (const std::string& treatment : names)
    {
        SCOPED_TRACE(treatment);
        Station* station = shift->objects().findStation(treatment);
        ASSERT_NE(station, nullptr);
        EXPECT_EQ(shift->objects().findStationForTreatment(treatment), station);
        // The stations are appended after what the array holds; the count is its new length.
        std::vector<Station*> found(1, nullptr);
        EXPECT_EQ(shift->objects().collectStationsForTreatment(treatment, found), 2);
        EXPECT_EQ(found, (std::vector<Station*>{nullptr, station}));
        // The patients' care asks the same question through the level's context.
        EXPECT_EQ(levels->context.collectStations(treatment), std::vector<Station*>{station});
    }
    // The desks give no treatment, and a treatment no station gives finds none.
    for (const char* nothing : {"reception", "checkout", "surgery"})
    {
        SCOPED_TRACE(nothing);
        EXPECT_EQ(shift->objects().findStationForTreatment(nothing), nullptr);
        std::vector<Station*> found;
        EXPECT_EQ(shift->objects().collectStationsForTreatment(nothing, found), 0);
    }
    // A hidden station still gives its treatment; one on its way out does not.
    Station* first = shift->objects().findStation(names.front());
    first->setVisible(false);
    EXPECT_EQ(shift->objects().findStationForTreatment(names.front()), first);
    first->setObsolete(true);
    EXPECT_EQ(shift->objects().findStationForTreatment(names.front()), nullptr);
    std::vector<Station*> found;
    EXPECT_EQ(shift->objects().collectStationsForTreatment(names.front(), found), 0);
    EXPECT_EQ(wardScriptErrors(), std::vector<std::string>());
}

} // namespace
} // namespace gametest
