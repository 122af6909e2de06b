/*
 * Test doubles for the two service interfaces through which care code reports progress and asks
 * for hints. Calls land in public counters and containers that a test reads afterwards, while a
 * few public fields set beforehand steer the answers. No hint or arrow node is created here, and
 * stored node pointers are not dereferenced.
 */
#pragma once
// A player's progress and hint manager stand-in for the care's tests: installed while they live,
// they record presents, the hero's waits, trophy checks, the hints shown and the arrows placed.
#include "engine/core/context/Services.h"
#include "game/progress/CareProgress.h"
#include "game/progress/HintServices.h"

#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace gametest
{

class TestCareProgress : public iCareProgress
{
public:
    TestCareProgress() : m_installed(this) {}

    // Either set vetoes the hint: neverShow also grows through setNeverShowHint, while dontShow is
    // filled only by the test.
    bool canShowHint(int hintId) override
    {
        return neverShow.count(hintId) == 0 && dontShow.count(hintId) == 0;
    }
    void setNeverShowHint(int hintId) override { neverShow.insert(hintId); }
    // A new id starts at zero, so adding the same present twice leaves 2 under its id.
    void addPresent(const std::string& presentId) override { ++presents[presentId]; }
    void addHeroWait() override { ++heroWaits; }
    void addPatientHealed() override { ++patientsHealed; }
    void checkLevelConditionTrophy() override { ++levelConditionChecks; }

    std::set<int> neverShow;
    std::set<int> dontShow;
    std::map<std::string, int> presents;
    int heroWaits = 0;
    int patientsHealed = 0;
    int levelConditionChecks = 0;

private:
    // Declared last, so it is constructed after the recording fields and destroyed before them.
    Tovan2::ScopedService<iCareProgress> m_installed;
};

class TestHintServices : public iHintServices
{
public:
    struct Arrow
    {
        int kind;
        std::string name;
        Tovan2::GameNode* parent;
        float x;
        float y;
    };
    struct Hint
    {
        int id;
        Tovan2::GameNode* node;
        std::function<void()> onEnd;
    };

    TestHintServices() : m_installed(this) {}

    Tovan2::GameNode* placeArrow(int kind, const std::string& name, Tovan2::GameNode* parent, float x,
                                 float y) override
    {
        arrows.push_back({kind, name, parent, x, y});
        return nullptr;
    }
    // Only logs the request: arrows keeps its entries, so hasArrow still answers true for a name
    // placed earlier.
    void removeArrows(const std::string& name, bool animated) override
    {
        removed.push_back({name, animated});
    }
    bool hasArrow(const std::string& name) const override
    {
        for (const Arrow& arrow : arrows)
            if (arrow.name == name)
                return true;
        return false;
    }
    bool showHintAt(int hintId, Tovan2::GameNode* node, std::function<void()> onEnd) override
    {
        if (!showHints)
            return false;
        // onEnd is kept, not called; a test ends the hint by invoking the stored callback.
        hints.push_back({hintId, node, std::move(onEnd)});
        return true;
    }
    Tovan2::GameNode* showHint(int hintId) override
    {
        if (!showHints)
            return nullptr;
        // Recorded even while hintDialog is null, so a null result alone doesn't mean the hint was
        // refused.
        hints.push_back({hintId, nullptr, nullptr});
        return hintDialog;
    }

    bool showHints = true;
    // What showHint answers for a hint it shows (the test owns it).
    Tovan2::GameNode* hintDialog = nullptr;
    std::vector<Arrow> arrows;
    std::vector<std::pair<std::string, bool>> removed;
    std::vector<Hint> hints;

private:
    Tovan2::ScopedService<iHintServices> m_installed;
};

} // namespace gametest
