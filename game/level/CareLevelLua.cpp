#include "game/level/CareLevel.h"

#include "engine/core/lua/LuaState.h"
#include "engine/core/lua/binding/LuaWrapper.h"
#include "engine/core/lua/classes/LuaClass.h"
#include "engine/core/object/NodeFactory.h"
#include "game/care/characters/Patient.h"

void CareLevel::registerLuaClass(Tovan2::LuaState& host)
{
    if (!Tovan2::hasLuaClass(host, "Level"))
        Level::registerLuaClass(host);
    Tovan2::LuaVar levelClass = Tovan2::createCppClass(host, "CareLevel", "Level");
    if (!levelClass.isTable())
        return;
    Tovan2::bindMethod(levelClass, "isIntroduced",
                       [](CareLevel* self, std::string feature) { return self->isIntroduced(feature); });
    Tovan2::bindMethod(levelClass, "areAllStationsFilled", [](CareLevel* self) { return self->areAllStationsFilled(); });
    // The Lua tables of the patients under the game layer, in walk order.
    Tovan2::bindMethod(levelClass, "patients",
                       [](CareLevel* self)
                       {
                           Tovan2::LuaVar list = Tovan2::LuaVar::newTable(self->getLuaTable().getHost());
                           int next = 1;
                           for (Patient* patient : self->collectPatients(false))
                               list[next++] = patient->getLuaTable();
                           return list;
                       });
}

std::shared_ptr<Tovan2::Factory> CareLevel::createFactory()
{
    return std::make_shared<Tovan2::NodeFactory<CareLevel>>();
}
