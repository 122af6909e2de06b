#pragma once
// The shop's upgrades as a level description lists them: per upgradable object, the levels a
// player can buy, each with its price, texts and picture.
#include <string>
#include <vector>

struct UpgradeLevel
{
    int level = 0;
    int price = 0;
    std::string text;
    std::string header;
    std::string image;
    // The upgrade's object is among the ones recommended for the current shift.
    bool recommended = false;
};

struct Upgrade
{
    std::vector<UpgradeLevel> levels;
    // The node name of the upgradable object.
    std::string objectId;
};
