#pragma once
// A shift stand-in for the care's tests: installed while it lives, it answers the treatments the
// test adds, the stations and patients under the game layer it is given, the features the test
// introduces, and records the floaters it is asked to show.
#include "engine/core/context/Services.h"
#include "engine/core/geometry/Color.h"
#include "engine/core/lua/LuaVar.h"
#include "engine/core/node/GameNode.h"
#include "game/care/context/CareLevelServices.h"

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace gametest
{

class TestCareLevelServices : public iCareLevelServices
{
public:
    struct Floater
    {
        std::string text;
        std::string image;
        float x;
        float y;
        Tovan2::Color colour;
        int delayMs;
    };

    TestCareLevelServices() : m_installed(this) {}

    Step* findTreatment(const std::string& id) override
    {
        auto found = treatments.find(id);
        return found == treatments.end() ? nullptr : found->second;
    }
    std::vector<Station*> collectStations(const std::string& treatment) override
    {
        return stationsFor ? stationsFor(treatment) : std::vector<Station*>();
    }
    Station* findStation(const std::string& name) override
    {
        auto found = stations.find(name);
        return found == stations.end() ? nullptr : found->second;
    }
    std::vector<Patient*> collectPatients() override { return patients; }
    bool admitPatient(Patient* patient) override
    {
        admitted.push_back(patient);
        return true;
    }
    bool isIntroduced(const std::string& feature) override { return introduced.count(feature) != 0; }
    int getRoomNumber() override { return roomNumber; }
    Tovan2::LuaVar getDifficultySetting(const std::string& name) override
    {
        auto found = difficulty.find(name);
        return found == difficulty.end() ? Tovan2::LuaVar() : found->second;
    }
    bool needsToAddLevelTime() override { return clockRuns; }
    bool isLevelFrozen() override { return frozen; }
    int getStoryCounter() override { return storyCounter; }
    bool isInSpecialState() override { return specialState; }
    float getHealthDisplayAlpha() override { return healthDisplayAlpha; }
    Tovan2::GameNode* getTopLayer() override { return topLayer; }
    Tovan2::GameNode* getMiniGameLayer() override { return miniGameLayer; }
    Tovan2::GameNode* getFloaterLayer() override { return floaterLayer; }
    void countCheckout(bool golden) override
    {
        ++checkouts;
        goldenCheckouts += golden;
    }
    void countPatientLost() override { ++lost; }
    bool payPatientHearts(Patient& /*patient*/, int count, float x, float y, bool gold) override
    {
        hearts.push_back({count, x, y, gold, nullptr});
        return true;
    }
    bool earnWorkHearts(Station& /*station*/, const WorkTask* work, int count, float x, float y) override
    {
        hearts.push_back({count, x, y, false, work});
        return true;
    }
    void addToGameLayer(Tovan2::GameNode* node) override
    {
        if (gameLayer && node)
            gameLayer->addChild(node);
    }
    void showScoreFloater(const std::string& text, const std::string& image, float x, float y,
                          const Tovan2::Color& colour, int delayMs) override
    {
        floaters.push_back({text, image, x, y, colour, delayMs});
    }

    // Steps by id (the test owns them), the stations offering a treatment, the visible patients.
    std::map<std::string, Step*> treatments;
    std::function<std::vector<Station*>(const std::string&)> stationsFor;
    std::vector<Patient*> patients;
    // Every patient made while installed, in order (never dereferenced by the stand-in).
    std::vector<Patient*> admitted;
    // Stations by name (the test owns them).
    std::map<std::string, Station*> stations;
    std::set<std::string> introduced;
    int roomNumber = 1;
    // The check-out's tallies the care reported.
    int checkouts = 0;
    int goldenCheckouts = 0;
    int lost = 0;
    // The hearts of play the care handed over, each taken (the shift's bounds are the level's).
    struct PlayHearts
    {
        int count;
        float x;
        float y;
        bool gold;
        // The station's finished work; none for a patient's pay.
        const WorkTask* work;
    };
    std::vector<PlayHearts> hearts;
    std::map<std::string, Tovan2::LuaVar> difficulty;
    bool clockRuns = true;
    bool frozen = false;
    int storyCounter = 0;
    bool specialState = false;
    float healthDisplayAlpha = 1.0f;
    Tovan2::GameNode* gameLayer = nullptr;
    Tovan2::GameNode* topLayer = nullptr;
    Tovan2::GameNode* miniGameLayer = nullptr;
    Tovan2::GameNode* floaterLayer = nullptr;
    std::vector<Floater> floaters;

private:
    Tovan2::ScopedService<iCareLevelServices> m_installed;
};

} // namespace gametest
