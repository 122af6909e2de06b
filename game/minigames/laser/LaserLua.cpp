#include "engine/core/containers/Random.h"
#include "engine/core/lua/LuaState.h"
#include "engine/core/lua/binding/LuaWrapper.h"
#include "engine/core/lua/classes/LuaClass.h"
#include "engine/core/object/NodeFactory.h"
#include "game/minigames/laser/Laser.h"

void Laser::registerLuaClass(Tovan2::LuaState& host)
{
    if (!Tovan2::hasLuaClass(host, MiniGame::LUA_CLASS))
        MiniGame::registerLuaClass(host);
    Tovan2::LuaVar laserClass = Tovan2::createCppClass(host, LUA_CLASS, MiniGame::LUA_CLASS);
    if (!laserClass.isTable())
        return;
    // The script's choices come from the engine's seeded generator, so a play can be repeated.
    Tovan2::bindMethod(laserClass, "random",
                       [](Laser* /*self*/, int low, int high)
                       {
                           if (high < low)
                               return low;
                           std::shared_ptr<Tovan2::Random> random = Tovan2::getRandom();
                           // Both ends can come; the width stays within an int.
                           const long long width = static_cast<long long>(high) - low + 1;
                           if (!random || width > 2147483647LL)
                               return low;
                           return low + random->nextInt(0, static_cast<int>(width));
                       });
}

std::shared_ptr<Tovan2::Factory> Laser::createFactory()
{
    return std::make_shared<Tovan2::NodeFactory<Laser>>();
}
