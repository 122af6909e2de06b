#include "game/world/areas/Area.h"

#include "engine/core/lua/LuaState.h"
#include "engine/core/lua/LuaTableRef.h"
#include "engine/core/lua/binding/LuaWrapper.h"
#include "engine/core/lua/classes/LuaClass.h"
#include "engine/core/object/NodeFactory.h"
#include "engine/core/system/FloatToInt.h"
#include "engine/core/system/Log.h"

#include <algorithm>
#include <cfloat>

Area::Area()
{
    setLuaClass("Area");
}

Area::~Area() = default;

bool Area::containsPoint(float x, float y)
{
    for (int32_t i = 0; i < m_rectangles.size(); ++i)
    {
        const Tovan2::Rectangle_t<float>& rect = m_rectangles[i];
        const float dx = x - rect.x;
        const float dy = y - rect.y;
        if (dx >= 0.0f && dy >= 0.0f && dx < rect.width && dy < rect.height)
            return true;
    }
    return false;
}

void Area::set(const Tovan2::LuaVar& description)
{
    Sprite::set(description);
    if (!description.isTable())
        return;
    const Tovan2::LuaVar areas = description["areas"];
    if (areas.isTable())
    {
        m_rectangles.reserve(m_rectangles.size() + areas.countElements());
        for (Tovan2::LuaTableIterator it(areas); !it.atEnd(); ++it)
        {
            if (!it.value().isTable())
            {
                Tovan2::logPrintf("Area '%s': a rectangle of \"areas\" is no table (%s), skipped\n",
                                  getName().c_str(), it.value().typeName());
                continue;
            }
            Tovan2::Rectangle_t<float> rect;
            addRectangle(it.value().readRectangle(rect));
        }
    }
    const Tovan2::LuaVar center = description["center"];
    if (center.isTable())
        center.readPoint(m_center);
    else
        centerOnBounds();
}

void Area::draw(Tovan2::Graphics&) {}

void Area::addRectangle(const Tovan2::Rectangle_t<float>& rect)
{
    m_rectangles.pushBack(rect);
}

void Area::centerOnBounds()
{
    // Negative sizes count: a rectangle spans from its corner either way. No rectangles give the
    // sums that cancel to (0, 0).
    float minX = FLT_MAX;
    float minY = FLT_MAX;
    float maxX = -FLT_MAX;
    float maxY = -FLT_MAX;
    for (int32_t i = 0; i < m_rectangles.size(); ++i)
    {
        const Tovan2::Rectangle_t<float>& rect = m_rectangles[i];
        minX = std::min(minX, std::min(rect.x, rect.x + rect.width));
        maxX = std::max(maxX, std::max(rect.x, rect.x + rect.width));
        minY = std::min(minY, std::min(rect.y, rect.y + rect.height));
        maxY = std::max(maxY, std::max(rect.y, rect.y + rect.height));
    }
    m_center = Tovan2::Point_t<float>((minX + maxX) / 2.0f, (minY + maxY) / 2.0f);
}

void Area::registerLuaClass(Tovan2::LuaState& host)
{
    if (!Tovan2::hasLuaClass(host, "Sprite"))
        Sprite::registerLuaClass(host);
    Tovan2::LuaVar areaClass = Tovan2::createCppClass(host, "Area", "Sprite");
    if (!areaClass.isTable())
        return;
    bindGetter(areaClass, "getId", "id", &Area::getId);
    bindSetter(areaClass, "setId", "id",
               [](Area* self, double id) { self->setId(Tovan2::checkedFloatToInt<int>(id, -1)); });
    bindGetter(areaClass, "getName", "name", [](Area* self) { return self->getName(); });
    bindSetter(areaClass, "setName", "name", [](Area* self, std::string name) { self->setName(name); });
    bindGetter(areaClass, "getCenter", "center",
               [](Area* self)
               {
                   Tovan2::LuaVar table = Tovan2::LuaVar::newTable(self->getLuaTable().getHost());
                   table.writePoint(self->getCenter());
                   return table;
               });
    bindInvalidSetter(areaClass, "setCenter", "center");
}

std::shared_ptr<Tovan2::Factory> Area::createFactory()
{
    return std::make_shared<Tovan2::NodeFactory<Area>>();
}
