/*
 * Copies the scripts' smoothing table into a plain struct; without an interpreter or a table the
 * defaults stand, which leave slanting and rounding off.
 */
#include "game/world/path/PathSettings.h"

#include "engine/core/context/EngineContext.h"
#include "engine/core/lua/LuaState.h"
#include "engine/core/lua/LuaVar.h"

namespace
{

float readNumber(const Tovan2::LuaVar& table, const char* key)
{
    return static_cast<float>(table[key].value().toNumber());
}

} // namespace

PathSettings PathSettings::fromLua(const Tovan2::LuaVar& table)
{
    PathSettings settings;
    if (!table.isTable())
        return settings;
    settings.doSlanting = table["doSlanting"].toBool();
    settings.maxAxisDelta = readNumber(table, "maxAxisDelta");
    settings.maxPointDelta = readNumber(table, "maxPointDelta");
    // Shorter axis over longer: 0.5 admits a slope of 50 over 100, but not 60 over 100.
    settings.maxSlope = readNumber(table, "maxSlope");
    settings.doRounding = table["doRounding"].toBool();
    settings.roundingRadius = readNumber(table, "roundingRadius");
    // No range is checked here: an angle of 0 or less reaches CornerArc, which then keeps the
    // corner as a single point.
    settings.anglePerArcPoint = readNumber(table, "anglePerArcPoint");
    return settings;
}

PathSettings PathSettings::fromScripts()
{
    Tovan2::iEngineContext* context = Tovan2::getEngineContext();
    Tovan2::LuaState* host = context ? context->getLuaState() : nullptr;
    if (!host || !host->getInterpreter())
        return PathSettings();
    return fromLua(host->getGlobal("pathSettings"));
}
