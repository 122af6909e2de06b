// The Lua class "MiniGame", the factory of plain minigames and the modifier makers the subclasses
// share.
#include "engine/core/lua/LuaState.h"
#include "engine/core/lua/binding/LuaWrapper.h"
#include "engine/core/lua/classes/LuaClass.h"
#include "engine/core/object/NodeFactory.h"
#include "engine/render/graphics/GraphicsSettings.h"
#include "engine/scene/modifiers/Easing.h"
#include "engine/scene/modifiers/ModifierGroup.h"
#include "engine/scene/modifiers/kinds/ModifierLocationLine.h"
#include "engine/scene/modifiers/kinds/ModifierScale.h"
#include "game/minigames/MiniGame.h"
#include "game/minigames/MiniGameSupport.h"
#include "game/world/objects/Object.h"

// The parent class has to exist before createCppClass can name it as the base, so it is registered
// here when nobody has done so yet. That lets this run before or after DialogCare's own
// registration.
void MiniGame::registerLuaClass(Tovan2::LuaState& host)
{
    if (!Tovan2::hasLuaClass(host, DialogCare::LUA_CLASS))
        DialogCare::registerLuaClass(host);
    Tovan2::LuaVar gameClass = Tovan2::createCppClass(host, LUA_CLASS, DialogCare::LUA_CLASS);
    if (!gameClass.isTable())
        return;
    Tovan2::bindGetter(gameClass, "", "active", &MiniGame::isActive);
    Tovan2::bindGetter(gameClass, "", "resident", [](MiniGame* self) { return self->getResident(); });
    // Levels count from 0 in C++ and from 1 in scripts: getLevel() 0 reads as level 1.
    Tovan2::bindGetter(gameClass, "", "level", [](MiniGame* self) { return self->getLevel() + 1; });
    Tovan2::bindMethod(gameClass, "addReward",
                       [](MiniGame* self, Tovan2::Point_t<float> at) { self->addReward(at); });
    Tovan2::bindMethod(gameClass, "_onResidentClick",
                       [](MiniGame* self, std::string button, std::string messageId)
                       { self->onResidentClick(button, messageId); });
}

std::shared_ptr<Tovan2::Factory> MiniGame::createFactory()
{
    return std::make_shared<Tovan2::NodeFactory<MiniGame>>();
}

// A node that cannot be scaled gets a plain wait of the same length, so whatever is chained behind
// this step still starts on time.
std::shared_ptr<Tovan2::Modifier> MiniGame::makeScaleXModifier(Tovan2::GameNode* node, float targetX, int ms,
                                                               int easingType)
{
    auto* graphics = dynamic_cast<Tovan2::GraphicsSettings*>(node);
    if (!graphics)
        return minigame::wait(ms);
    // The current Y scale only fills the argument: with setApplyY(false) the modifier leaves that
    // axis alone, so an X and a Y scale can run on one node at once, as the heading's glow does.
    auto scale = std::make_shared<Tovan2::ModifierScale>(Tovan2::getEasingFunctions(easingType), ms, targetX,
                                                         graphics->getScaleY(), false);
    scale->setApplyY(false);
    scale->setClient(node);
    return scale;
}

// The Y counterpart, with a fixed length and easing; the wait for an unscalable node uses the same
// 800 ms.
std::shared_ptr<Tovan2::Modifier> MiniGame::makeScaleYModifier(Tovan2::GameNode* node, float targetY)
{
    constexpr int MS = 800;
    auto* graphics = dynamic_cast<Tovan2::GraphicsSettings*>(node);
    if (!graphics)
        return minigame::wait(MS);
    auto scale = std::make_shared<Tovan2::ModifierScale>(Tovan2::getEasingFunctions(3), MS,
                                                         graphics->getScaleX(), targetY, false);
    scale->setApplyX(false);
    scale->setClient(node);
    return scale;
}

std::shared_ptr<Tovan2::Modifier> MiniGame::makeSlideXModifier(Tovan2::GameNode* node, float targetX,
                                                               int easingType)
{
    // The target height is read when the modifier is made, so a slide chained behind others aims
    // at the height the node has now.
    constexpr int MS = 300;
    if (!node)
        return minigame::wait(MS);
    // The node's height stays as it is when the slide starts.
    return Tovan2::ModifierLocationLine::create(node, targetX, node->getY(), MS, false, easingType);
}

// The group comes back unattached: nothing in it runs until the caller adds it to a running
// animation.
std::shared_ptr<Tovan2::ModifierGroup> MiniGame::makeNamedGroup(const std::string& name)
{
    return std::make_shared<Tovan2::ModifierGroup>(name);
}
