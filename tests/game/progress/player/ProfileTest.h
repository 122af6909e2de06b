#pragma once
// Fixture of the profile's tests: the game test fixture with the progress classes registered, a
// story list "shifts" of all 25 shifts in room order with its "getLevelIdxFromShiftIdx", a
// "trophyDesc" of thirty trophies without goals, a level
// stand-in that names the upgrades starting at level 0, and a player manager installed as the
// application installs it, which counts the list's saves instead of writing files.
#include "engine/app/players/PlayerManager.h"
#include "engine/core/context/Services.h"
#include "engine/core/property/PropertyNode.h"
#include "engine/core/property/PropertyValue.h"
#include "engine/core/property/PropertyVector.h"
#include "game/progress/ProgressClasses.h"
#include "game/progress/context/ProgressLevelServices.h"
#include "game/progress/player/CarePlayer.h"
#include "game/progress/trophies/CareTrophyManager.h"
#include "tests/support/game/GameTest.h"
#include "tests/support/game/InstalledProfiles.h"

#include <functional>
#include <memory>
#include <set>
#include <string>

namespace progresstest
{

class TestProgressLevel : public iProgressLevelServices
{
public:
    TestProgressLevel() : m_installed(this) {}
    bool upgradeStartsAtZero(const std::string& objectId) override { return startAtZero.count(objectId) > 0; }

    std::set<std::string> startAtZero;

private:
    Tovan2::ScopedService<iProgressLevelServices> m_installed;
};

class CountingPlayerManager : public Tovan2::PlayerManager
{
public:
    CountingPlayerManager() : PlayerManager("test") {}
    void savePlayerList() override
    {
        ++saves;
        if (onSave)
            onSave();
    }

    int saves = 0;
    // Looks at what each save would store, when set.
    std::function<void()> onSave;
};

class ProfileTest : public gametest::GameTest
{
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        run(R"(
            shifts = {}
            for room = 1, 5 do
                for shift = 1, 5 do
                    shifts[#shifts + 1] = string.format("script/shifts/shift%d_%d.lua", room, shift)
                end
            end
            function getLevelIdxFromShiftIdx(room, shift) return (room - 1) * 5 + shift end
            trophyDesc = { class = "CareTrophyManager", trophies = {} }
            for n = 1, 30 do trophyDesc.trophies[n] = { "TROPHY" .. n, {} } end
        )");
        players = std::make_unique<CountingPlayerManager>();
        installedPlayers = std::make_unique<gametest::InstalledProfiles>(players.get());
    }

    void TearDown() override
    {
        run("player = nil");
        installedPlayers.reset();
        players.reset();
        GameTest::TearDown();
    }

    void registerClasses(Tovan2::ObjectFactory& objectFactory) override
    {
        GameTest::registerClasses(objectFactory);
        registerProgressClasses(objectFactory);
    }

    // A profile of the player manager, made current.
    std::shared_ptr<CarePlayer> addCurrent(const std::string& name)
    {
        auto profile = std::make_shared<CarePlayer>(Tovan2::UTF8String(name));
        players->addPlayer(profile);
        players->selectPlayer(name);
        return profile;
    }

    // A profile read from a node holding the given integer keys.
    static std::shared_ptr<CarePlayer> loaded(std::initializer_list<std::pair<const char*, int32_t>> keys)
    {
        Tovan2::PropertyNode node;
        for (const auto& [key, value] : keys)
            node.add(new Tovan2::PropertyValue(key, value, true));
        auto profile = std::make_shared<CarePlayer>();
        profile->loadFromProperties(node);
        return profile;
    }

    TestProgressLevel level;
    std::unique_ptr<CountingPlayerManager> players;
    std::unique_ptr<gametest::InstalledProfiles> installedPlayers;
};

} // namespace progresstest
