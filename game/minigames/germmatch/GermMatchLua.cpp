/*
 * Makes the germ game available to Lua scripts by binding three position methods to its class,
 * each handing the call on to the C++ object, and supplies the factory that creates its nodes.
 */
#include "engine/core/lua/LuaState.h"
#include "engine/core/lua/binding/LuaWrapper.h"
#include "engine/core/lua/classes/LuaClass.h"
#include "engine/core/object/NodeFactory.h"
#include "game/minigames/germmatch/GermMatch.h"
#include "game/world/sprite/SpriteExt.h"

namespace
{

Tovan2::LuaVar pointTable(GermMatch* self, const Tovan2::Point_t<float>& point)
{
    // The table must belong to the Lua state the minigame itself lives in, so the host is taken
    // from its own table.
    Tovan2::LuaVar table = Tovan2::LuaVar::newTable(self->getLuaTable().getHost());
    table.writePoint(point);
    return table;
}

} // namespace

void GermMatch::registerLuaClass(Tovan2::LuaState& host)
{
    // The base class has to exist before a class can be derived from it by name.
    if (!Tovan2::hasLuaClass(host, MiniGame::LUA_CLASS))
        MiniGame::registerLuaClass(host);
    Tovan2::LuaVar germClass = Tovan2::createCppClass(host, LUA_CLASS, MiniGame::LUA_CLASS);
    if (!germClass.isTable())
        return;
    Tovan2::bindMethod(germClass, "getAGoodPositionFor",
                       [](GermMatch* self, SpriteExt* germ)
                       { return pointTable(self, self->getAGoodPositionFor(germ)); });
    // The germ it is given plays no part: the border is the same for every germ.
    Tovan2::bindMethod(germClass, "getAGoodPositionOnTheBorder",
                       [](GermMatch* self, Tovan2::LuaVar /*germ*/)
                       { return pointTable(self, self->getAGoodPositionOnTheBorder()); });
    // The distance is measured from where the germ stands now; without a germ the answer is 0.
    Tovan2::bindMethod(germClass, "getMinDistanceToOthers",
                       [](GermMatch* self, SpriteExt* germ)
                       { return germ ? self->getMinDistanceToOthers(germ, germ->getLocation()) : 0.0f; });
}

std::shared_ptr<Tovan2::Factory> GermMatch::createFactory()
{
    return std::make_shared<Tovan2::NodeFactory<GermMatch>>();
}
