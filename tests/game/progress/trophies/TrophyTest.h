#pragma once
// Fixture of the trophy tests: the game test fixture with the trophy classes registered, a
// "trophyDesc" of all thirty trophies and their goals, a profile stand-in the checks read, and a
// stand-in for the services above the progress. The manager under test records every popup it is
// asked to show, then shows it as the game does.
#include "engine/core/context/Services.h"
#include "engine/core/lua/LuaState.h"
#include "game/progress/context/TrophyServices.h"
#include "game/progress/statistics/GameStatistics.h"
#include "game/progress/statistics/ShiftStatistics.h"
#include "game/progress/trophies/CareTrophyManager.h"
#include "game/progress/trophies/TrophyProfile.h"
#include "tests/support/game/GameTest.h"

#include <array>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace trophytest
{

// Goals of the test description: TROPHY9 3, TROPHY10 4, TROPHY11 3 and 10, TROPHY13 12,
// TROPHY16 5, TROPHY19 7, TROPHY20 6.
inline const char* const TROPHY_DESC = R"(
trophyDesc = { class = "CareTrophyManager", trophies = {} }
local goals = { [9] = {3}, [10] = {4}, [11] = {3, 10}, [13] = {12}, [16] = {5}, [19] = {7}, [20] = {6} }
for n = 1, 30 do
    trophyDesc.trophies[n] = { "TROPHY" .. n, goals[n] or {} }
end
)";

class TestTrophyProfile : public iTrophyProfile
{
public:
    GameStatistics& getGameStatistics() override { return gameStats; }
    ShiftStatistics* getShiftStatistics(int room, int shift) override
    {
        if (room < 1 || room > 5 || shift < 1 || shift > 5)
            return nullptr;
        return &shifts[static_cast<size_t>((room - 1) * 5 + shift - 1)];
    }
    // The lowest pass level among the room's five shifts.
    int getRoomCompletion(int room) override
    {
        int lowest = 2;
        for (int shift = 1; shift <= 5; ++shift)
            lowest = std::min(lowest, getShiftStatistics(room, shift)->completedLevel);
        return lowest;
    }
    int getNumBrindleObjectsFound() override { return brindleObjects; }
    // As a profile answers for an upgrade its room's level does not start at 0: 1 until raised.
    int upgradeLevel(const std::string& name, int room) override
    {
        auto found = upgrades.find({name, room});
        return found != upgrades.end() ? found->second : 1;
    }
    void incUpgradeLevel(const std::string& name, int room) override
    {
        upgrades[{name, room}] = upgradeLevel(name, room) + 1;
    }

    GameStatistics gameStats;
    std::array<ShiftStatistics, 25> shifts;
    int brindleObjects = 0;
    std::map<std::pair<std::string, int>, int> upgrades;
};

class TestTrophyServices : public iTrophyServices
{
public:
    TestTrophyServices() : m_installed(this) {}

    Tovan2::GameNode* getPopupParent() override { return popupParent; }
    bool areAllStationsFilled() override { return stationsFilled; }
    int getShiftGoldenPatients() override { return goldenPatients; }
    int getShiftCheckoutRun() override { return checkoutRun; }

    Tovan2::GameNode* popupParent = nullptr;
    bool stationsFilled = false;
    // The shift's own tallies of its check-out.
    int goldenPatients = 0;
    int checkoutRun = 0;

private:
    Tovan2::ScopedService<iTrophyServices> m_installed;
};

struct Popup
{
    std::string id;
    int variant;
    bool operator==(const Popup& other) const { return id == other.id && variant == other.variant; }
};

inline std::ostream& operator<<(std::ostream& out, const Popup& popup)
{
    return out << popup.id << "/" << popup.variant;
}

class RecordingTrophyManager : public CareTrophyManager
{
public:
    void showTrophyPopup(const std::string& id, int variant, Tovan2::GameNode* parent) override
    {
        popups.push_back({id, variant});
        CareTrophyManager::showTrophyPopup(id, variant, parent);
    }

    std::vector<Popup> popups;
};

class TrophyTest : public gametest::GameTest
{
protected:
    void SetUp() override
    {
        gametest::GameTest::SetUp();
        services.popupParent = root.get();
        run(TROPHY_DESC);
        manager = makeManager();
    }

    void TearDown() override
    {
        manager.reset();
        gametest::GameTest::TearDown();
    }

    void registerClasses(Tovan2::ObjectFactory& objectFactory) override
    {
        gametest::GameTest::registerClasses(objectFactory);
        objectFactory.addSharedFactory("CareTrophyManager", CareTrophyManager::createFactory());
        objectFactory.addSharedFactory("GameStatistics", GameStatistics::createFactory());
        objectFactory.addSharedFactory("ShiftStatistics", ShiftStatistics::createFactory());
    }

    // A manager of the global "trophyDesc", reading the fixture's profile.
    std::shared_ptr<RecordingTrophyManager> makeManager()
    {
        auto made = std::make_shared<RecordingTrophyManager>();
        made->loadFromLua(run("return trophyDesc"));
        made->setProfile(&profile);
        return made;
    }

    // Awards every trophy of the numbers in [first, last] without a check.
    void awardRange(int first, int last)
    {
        for (int number = first; number <= last; ++number)
            manager->awardTrophy(number, 1);
        manager->popups.clear();
    }

    ShiftStatistics& shift(int room, int number) { return *profile.getShiftStatistics(room, number); }

    TestTrophyProfile profile;
    TestTrophyServices services;
    std::shared_ptr<RecordingTrophyManager> manager;
};

} // namespace trophytest
