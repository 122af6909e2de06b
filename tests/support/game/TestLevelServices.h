#pragma once
// A level stand-in for the world's tests: installed while it lives, it answers values through a
// function the test sets and records the hearts it is given.
#include "engine/core/context/Services.h"
#include "engine/core/node/GameNode.h"
#include "game/world/context/LevelServices.h"

#include <functional>
#include <string>
#include <vector>

namespace gametest
{

class TestLevelServices : public iLevelServices
{
public:
    struct Hearts
    {
        int count;
        float x;
        float y;
        bool gold;
        bool withFloater;
    };

    TestLevelServices() : m_installed(this) {}

    bool hasCurrentLevel() const override { return current; }
    float calcValue(const std::string& name, float defaultValue, SpriteExt* object) override
    {
        return values ? values(name, defaultValue, object) : defaultValue;
    }
    void heartsToBar(int count, float x, float y, bool gold) override { hearts.push_back({count, x, y, gold, false}); }
    void addHeartsWithFloater(int count, float x, float y, bool gold) override
    {
        hearts.push_back({count, x, y, gold, true});
    }
    float getOverheadAlpha() override { return overheadAlpha; }
    float getHighlightPulseAlpha() override { return highlightPulseAlpha; }
    bool isFloorSortedLayer(const Tovan2::GameNode* node) override
    {
        for (const Tovan2::GameNode* layer : sortedLayers)
            if (layer == node)
                return true;
        return false;
    }

    bool current = true;
    std::function<float(const std::string&, float, SpriteExt*)> values;
    std::vector<Hearts> hearts;
    float overheadAlpha = 1.0f;
    float highlightPulseAlpha = 0.5f;
    std::vector<const Tovan2::GameNode*> sortedLayers;

private:
    Tovan2::ScopedService<iLevelServices> m_installed;
};

} // namespace gametest
