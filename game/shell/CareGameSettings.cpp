#include "game/shell/CareGameSettings.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "engine/core/lua/LuaTableRef.h"

#include <lua.hpp>

namespace
{
constexpr const char* HIGH_QUALITY = "highquality";
constexpr const char* SOUND_VOLUME = "soundvolume";
constexpr const char* MUSIC_VOLUME = "musicvolume";
constexpr const char* USE_HINTS = "usehints";
} // namespace

CareGameSettings::CareGameSettings(Tovan2::LuaState* luaState, const std::string& gameId)
    : GameSettings(luaState, gameId)
{
    // Stored like the others; no native code reads it, the settings dialog shows it.
    getSettings()[HIGH_QUALITY] = false;
    setDefaultNumber(SOUND_VOLUME, DEFAULT_SOUND_VOLUME);
    setDefaultNumber(MUSIC_VOLUME, DEFAULT_MUSIC_VOLUME);
}

float CareGameSettings::readVolume(const char* name) const
{
    const Tovan2::LuaVar value = getSettings()[name].value();
    if (value.isBoolean())
        return value.toBool() ? 1.0f : 0.0f;
    // Numbers and numeric strings convert; any other value reads as 0. A stored number a float
    // cannot hold is held at the float's range (not a number reads as 0).
    const double number = value.toNumber();
    if (std::isnan(number))
        return 0.0f;
    return static_cast<float>(std::clamp(number, -double(FLT_MAX), double(FLT_MAX)));
}

float CareGameSettings::getSoundVolume() const
{
    return readVolume(SOUND_VOLUME);
}

float CareGameSettings::getMusicVolume() const
{
    return readVolume(MUSIC_VOLUME);
}

bool CareGameSettings::getUseHints() const
{
    const Tovan2::LuaVar value = getSettings()[USE_HINTS].value();
    switch (value.type())
    {
    case LUA_TBOOLEAN:
        return value.toBool();
    case LUA_TNUMBER:
        return value.toNumber() != 0.0;
    case LUA_TSTRING:
        return value.toString() == "true";
    default:
        return false;
    }
}

void CareGameSettings::setSoundVolume(float volume)
{
    getSettings()[SOUND_VOLUME] = static_cast<double>(volume);
}

void CareGameSettings::setMusicVolume(float volume)
{
    getSettings()[MUSIC_VOLUME] = static_cast<double>(volume);
}

void CareGameSettings::setUseHints(bool useHints)
{
    getSettings()[USE_HINTS] = useHints;
}
