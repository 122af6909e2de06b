/*
 * Answers the shop's questions about the current level, player and scene. Each function looks
 * these up again on every call and nothing is kept between calls, so an answer follows a change of
 * level or player at once. Bought levels are stored under an upgrade's name and the level's layout
 * id, so a read finds what was stored only while a level with the same layout is current.
 */
#include "game/shell/shop/ShopSupport.h"

#include "engine/core/context/EngineContext.h"
#include "engine/core/context/Services.h"
#include "engine/scene/context/SceneContext.h"
#include "engine/scene/managers/SceneManager.h"
#include "engine/scene/modifiers/ModifierGroup.h"
#include "engine/scene/scenes/Scene.h"
#include "game/level/CareLevel.h"
#include "game/level/CurrentLevel.h"
#include "game/level/Level.h"
#include "game/progress/player/CarePlayer.h"

namespace shop
{

Level* currentLevel()
{
    return Level::getCurrent();
}

CareLevel* currentCareLevel()
{
    iCurrentLevel* levels = Tovan2::findService<iCurrentLevel>();
    return levels ? levels->getCurrentCareLevel() : nullptr;
}

Tovan2::Scene* currentScene()
{
    return Tovan2::currentScene();
}

std::shared_ptr<Tovan2::ModifierGroup> newSceneGroup()
{
    return Tovan2::Scene::addCurrentSceneAnimationGroup("");
}

int boughtLevel(const std::string& name)
{
    Level* level = currentLevel();
    CarePlayer* player = CarePlayer::getCurrent();
    // The level's count leaves out a count the item cannot have (an edited profile): the shop then
    // offers the item from its first stage instead of losing it.
    if (player && level)
        return level->upgrades().hasUpgrade(name) ? level->upgrades().boughtUpgradeLevel(name)
                                                  : player->upgradeLevel(name, level->getLayoutId());
    // The null check comes first, so having no level at all also answers 1.
    return level && level->upgrades().hasUpgrade(name) ? 0 : 1;
}

bool storeBoughtLevel(const std::string& name, int level)
{
    Level* current = currentLevel();
    CarePlayer* player = CarePlayer::getCurrent();
    if (!player || !current)
        return false;
    player->setUpgradeLevel(name, current->getLayoutId(), level);
    return true;
}

int currentMoney()
{
    CarePlayer* player = CarePlayer::getCurrent();
    return player ? player->getMoney() : 0;
}

UpgradeLevel* findUpgradeRecord(const std::string& name)
{
    Level* level = currentLevel();
    return level ? level->upgrades().findUpgradeLevel(name) : nullptr;
}

std::string priceText(int price)
{
    std::string format;
    if (Tovan2::iEngineContext* context = Tovan2::getEngineContext())
        context->lookupText("TEXT_SHOP_POINTS", format);
    // The bare number stands in when there is no engine context or the text is empty.
    if (format.empty())
        return std::to_string(price);
    std::string out;
    bool filled = false;
    for (size_t i = 0; i < format.size(); ++i)
    {
        // For the last character there is no next one, and the '\0' makes a trailing '%' come out
        // as it stands.
        const char kind = i + 1 < format.size() ? format[i + 1] : '\0';
        if (format[i] != '%' || kind == '\0')
        {
            out += format[i];
            continue;
        }
        // With price 250, "Cost %d (%d) 5%%" becomes "Cost 250 (%d) 5%": only the first
        // placeholder is filled, and later or unknown pairs are copied unchanged.
        if (kind == '%')
            out += '%';
        else if (!filled && (kind == 'd' || kind == 'i' || kind == 's'))
        {
            out += std::to_string(price);
            filled = true;
        }
        else
            out.append(format, i, 2);
        // Steps over the pair's second character; otherwise the second '%' of "%%" would start a
        // pair of its own.
        ++i;
    }
    return out;
}

} // namespace shop
